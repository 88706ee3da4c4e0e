/*
 * Finds, for each key and value of a JSON text, the 1-based byte offset of its first character,
 * stored by JSON pointer, so a broken rule can be shown by line and column. of runs nlohmann's SAX
 * parser over countingIterator, which writes into a counter shared with recorder how many
 * characters have been read. recorder reads that counter in each callback, walks back from it to
 * the token's first character and keeps a stack of keys and array indexes to build the pointer.
 * lineAndColumnOf turns a stored offset into text through lineAndColumn.
 */
#include "profiles/jsonPositions.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <string_view>
#include <vector>

namespace gameProfiles {

namespace {

using json = nlohmann::json;

// A character iterator that notes how far the parser has read.
class countingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // Both ends of the range share one counter; only the iterator the parser advances updates it,
    // to the count of characters read, which is the 1-based offset of the last one.
    countingIterator(const char* at, const char* begin, std::size_t* consumed)
        : at(at), begin(begin), consumed(consumed) {}
    reference operator*() const { return *at; }
    countingIterator& operator++() {
        ++at;
        *consumed = static_cast<std::size_t>(at - begin);
        return *this;
    }
    countingIterator operator++(int) {
        countingIterator before = *this;
        ++*this;
        return before;
    }
    // Equality looks at position only, so the parser stops at the end iterator whatever counter it
    // carries.
    bool operator==(const countingIterator& other) const { return at == other.at; }
    bool operator!=(const countingIterator& other) const { return at != other.at; }

private:
    const char* at;
    const char* begin;
    std::size_t* consumed;
};

bool numberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Follows the parse, keeping the pointer of the value being read. The parser reports a
// value once it has read it, so its first character is found back from there.
class recorder : public nlohmann::json_sax<json> {
public:
    recorder(std::map<std::string, std::size_t>& offsets, const std::size_t& consumed,
             std::string_view text)
        : offsets(offsets), consumed(consumed), text(text) {}

    bool null() override { return value(consumed - 3); }
    // consumed is the offset of the literal's last letter, so the first lies 3 back for "true" and
    // "null" and 4 back for "false".
    bool boolean(bool b) override { return value(consumed - (b ? 3 : 4)); }
    bool number_integer(number_integer_t) override { return number(); }
    bool number_unsigned(number_unsigned_t) override { return number(); }
    bool number_float(number_float_t, const string_t&) override { return number(); }
    bool string(string_t&) override { return value(stringStart()); }
    bool binary(binary_t&) override { return value(consumed); }
    bool start_object(std::size_t) override {
        // Recorded before the level is pushed, so an object inside an array takes the array's next
        // index.
        value(consumed);
        path.push_back({false, {}, 0});
        return true;
    }
    bool key(string_t& name) override {
        path.back().key = name;
        // Keys use assignment while values use emplace, so with a repeated key the value keeps its
        // first position and the key its last.
        offsets["key:" + pointer()] = stringStart();
        return true;
    }
    bool end_object() override {
        path.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        value(consumed);
        // The index starts at -1 because value raises it before recording, giving the first
        // element 0.
        path.push_back({true, {}, -1});
        return true;
    }
    bool end_array() override {
        path.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct level {
        bool isArray;
        std::string key;
        long index;
    };

    // `start`: the 1-based offset of the value's first character.
    bool value(std::size_t start) {
        if (!path.empty() && path.back().isArray)
            ++path.back().index;
        offsets.emplace(pointer(), start);
        return true;
    }
    // The opening quote of the string that was just read (its closing quote last).
    std::size_t stringStart() const {
        // Walks back from the character before the closing quote to the nearest unescaped quote;
        // inside a string every quote is escaped, so that is the opening one. A quote with an odd
        // number of backslashes before it is escaped.
        for (std::size_t i = consumed >= 1 ? consumed - 1 : 0; i-- > 0;) {
            if (text[i] != '"')
                continue;
            std::size_t backslashes = 0;
            while (i > backslashes && text[i - 1 - backslashes] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                return i + 1;
        }
        return consumed;
    }
    // The parser has looked one character past a number, unless the text ended.
    bool number() {
        std::size_t end = consumed; // 1-based offset of the last character read
        // In "[12," the comma is read last (consumed 4), so end steps back to 3, the '2', and
        // start walks back to 2, the '1'.
        if (end > 0 && end <= text.size() && !numberCharacter(text[end - 1]))
            --end;
        std::size_t start = end;
        while (start > 1 && numberCharacter(text[start - 2]))
            --start;
        return value(start);
    }
    std::string pointer() const {
        std::string p;
        for (const level& l : path)
            p += "/" + (l.isArray ? std::to_string(l.index) : l.key);
        return p;
    }

    std::map<std::string, std::size_t>& offsets;
    const std::size_t& consumed;
    std::string_view text;
    std::vector<level> path;
};

} // namespace

std::string lineAndColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column == 0 ? 1 : column);
}

jsonPositions jsonPositions::of(const std::string& text) {
    jsonPositions result;
    result.text = text;
    std::size_t consumed = 0;
    recorder sax(result.offsets, consumed, result.text);
    const char* begin = text.data();
    // A syntax error stops the parse, keeping the positions found before it.
    json::sax_parse(countingIterator(begin, begin, &consumed),
                    countingIterator(begin + text.size(), begin, &consumed), &sax);
    return result;
}

std::string jsonPositions::lineAndColumnOf(const std::string& pointer) const {
    const auto found = offsets.find(pointer);
    return lineAndColumn(text, found == offsets.end() ? 1 : found->second);
}

} // namespace gameProfiles
