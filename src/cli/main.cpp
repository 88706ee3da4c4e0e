#include "cli/commands.h"
#include "cli/console.h"
#include "device/joystickIds.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifndef MARLOVAN_VERSION
#error "MARLOVAN_VERSION must be defined by the build"
#endif

namespace {

constexpr const char* simulateHelp =
    "run against the built-in simulated joystick instead of real devices";

// The commands that talk to a joystick and so can talk to the simulated one.
const char* const deviceCommands[] = {"send", "receive", "info", "flash", "ports", "watch"};

// Edits between two words, a swap of neighbours counting as one ("sned" is one from
// "send").
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The command word of the command line: the first argument that is not an option of
// the program itself. Empty when there is none.
std::string commandWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            return argv[i];
    return {};
}

// "unknown command 'sned'; did you mean 'send'?", or without the suggestion when no
// command is close.
std::string unknownCommand(const std::string& word, const std::vector<std::string>& names) {
    std::string closest;
    std::size_t best = 3; // more edits than this is no likely typing slip
    for (const std::string& name : names) {
        const std::size_t distance =
            name.rfind(word, 0) == 0 ? 1 : editDistance(word, name); // a prefix is close
        if (distance < best) {
            best = distance;
            closest = name;
        }
    }
    std::string message = "unknown command '" + word + "'";
    if (!closest.empty())
        message += "; did you mean '" + closest + "'?";
    return message;
}

// Every command of the program, in the order of the help text.
const cli::addCommand commands[] = {
    cli::addDecodeCommand, cli::addEncodeCommand,  cli::addPacketsCommand, cli::addDefaultsCommand,
    cli::addSendCommand,   cli::addReceiveCommand, cli::addInfoCommand,    cli::addFlashCommand,
    cli::addPortsCommand,  cli::addWatchCommand,
};

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Marlovan Settings: edit, store, send and receive the joystick's settings, "
                 "and update its firmware"};
    app.name("marlovan-cli");
    app.require_subcommand(1);
    app.fallthrough();

    app.set_version_flag(
        "--version",
        std::string("marlovan-cli ") + MARLOVAN_VERSION + "\njoystick USB id " +
            cli::usbId(joystickIds::vendor, joystickIds::product) + ", boot monitor " +
            cli::usbId(joystickIds::bootMonitorVendor, joystickIds::bootMonitorProduct));

    cli::context ctx;
    app.add_flag("--simulate", ctx.simulate, simulateHelp);
    for (cli::addCommand add : commands)
        add(app, ctx);
    // Shown in each command's own help too.
    for (const char* name : deviceCommands)
        app.get_subcommand(name)->add_flag("--simulate", ctx.simulate, simulateHelp);

    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
        names.push_back(sub->get_name());
    if (const std::string word = commandWord(argc, argv);
        !word.empty() && std::find(names.begin(), names.end(), word) == names.end())
        return cli::usageError(app, unknownCommand(word, names));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e); // --help
        // Show the usage of the command that was being parsed, if any.
        for (const CLI::App* sub : app.get_subcommands([](CLI::App* s) { return s->parsed(); }))
            return cli::usageError(*sub, e.what());
        return cli::usageError(app, e.what());
    }

    // Failures the program would show in a message box go to standard error.
    cli::consoleDialogs console(std::cerr);
    platform::dialogs::installGuard guard(console);
    return ctx.run ? ctx.run() : cli::exitUsage;
}
