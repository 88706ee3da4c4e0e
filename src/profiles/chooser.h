#pragma once

#include "profiles/processScan.h"
#include "profiles/rules.h"

#include <optional>
#include <string>
#include <vector>

namespace gameProfiles {

// True when `pattern` matches `name` whole, without regard to case (ASCII); '*' in
// the pattern stands for any run of characters, also none.
bool matches(const std::string& pattern, const std::string& name);

// A running process that a rule matched.
struct runningGame {
    std::size_t rule = 0; // index into rules::games
    std::string name;     // the process name that matched
    int pid = 0;
    std::uint64_t startTime = 0;
};

// Of the processes that a usable rule matches, the one that started last (the first
// rule that matches a process is its rule). `usable[i]` false leaves rule i out.
std::optional<runningGame> latestGame(const rules& r, const std::vector<bool>& usable,
                                      const std::vector<process>& running);

// Decides which profile the joystick should hold and whether it still has to be sent:
// the latest game's profile while one runs, else the default, and never the profile
// that was sent last.
class chooser {
public:
    struct wish {
        std::string profile; // resolved path
        std::string reason;  // "DCS.exe started", "DCS.exe ended", "no game running"
    };

    // What runs now: the latest game of latestGame, and whether the default profile of
    // `r` may be sent.
    void update(const rules& r, bool defaultUsable, const std::optional<runningGame>& game);
    // The profile to send now, if it is not on the joystick yet.
    std::optional<wish> pending() const;
    // The pending profile is on the joystick now.
    void sent();
    // Nothing is known to be on the joystick (another program may have sent to it).
    void forget() { lastSent.clear(); }

private:
    std::optional<wish> wanted;
    std::string lastSent;
    std::optional<runningGame> previousGame;
    bool first = true;
};

} // namespace gameProfiles
