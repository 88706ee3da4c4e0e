/*
 * Registers the watch subcommand; parsing fills a shared options object, and the callback only
 * stores in the context what to run, so the profile watch starts after parsing ends.
 */
#include "cli/commands.h"
#include "cli/deviceSession.h"
#include "cli/profileWatch.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace cli {

void addWatchCommand(CLI::App& app, context& ctx) {
    CLI::App* sub = app.add_subcommand(
        "watch", "game profiles: send a game's settings file when the game starts, and the "
                 "default one when the last game has ended");
    // Shared so the options outlive this function: the parser writes them and the deferred run
    // reads them.
    auto options = std::make_shared<watchOptions>();
    sub->add_option("--rules", options->rules,
                    "the rules file (default: game-profiles.json beside the configuration "
                    "file)")
        ->option_text("FILE");
    addLinkOptions(*sub, options->link);
    sub->add_flag("--once", options->once,
                  "look at the running processes once, send what fits and end");
    sub->callback([&ctx, options] {
        ctx.run = [&ctx, options] {
            profileWatch watch(ctx, *options, std::cout, std::cerr);
            return watch.run();
        };
    });
}

} // namespace cli
