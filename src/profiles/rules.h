#pragma once

#include <optional>
#include <string>
#include <vector>

// The game-profiles rules file: which settings file the joystick gets while a game
// runs, and which it gets back when none does.
//
//   { "default": "~/profiles/desktop.jxc",
//     "games": [ { "name": "Flight sim", "match": ["DCS.exe", "dcs"],
//                  "profile": "~/profiles/dcs.jxc" } ] }
//
// "~" is the user's home folder; other relative paths are taken from the rules file's
// folder. A pattern matches a process name whole and without regard to case; '*'
// stands for any run of characters.
namespace gameProfiles {

inline constexpr const char* rulesFileName = "game-profiles.json";

struct game {
    std::string name;               // shown to the user; the first pattern when not given
    std::vector<std::string> match; // patterns, never empty
    std::string profile;            // as written in the file
    std::string profilePath;        // resolved
};

struct rules {
    std::string defaultProfile;     // as written; empty when there is none
    std::string defaultProfilePath; // resolved; empty when there is none
    std::vector<game> games;
};

// Beside the configuration file: "$XDG_CONFIG_HOME/marlovan/game-profiles.json", or
// below "$HOME/.config" (the configuration file's own rules).
std::string defaultRulesPath(const char* xdgConfigHome, const char* home);
// The same from the environment.
std::string defaultRulesPath();

// `path` as the rules file means it: "~" and "~/..." below `home`, other relative
// paths below `rulesFolder`. Empty stays empty.
std::string resolve(const std::string& path, const std::string& rulesFolder,
                    const std::string& home);
// The user's home folder: $HOME, else the password database's entry.
std::string homeFolder();

struct parseResult {
    std::optional<rules> parsed;
    // "line 3, column 14: ..." when the text is no valid rules file.
    std::string error;
};
// Reads rules from the text of a rules file in `rulesFolder`.
parseResult parse(const std::string& text, const std::string& rulesFolder, const std::string& home);

struct loadResult {
    std::optional<rules> loaded;
    // "PATH: line 3, column 14: ...", or "PATH: No such file or directory".
    std::string error;
};
// Reads and parses the rules file at `path`.
loadResult load(const std::string& path);

// The text of a rules file holding `r` (the paths as written).
std::string serialise(const rules& r);
// Writes `r` to `path` so that the file is replaced whole or left as it was; creates
// the folder. False, errno set, when it was not written.
bool save(const std::string& path, const rules& r);

} // namespace gameProfiles
