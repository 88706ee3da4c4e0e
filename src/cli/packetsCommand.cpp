/*
 * Runs the packets command. It reads a settings file in whole packets and prints each as hex with
 * its meaning.
 */
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/packetDescription.h"
#include "files/regularFile.h"
#include "settings/settingsParser.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace cli {

namespace {

// One line per whole 7-byte record; trailing bytes are ignored, as opening does.
int packets(const std::string& path) {
    const int fd = regularFile::openForReading(path);
    // On success `fdopen` owns the descriptor and `fclose` closes it; on failure the descriptor is
    // closed by hand.
    std::FILE* in = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!in) {
        if (fd >= 0)
            ::close(fd);
        reportUnreadable(path);
        return exitFailure;
    }
    std::uint8_t packet[settingsParser::packetSize];
    // A short read ends the loop: with 7-byte packets a 15-byte file gives two lines. A read error
    // ends it the same way and still exits with success.
    while (std::fread(packet, 1, sizeof packet, in) == sizeof packet)
        std::cout << packetHex(packet) << "  " << describePacket(packet) << '\n';
    std::fclose(in);
    std::cout.flush();
    return exitSuccess;
}

} // namespace

void addPacketsCommand(CLI::App& app, context& ctx) {
    CLI::App* sub =
        app.add_subcommand("packets", "list the packets of a settings file with their meaning");
    auto path = std::make_shared<std::string>();
    sub->add_option("FILE.jxc", *path, "settings file")->required();
    sub->callback([&ctx, path] { ctx.run = [path] { return packets(*path); }; });
}

} // namespace cli
