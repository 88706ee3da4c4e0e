#include "cli/commands.h"
#include "cli/console.h"
#include "cli/settingsJson.h"
#include "cli/valueReport.h"
#include "files/file.h"
#include "files/regularFile.h"
#include "platform/dialogs.h"
#include "settings/settings.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <limits>
#include <memory>

namespace cli {

namespace {

// The JSON library's message without its "[json.exception.parse_error.101] " in front.
std::string withoutErrorId(const std::string& message) {
    if (message.rfind("[json.exception.", 0) == 0)
        if (const std::size_t end = message.find("] "); end != std::string::npos)
            return message.substr(end + 2);
    return message;
}

struct encodeArguments {
    std::string json;
    std::string out;
    bool strict = false; // --strict: refuse a value outside its range
};

// Defaults, then every key of the JSON file, then a save exactly as the program's.
// Nothing is written unless the whole JSON file is acceptable.
int encode(const CLI::App& command, const encodeArguments& args) {
    const auto text = regularFile::read(args.json, std::numeric_limits<std::size_t>::max());
    if (!text) {
        reportUnreadable(args.json);
        return exitFailure;
    }
    settingsJson::json document;
    try {
        document = settingsJson::json::parse(text->begin(), text->end());
    } catch (const settingsJson::json::exception& e) {
        return usageError(command, args.json + ": not valid JSON: " + withoutErrorId(e.what()));
    }
    settings::init();
    try {
        settingsJson::read(document);
    } catch (const settingsJson::error& e) {
        return usageError(command, args.json + ": " + e.what());
    }
    // The window's rules: what the window would send, this file holds.
    if (!reportAdjusted(settings::normalise(), args.strict, std::cerr))
        return exitUsage;
    return saveSettingsFile(args.out) ? exitSuccess : exitFailure;
}

} // namespace

void addEncodeCommand(CLI::App& app, context& ctx) {
    CLI::App* sub = app.add_subcommand(
        "encode", "write a settings file from the defaults and the keys of a JSON file");
    auto args = std::make_shared<encodeArguments>();
    sub->add_option("FILE.json", args->json, "settings as JSON (absent keys keep their defaults)")
        ->required();
    sub->add_option("OUT.jxc", args->out, "settings file to write")->required();
    sub->add_flag("--strict", args->strict,
                  "refuse a value outside its range instead of bringing it to the nearest end");
    sub->callback([&ctx, sub, args] { ctx.run = [sub, args] { return encode(*sub, *args); }; });
}

} // namespace cli
