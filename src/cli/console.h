#pragma once

#include "platform/dialogs.h"

#include <iosfwd>
#include <string>

// The terminal's face of the program's messages: a message box becomes its text on one
// line followed by " (caption)".
namespace CLI {
class App;
}

namespace cli {

// "1209:5A7E": a USB vendor and product id as the system lists them.
std::string usbId(unsigned vendor, unsigned product);

// Prints "marlovan-cli: MESSAGE" and one line naming --help of `command` to standard
// error (the full usage would push the message off the screen); returns exitUsage.
int usageError(const CLI::App& command, const std::string& message);

// Saves the model to `path` as the window's Save does; a failure is told as
// "marlovan-cli: PATH: Failed to save settings file: reason".
bool saveSettingsFile(const std::string& path);

// "text (caption)" on one line; with a cause "text (caption): Cause." so it reads as a
// sentence on a terminal.
std::string messageLine(const std::string& text, const std::string& caption,
                        const std::string& cause = std::string());

// An error about a file, as the terminal shows it: "marlovan-cli: PATH: what is wrong".
std::string errorLine(const std::string& path, const std::string& what);

// Tells on standard error why the input file at `path` cannot be read: "File not
// found!" when nothing is there, else the system's reason ("Is a directory", "Not a
// regular file", "Permission denied").
void reportUnreadable(const std::string& path);

// Prints every message box to `out`. Questions cannot be answered from a script run
// unattended, so they are printed and answered Cancel; file dialogs are cancelled.
class consoleDialogs : public platform::dialogs::provider {
public:
    explicit consoleDialogs(std::ostream& out);

    platform::dialogs::button messageBox(const std::string& text, const std::string& caption,
                                         platform::dialogs::buttons choice) override;
    platform::dialogs::button messageBoxWithCause(const std::string& text,
                                                  const std::string& caption,
                                                  platform::dialogs::buttons choice,
                                                  const std::string& cause) override;
    std::optional<std::string> openFile(const platform::dialogs::fileDialog&) override;
    std::optional<std::string> saveFile(const platform::dialogs::fileDialog&) override;

private:
    std::ostream& out;
};

} // namespace cli
