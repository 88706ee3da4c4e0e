/*
 * Runs the watch command. It loads the game-profile rules and then, each period, scans the user's
 * processes and asks the chooser which profile is due. A due profile is sent under the joystick
 * lock through `sendSettingsFile`. `run` drives a poll loop over a signal descriptor and a USB
 * device watch, calling `reloadIfChanged` and then `tick` each period. Each successful load
 * refills `unusable`, which `tick` passes to `latestGame` and the chooser. `attempted` and
 * `awaitDevice` keep a failed send from repeating until a device event, a rules change or another
 * profile comes.
 */
#include "cli/profileWatch.h"

#include "cli/joystickLock.h"
#include "platform/paths.h"
#include "platform/usbDevices.h"
#include "profiles/profileCheck.h"

#include <chrono>
#include <csignal>
#include <ostream>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr const char* watchHolder = "marlovan-cli watch";

} // namespace

bool profileWatch::fileStamp::operator==(const fileStamp& o) const {
    // Both time fields are compared, so a same-second rewrite of equal size still counts as a
    // change. A replaced file differs by inode.
    return present == o.present && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

profileWatch::fileStamp profileWatch::stampOf(const std::string& path) {
    struct stat info {};
    fileStamp stamp;
    // A failed stat leaves a default stamp, so a still-missing rules file equals its last stamp
    // and is not re-read.
    if (::stat(path.c_str(), &info) == 0) {
        stamp.present = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
    }
    return stamp;
}

profileWatch::profileWatch(const context& ctx, const watchOptions& options, std::ostream& out,
                           std::ostream& err)
    : ctx(ctx), options(options), out(out), err(err),
      rulesPath(options.rules.empty() ? gameProfiles::defaultRulesPath() : options.rules),
      scanner(::getuid()) {}

profileWatch::~profileWatch() {
    // Only `run`, outside --once, opens the descriptor.
    if (signalFd >= 0)
        ::close(signalFd);
}

bool profileWatch::loadRules() {
    // The stamp is taken before reading, so an edit made during the read differs from it and is
    // read on the next period.
    rulesStamp = stampOf(rulesPath);
    auto loaded = gameProfiles::load(rulesPath);
    if (!loaded.loaded) {
        err << "marlovan-cli: " << loaded.error << std::endl;
        return false;
    }
    rules = std::move(*loaded.loaded);
    // Profiles are checked only after a successful load; on failure `unusable` keeps its old
    // contents.
    checkProfiles();
    return true;
}

std::string profileWatch::describeFor(const std::string& profile) const {
    std::string users;
    for (const auto& game : rules.games)
        if (game.profilePath == profile)
            users += (users.empty() ? "game \"" : ", game \"") + game.name + "\"";
    if (profile == rules.defaultProfilePath)
        users += users.empty() ? "the default" : ", the default";
    return users;
}

void profileWatch::checkProfiles() {
    unusable.clear();
    std::set<std::string> checked;
    auto check = [&](const std::string& profile) {
        // Empty paths and paths already checked are skipped, so a profile shared by several games
        // gets one line.
        if (profile.empty() || !checked.insert(profile).second)
            return;
        const std::string problem = gameProfiles::profileProblem(profile);
        if (problem.empty())
            return;
        unusable.insert(profile);
        err << "marlovan-cli: " << profile << ": " << problem << " (" << describeFor(profile)
            << " skipped)" << std::endl;
    };
    for (const auto& game : rules.games)
        check(game.profilePath);
    check(rules.defaultProfilePath);
}

void profileWatch::reloadIfChanged() {
    const fileStamp now = stampOf(rulesPath);
    if (now == rulesStamp)
        return;
    // A rules file being edited may be broken for a moment: the rules in force stay
    // until it reads well again.
    const auto kept = rules;
    if (!loadRules())
        rules = kept;
    // Kept even when the load failed, so a broken file is re-read only after its next change, not
    // every period.
    rulesStamp = now;
    // Any profile may be wanted anew.
    awaitDevice = false;
}

profileWatch::outcome profileWatch::send(const gameProfiles::chooser::wish& wish) {
    if (!ctx.simulate) {
        // The lock object is made on the first try and retried on later ticks, so it persists
        // while the watch waits.
        if (!joystickLock)
            joystickLock =
                std::make_unique<platform::fileLock>(platform::locks::joystick(), watchHolder);
        else
            joystickLock->tryAgain();
        if (joystickLock->status() == platform::fileLock::state::busy) {
            if (options.once) // a script is not kept waiting
                err << "marlovan-cli: " << heldBy(*joystickLock) << std::endl;
            else if (!toldWaiting)
                out << "waiting: " << heldBy(*joystickLock) << std::endl;
            // With `toldWaiting` the waiting line appears once per wait; it is cleared when a send
            // goes ahead or nothing is due.
            toldWaiting = true;
            return outcome::waiting;
        }
    }
    toldWaiting = false;
    const std::string name = platform::fileName(wish.profile);
    // The file may have gone or changed since the rules were read.
    if (const std::string problem = gameProfiles::profileProblem(wish.profile); !problem.empty()) {
        // The lock is let go so another command is not kept out by a profile that cannot be sent.
        joystickLock.reset();
        unusable.insert(wish.profile);
        err << "marlovan-cli: " << wish.profile << ": " << problem << " ("
            << describeFor(wish.profile) << " skipped)" << std::endl;
        return outcome::failed;
    }
    bool sent = false;
    std::string why;
    {
        // The block ends the session before the lock is released below; its messages are gathered
        // while it lives.
        deviceSession session(ctx, options.link);
        sent = sendSettingsFile(session, wish.profile);
        for (const auto& line : session.messageLines())
            why += (why.empty() ? "" : "; ") + line;
    }
    joystickLock.reset();
    if (sent) {
        out << name << " sent (" << wish.reason << ")" << std::endl;
        return outcome::sent;
    }
    err << "marlovan-cli: " << name << " not sent (" << wish.reason << "): " << why
        << (options.once ? "" : "; sending it when the joystick comes") << std::endl;
    return outcome::failed;
}

bool profileWatch::tick() {
    std::vector<bool> usable;
    // `usable` is parallel to `rules.games`, index for index.
    for (const auto& game : rules.games)
        usable.push_back(!unusable.contains(game.profilePath));
    const auto game = gameProfiles::latestGame(rules, usable, scanner.scan());
    chooser.update(rules, !unusable.contains(rules.defaultProfilePath), game);
    const auto wish = chooser.pending();
    if (!wish) {
        // With nothing due, the watch stops holding or waiting for the joystick lock.
        joystickLock.reset(); // no longer waiting for it
        toldWaiting = false;
        return true;
    }
    // A different profile clears the hold left by a failure of the previous one.
    if (wish->profile != attempted) {
        attempted = wish->profile;
        awaitDevice = false;
    }
    // After a failure nothing is tried until a device event or a rules change clears the flag.
    if (awaitDevice)
        return false;
    switch (send(*wish)) {
    case outcome::sent:
        chooser.sent();
        return true;
    case outcome::waiting:
        return false;
    case outcome::failed:
        awaitDevice = true;
        return false;
    }
    return false;
}

int profileWatch::run() {
    // Unreadable rules at start end the run; a bad reload later keeps the old rules.
    if (!loadRules())
        return exitUsage;
    // One look is a send like any other (the joystick lock keeps it apart); a watch
    // that keeps looking is one of its kind.
    if (options.once)
        return tick() ? exitSuccess : exitFailure;
    // Held for the whole loop: a second watch finds it busy and stops.
    platform::fileLock instance(platform::locks::watch(), watchHolder);
    if (instance.status() == platform::fileLock::state::busy) {
        err << "marlovan-cli: " << platform::locks::watch() << ": another watch is running"
            << std::endl;
        return exitFailure;
    }

    // The signals come through a descriptor, so they end the wait of the loop and a
    // send that has begun runs to its end.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
    // The signals were blocked first, so they queue on this descriptor and do not end the process
    // mid-send.
    signalFd = ::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);

    platform::usbDevices::watch devices;
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMilliseconds);
    // The first look happens at once.
    auto next = clock::now();
    for (;;) {
        if (clock::now() >= next) {
            reloadIfChanged();
            tick();
            // Adding the period keeps a steady pace. If a look at 0 ms ran 1200 ms, next would be
            // 500, which is past, so it becomes 1700.
            next += period;
            if (next < clock::now())
                next = clock::now() + period; // a long send is not made up for
        }
        pollfd waits[2] = {{signalFd, POLLIN, 0}, {devices.fd(), POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - clock::now()).count();
        // Clamped at 0, because a negative timeout would make poll wait with no limit.
        const int ready = ::poll(waits, 2, static_cast<int>(std::max<long long>(0, left)));
        // A timeout or a poll error goes back to the top to check the clock.
        if (ready <= 0)
            continue;
        if (waits[0].revents & POLLIN)
            return exitSuccess;
        // `drain` empties the device events so they do not wake the poll again; they bring a look
        // forward only after a failed send.
        if ((waits[1].revents & POLLIN) && !devices.drain().empty() && awaitDevice) {
            awaitDevice = false;
            next = clock::now(); // the joystick may have come: try at once
        }
    }
}

} // namespace cli
