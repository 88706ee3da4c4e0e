#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace gameProfiles {

// "line 3, column 14" of the character at 1-based byte `offset` of `text`.
std::string lineAndColumn(const std::string& text, std::size_t offset);

// Where each value and each key of a JSON text ends, by JSON pointer ("/games/0/match";
// keys as "key:/games/0/match"), so that a rule broken in a well-formed text can be
// shown by line and column like a syntax error.
class jsonPositions {
public:
    // The positions of a text that parses.
    static jsonPositions of(const std::string& text);

    // "line L, column C" of `pointer`, or of the text's start when it is unknown.
    std::string lineAndColumnOf(const std::string& pointer) const;

private:
    std::string text;
    std::map<std::string, std::size_t> offsets;
};

} // namespace gameProfiles
