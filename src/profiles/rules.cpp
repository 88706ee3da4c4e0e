/*
 * Reads, checks, resolves and writes the game rules: a JSON object with an optional "default"
 * profile and a list of games, each with name patterns and a profile. load reads the file under a
 * size cap and passes its text to parse, which parses the JSON and checks its shape through
 * readRules and readGame. Only when a rule is broken does it build jsonPositions to turn the
 * error's pointer into a line and column. Profile names are then resolved against the rules folder
 * and home. serialise and save write the rules back with keys in a fixed order.
 */
#include "profiles/rules.h"

#include "files/configFile.h"
#include "files/regularFile.h"
#include "files/replaceFile.h"
#include "profiles/jsonPositions.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace gameProfiles {

namespace {

using json = nlohmann::json;

// Far more than any list of games needs; a larger file is a mistake, not rules.
constexpr std::size_t maxRulesBytes = 1 << 20;

// A rule of the file that is broken, and where.
struct ruleError {
    std::string where; // JSON pointer of the value (or "key:" pointer of a key)
    std::string what;
};

std::string describe(const json& value) {
    switch (value.type()) {
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    case json::value_t::boolean:
        return "true or false";
    case json::value_t::null:
        return "null";
    // Any other type, the number kinds among them, is worded as a number.
    default:
        return "a number";
    }
}

std::optional<ruleError> readGame(const json& entry, const std::string& at, game& out) {
    if (!entry.is_object())
        return ruleError{at, "a game must be an object with \"match\" and \"profile\", not " +
                                 describe(entry)};
    // nlohmann::json keeps object keys sorted, so "match", "name" and "profile" are checked in
    // that order and the first broken key is the one reported.
    for (const auto& [key, value] : entry.items()) {
        const std::string where = at + "/" + key;
        if (key == "name") {
            if (!value.is_string())
                return ruleError{where, "\"name\" must be a string, not " + describe(value)};
            out.name = value.get<std::string>();
        } else if (key == "match") {
            // A single string stands for a list of one pattern.
            if (value.is_string()) {
                out.match.push_back(value.get<std::string>());
            } else if (value.is_array()) {
                for (std::size_t i = 0; i < value.size(); ++i) {
                    if (!value[i].is_string())
                        return ruleError{where + "/" + std::to_string(i),
                                         "a pattern must be a string, not " + describe(value[i])};
                    out.match.push_back(value[i].get<std::string>());
                }
            } else {
                return ruleError{where, "\"match\" must be a list of program names, not " +
                                            describe(value)};
            }
            // For a single string the error points at "match" itself, for a list at the empty
            // element.
            for (std::size_t i = 0; i < out.match.size(); ++i)
                if (out.match[i].empty())
                    return ruleError{value.is_array() ? where + "/" + std::to_string(i) : where,
                                     "a pattern must not be empty"};
            if (out.match.empty())
                return ruleError{where, "\"match\" must name at least one program"};
        } else if (key == "profile") {
            // get is reached only for strings, since || stops at a non-string.
            if (!value.is_string() || value.get<std::string>().empty())
                return ruleError{where,
                                 "\"profile\" must be the name of a settings file, not " +
                                     (value.is_string() ? std::string("empty") : describe(value))};
            out.profile = value.get<std::string>();
        } else {
            // The "key:" prefix places the error on the key's own text, not on its value.
            return ruleError{"key:" + where, "unknown key \"" + key +
                                                 "\" (a game has \"name\", \"match\" and "
                                                 "\"profile\")"};
        }
    }
    // Missing keys are reported at the game object itself.
    if (out.match.empty())
        return ruleError{at, "a game needs \"match\": the program names that start it"};
    if (out.profile.empty())
        return ruleError{at, "a game needs \"profile\": the settings file it sends"};
    // A game without a name takes its first pattern, e.g. "dcs*.exe" for match ["dcs*.exe",
    // "DCS"].
    if (out.name.empty())
        out.name = out.match.front();
    return std::nullopt;
}

std::optional<ruleError> readRules(const json& root, rules& out) {
    // The empty pointer stands for the whole text.
    if (!root.is_object())
        return ruleError{"", "the rules must be an object with \"default\" and \"games\", not " +
                                 describe(root)};
    for (const auto& [key, value] : root.items()) {
        const std::string where = "/" + key;
        if (key == "default") {
            // A null or missing default leaves defaultProfile empty; resolve then gives an empty
            // path, which update reads as no default.
            if (value.is_null())
                continue;
            if (!value.is_string())
                return ruleError{where, "\"default\" must be the name of a settings file, not " +
                                            describe(value)};
            out.defaultProfile = value.get<std::string>();
        } else if (key == "games") {
            if (!value.is_array())
                return ruleError{where, "\"games\" must be a list, not " + describe(value)};
            for (std::size_t i = 0; i < value.size(); ++i) {
                game g;
                if (auto error = readGame(value[i], where + "/" + std::to_string(i), g))
                    return error;
                out.games.push_back(std::move(g));
            }
        } else {
            return ruleError{"key:" + where, "unknown key \"" + key +
                                                 "\" (the rules have \"default\" and \"games\")"};
        }
    }
    return std::nullopt;
}

// "line 3, column 14: what" from nlohmann's "... parse error at line 3, column 14: what".
std::string syntaxError(const json::parse_error& e) {
    const std::string text = e.what();
    const auto at = text.find("parse error at ");
    if (at != std::string::npos)
        return text.substr(at + std::strlen("parse error at "));
    return lineAndColumn(std::string(), e.byte) + ": " + text;
}

} // namespace

std::string defaultRulesPath(const char* xdgConfigHome, const char* home) {
    const std::filesystem::path config = configFile::locate(xdgConfigHome, home);
    // The rules file sits in the folder of the settings file that configFile::locate finds, under
    // rulesFileName.
    return (config.parent_path() / rulesFileName).string();
}

std::string defaultRulesPath() {
    return defaultRulesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string homeFolder() {
    // HOME counts only when set and not empty; then the password database; else an empty string.
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::string resolve(const std::string& path, const std::string& rulesFolder,
                    const std::string& home) {
    if (path.empty())
        return {};
    std::filesystem::path result;
    // With home "/home/u" and folder "/cfg", "~/p.json" gives "/home/u/p.json" and "sub/../p.json"
    // gives "/cfg/p.json"; "~name/p.json" is not expanded and counts as relative. Without a
    // folder, relative paths stay relative to the working directory.
    if (path == "~")
        result = home;
    else if (path.starts_with("~/"))
        result = std::filesystem::path(home) / path.substr(2);
    else if (path.front() == '/')
        result = path;
    else
        result = std::filesystem::path(rulesFolder.empty() ? "." : rulesFolder) / path;
    return result.lexically_normal().string();
}

parseResult parse(const std::string& text, const std::string& rulesFolder,
                  const std::string& home) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        return {std::nullopt, syntaxError(e)};
    }
    rules r;
    if (auto error = readRules(root, r)) {
        // Positions are worked out only when a rule is broken, by parsing the text a second time.
        const jsonPositions positions = jsonPositions::of(text);
        return {std::nullopt, positions.lineAndColumnOf(error->where) + ": " + error->what};
    }
    r.defaultProfilePath = resolve(r.defaultProfile, rulesFolder, home);
    for (game& g : r.games)
        g.profilePath = resolve(g.profile, rulesFolder, home);
    return {std::move(r), {}};
}

loadResult load(const std::string& path) {
    regularFile::refusal why = regularFile::refusal::none;
    // Asking for one byte over the limit tells a file that is too large from one exactly at it.
    const auto bytes = regularFile::read(path, maxRulesBytes + 1, &why);
    if (!bytes)
        return {std::nullopt, path + ": " + regularFile::cause(why)};
    if (bytes->size() > maxRulesBytes)
        return {std::nullopt, path + ": larger than a rules file can be (1 MiB)"};
    std::error_code ignored;
    // Errors from absolute are ignored; the folder resolves relative profile names.
    const std::string folder =
        std::filesystem::absolute(path, ignored).parent_path().lexically_normal().string();
    auto result = parse(std::string(bytes->begin(), bytes->end()), folder, homeFolder());
    if (!result.parsed)
        return {std::nullopt, path + ": " + result.error};
    return {std::move(result.parsed), {}};
}

std::string serialise(const rules& r) {
    // In the order a person writes them.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    // default is left out when empty; match is always written as a list, and name as stored, also
    // when it was taken from match.
    if (!r.defaultProfile.empty())
        root["default"] = r.defaultProfile;
    nlohmann::ordered_json games = nlohmann::ordered_json::array();
    for (const game& g : r.games) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["name"] = g.name;
        entry["match"] = g.match;
        entry["profile"] = g.profile;
        games.push_back(std::move(entry));
    }
    root["games"] = std::move(games);
    // Indented by two spaces and ended with a newline.
    return root.dump(2) + "\n";
}

bool save(const std::string& path, const rules& r) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code ignored;
        // A failure to create the folder is ignored; only the write's result is returned.
        std::filesystem::create_directories(folder, ignored);
    }
    const std::string text = serialise(r);
    return replaceFile::write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

} // namespace gameProfiles
