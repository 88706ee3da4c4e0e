/*
 * Turns the program's messages and file errors into terminal text: messageLine flattens a message
 * box to one line, errorLine and usageError put "marlovan-cli: " in front, and reportUnreadable
 * picks the reason an input file cannot be read. consoleDialogs prints each message box through
 * messageLine and answers at once. saveSettingsFile installs a silent provider only for the length
 * of one save, so the files library's own boxes stay hidden and the command prints a single
 * errorLine instead.
 */
#include "cli/console.h"

#include "cli/commands.h"
#include "files/file.h"
#include "files/regularFile.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace cli {

// Line breaks become spaces and trailing spaces are dropped before the caption; e.g. "Saved\n",
// caption "Info", cause "done" gives "Saved " then "Saved", then "Saved (Info): done." with the
// final period added.
std::string messageLine(const std::string& text, const std::string& caption,
                        const std::string& cause) {
    std::string line;
    for (char c : text)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    line += " (" + caption + ")";
    if (!cause.empty()) {
        line += ": " + cause;
        if (line.back() != '.')
            line += '.';
    }
    return line;
}

std::string usbId(unsigned vendor, unsigned product) {
    char text[16];
    // Masking to 16 bits keeps each id to four hex digits, so the nine characters and the
    // terminator always fit in the 16-byte buffer.
    std::snprintf(text, sizeof text, "%04X:%04X", vendor & 0xFFFFu, product & 0xFFFFu);
    return text;
}

std::string errorLine(const std::string& path, const std::string& what) {
    return "marlovan-cli: " + path + ": " + what;
}

void reportUnreadable(const std::string& path) {
    regularFile::refusal why = regularFile::refusal::none;
    // The file is opened only to learn the refusal reason; a descriptor that did open is closed
    // straight away.
    const int fd = regularFile::openForReading(path, &why);
    const std::string cause = regularFile::cause(why);
    if (fd >= 0)
        ::close(fd);
    std::error_code ec;
    const bool missing =
        std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found;
    // "File not found!" only where nothing is: a folder or a device is there.
    const std::string what = missing ? "File not found!" : cause.empty() ? "cannot be read" : cause;
    std::cerr << errorLine(path, what) << std::endl;
}

int usageError(const CLI::App& command, const std::string& message) {
    std::string name = command.get_name();
    // A subcommand's hint names its parent as well, one level up, so it reads as the full command
    // to run.
    if (const CLI::App* parent = command.get_parent())
        name = parent->get_name() + " " + name;
    std::cerr << "marlovan-cli: " << message << "\nRun '" << name << " --help' for usage."
              << std::endl;
    return exitUsage;
}

namespace {

// Takes the files library's message boxes; the command tells the outcome itself.
class quietDialogs : public platform::dialogs::provider {
public:
    // Every box is answered Cancel, questions included, and nothing is printed.
    platform::dialogs::button messageBox(const std::string&, const std::string&,
                                         platform::dialogs::buttons) override {
        return platform::dialogs::button::cancel;
    }
    std::optional<std::string> openFile(const platform::dialogs::fileDialog&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const platform::dialogs::fileDialog&) override {
        return std::nullopt;
    }
};

} // namespace

bool saveSettingsFile(const std::string& path) {
    quietDialogs quiet;
    // While guard lives, quietDialogs takes the library's boxes, so a failed save is told once,
    // below, with file::lastCause as the reason.
    platform::dialogs::installGuard guard(quiet);
    file::active = path;
    if (file::saveCurrentFile())
        return true;
    std::string what = "Failed to save settings file";
    if (!file::lastCause.empty())
        what += ": " + file::lastCause;
    std::cerr << errorLine(path, what) << std::endl;
    return false;
}

consoleDialogs::consoleDialogs(std::ostream& out) : out(out) {}

platform::dialogs::button consoleDialogs::messageBox(const std::string& text,
                                                     const std::string& caption,
                                                     platform::dialogs::buttons choice) {
    return messageBoxWithCause(text, caption, choice, std::string());
}

platform::dialogs::button consoleDialogs::messageBoxWithCause(const std::string& text,
                                                              const std::string& caption,
                                                              platform::dialogs::buttons choice,
                                                              const std::string& cause) {
    out << messageLine(text, caption, cause) << std::endl;
    // Only boxes that merely inform get OK; anything asking a question is refused.
    return platform::dialogs::informs(choice) ? platform::dialogs::button::ok
                                              : platform::dialogs::button::cancel;
}

std::optional<std::string> consoleDialogs::openFile(const platform::dialogs::fileDialog&) {
    return std::nullopt;
}

std::optional<std::string> consoleDialogs::saveFile(const platform::dialogs::fileDialog&) {
    return std::nullopt;
}

} // namespace cli
