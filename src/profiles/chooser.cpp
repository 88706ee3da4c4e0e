/*
 * Matches running processes against game rules by case-insensitive wildcard names and turns the
 * match into the profile the joystick should hold. latestGame picks the match started last; update
 * turns that pick into a wanted wish with a reason; pending offers the wish until sent records its
 * profile as last sent. The reason wording depends on the game given to the previous update call.
 */
#include "profiles/chooser.h"

#include <cctype>

namespace gameProfiles {

namespace {

bool sameLetter(char a, char b) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which it does not accept.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

} // namespace

bool matches(const std::string& pattern, const std::string& name) {
    // Iterative wildcard match: on a mismatch, let the last '*' take one more character.
    std::size_t p = 0, n = 0, star = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starN = n;
        } else if (p < pattern.size() && sameLetter(pattern[p], name[n])) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            // Backtrack: the last star takes one more name character and matching resumes just
            // after it, so "d*.exe" against "dcs.exe" retries '.' at 'c' and 's' before it meets
            // '.'.
            p = star + 1;
            n = ++starN;
        } else {
            // No star to widen, so the mismatch is final.
            return false;
        }
    }
    // Trailing stars match nothing, so "dcs*" matches "dcs"; an empty name matches only an empty
    // pattern or one of stars.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::optional<runningGame> latestGame(const rules& r, const std::vector<bool>& usable,
                                      const std::vector<process>& running) {
    std::optional<runningGame> latest;
    for (const process& proc : running) {
        std::optional<runningGame> found;
        // Rules are tried in order and the first that matches is kept for this process.
        for (std::size_t i = 0; i < r.games.size() && !found; ++i) {
            // A rule past the end of usable counts as usable.
            if (i < usable.size() && !usable[i])
                continue;
            for (const std::string& pattern : r.games[i].match) {
                for (const std::string& name : proc.names)
                    if (matches(pattern, name)) {
                        found = runningGame{i, name, proc.pid, proc.startTime};
                        break;
                    }
                if (found)
                    break;
            }
        }
        // Started last wins; of two started in the same tick, the later process id.
        if (found && (!latest || found->startTime > latest->startTime ||
                      (found->startTime == latest->startTime && found->pid > latest->pid)))
            latest = found;
    }
    return latest;
}

void chooser::update(const rules& r, bool defaultUsable, const std::optional<runningGame>& game) {
    std::optional<wish> now;
    if (game) {
        const bool sameGame = previousGame && previousGame->pid == game->pid;
        // A return to an earlier game names the one that ended: A (start 100) runs, B (start 200)
        // starts and gives "B started"; when B ends, A is picked again with "B ended".
        std::string reason;
        if (first)
            reason = game->name + " running";
        else if (!sameGame && previousGame && previousGame->startTime > game->startTime)
            reason = previousGame->name + " ended"; // back to a game that ran before
        else
            reason = game->name + " started";
        // game->rule must be an index into r.games.
        now = wish{r.games[game->rule].profilePath, reason};
    } else if (defaultUsable && !r.defaultProfilePath.empty()) {
        now = wish{r.defaultProfilePath,
                   previousGame ? previousGame->name + " ended" : "no game running"};
    }
    // The reason stays that of the change that made the profile wanted.
    if (!now || !wanted || now->profile != wanted->profile)
        wanted = now;
    // previousGame and first feed the reason of the next call.
    previousGame = game;
    first = false;
}

std::optional<chooser::wish> chooser::pending() const {
    // A wish for the profile sent last is not offered again, so sent() only belongs after a send
    // that worked; forget() makes the current wish pending again.
    if (!wanted || wanted->profile == lastSent)
        return std::nullopt;
    return wanted;
}

void chooser::sent() {
    if (wanted)
        lastSent = wanted->profile;
}

} // namespace gameProfiles
