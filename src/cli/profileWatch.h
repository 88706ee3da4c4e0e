#pragma once

#include "cli/commands.h"
#include "cli/deviceSession.h"
#include "platform/fileLock.h"
#include "profiles/chooser.h"
#include "profiles/processScan.h"
#include "profiles/rules.h"

#include <ctime>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>

namespace cli {

struct watchOptions {
    std::string rules; // empty: the default rules file
    linkOptions link;
    bool once = false;
};

// `marlovan-cli watch`: every half second, looks at the user's running processes and
// sends the profile that the rules give for them, as `send` would send it.
class profileWatch {
public:
    // Milliseconds between two looks at the processes.
    static constexpr int periodMilliseconds = 500;

    profileWatch(const context& ctx, const watchOptions& options, std::ostream& out,
                 std::ostream& err);
    ~profileWatch();
    profileWatch(const profileWatch&) = delete;
    profileWatch& operator=(const profileWatch&) = delete;

    // Runs until SIGTERM or SIGINT (with --once: one look). The exit status.
    int run();

private:
    // What identifies one version of the rules file.
    struct fileStamp {
        bool present = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const fileStamp& other) const;
    };
    static fileStamp stampOf(const std::string& path);

    // Reads the rules; false, the error printed, when they cannot be used.
    bool loadRules();
    // Prints one line for each profile that cannot be sent, and leaves it out.
    void checkProfiles();
    void reloadIfChanged();
    // One look at the processes, and a send when one is due. False when a send that
    // was due did not happen (--once).
    bool tick();
    enum class outcome { sent, waiting, failed };
    outcome send(const gameProfiles::chooser::wish& wish);
    std::string describeFor(const std::string& profile) const;

    const context& ctx;
    watchOptions options;
    std::ostream& out;
    std::ostream& err;
    std::string rulesPath;
    fileStamp rulesStamp;
    gameProfiles::rules rules;
    std::set<std::string> unusable; // profiles that cannot be sent, until the next reload
    gameProfiles::processScanner scanner;
    gameProfiles::chooser chooser;

    std::unique_ptr<platform::fileLock> joystickLock; // while waiting for it or sending
    bool toldWaiting = false;
    std::string attempted;    // the profile last tried
    bool awaitDevice = false; // its send failed: try again when a device comes
    int signalFd = -1;
};

} // namespace cli
