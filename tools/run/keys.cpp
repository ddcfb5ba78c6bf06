// keys.cpp -- scripted keys for the headless runner: the script file and the keys of a tick
#include "tools/run/keys.h"

#include "actors/player.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// `any` is the space bar: a key the game never asks about by its own scan code.
const KeyName key_names[KEY_NAMES] = {
    {"up", SCAN_UP, KEY_UP},
    {"down", SCAN_DOWN, KEY_DOWN},
    {"left", SCAN_LEFT, KEY_LEFT},
    {"right", SCAN_RIGHT, KEY_RIGHT},
    {"ctrl", SCAN_CTRL, KEY_CTRL},
    {"any", 57, KEY_ANY},
};

namespace {

// Ticks are held in 64 bits but capped at the 32-bit maximum, 2147483647, which has ten digits.
constexpr int64_t LAST_TICK = INT32_MAX;

bool is_blank(char c)
{
    // Counting '\r' as blank lets a script with CRLF line ends parse the same as one with LF,
    // since the file is read in binary and split at '\n' alone.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a line at runs of blanks. The words are views into the caller's text, so they must not
// outlive it.
std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        // Blanks at the end of a line leave i equal to start, and no empty word is added.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A word as it may be shown in a message: printable and not too long.
std::string shown(std::string_view word)
{
    constexpr size_t LONGEST = 24;
    std::string text;
    for (char c : word.substr(0, LONGEST)) {
        // Through unsigned char, bytes from 0x80 up fail the range test and become '?', even where
        // plain char is signed.
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7F ? c : '?';
    }
    if (word.size() > LONGEST)
        text += "...";
    return "'" + text + "'";
}

// Accepts digits only, so a sign or a decimal point fails. On failure tick keeps its old value;
// the range is left to parse_step.
bool parse_tick(std::string_view word, int64_t& tick)
{
    // Ten digits are enough for LAST_TICK, and the largest such value, 9999999999, cannot overflow
    // the 64-bit sum.
    if (word.empty() || word.size() > 10)
        return false;
    int64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    tick = value;
    return true;
}

// One line that holds something: its step, or false and what is wrong.
bool parse_step(const std::vector<std::string_view>& words, KeyStep& step, std::string& error)
{
    // Reads words[0] unchecked: the caller must pass at least one word.
    if (!parse_tick(words[0], step.tick) || step.tick < 1 || step.tick > LAST_TICK) {
        error = "the line must start with a tick number from 1 to " + std::to_string(LAST_TICK) +
                ", not " + shown(words[0]);
        return false;
    }
    if (words.size() == 1) {
        error = "no key named after tick " + std::to_string(step.tick) +
                " (write 'none' to release all keys)";
        return false;
    }
    step.keys = 0;
    if (words[1] == "none") {
        if (words.size() > 2) {
            error = "'none' must stand alone after the tick number";
            return false;
        }
        return true;
    }
    for (size_t w = 1; w < words.size(); ++w) {
        const KeyName* found = nullptr;
        for (const KeyName& key : key_names) {
            if (words[w] == key.name)
                found = &key;
        }
        if (found == nullptr) {
            // Reached by a line such as "5 up none", where 'none' follows a key and so escapes the
            // test above.
            error = words[w] == "none"
                        ? std::string("'none' must stand alone after the tick number")
                        : "unknown key " + shown(words[w]) +
                              " (the keys are up, down, left, right, ctrl, any and none)";
            return false;
        }
        // Keys on one line are held together, and naming one twice changes nothing.
        step.keys = static_cast<uint8_t>(step.keys | found->bit);
    }
    return true;
}

} // namespace

// Parses line by line into a local list and stops at the first error, so script is replaced only
// when the whole text is good.
bool parse_key_script(std::string_view text, KeyScript& script, std::string& error)
{
    KeyScript steps;
    int64_t line_number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++line_number;
        std::string_view line = text.substr(start, end - start);
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        start = end + 1;

        const std::vector<std::string_view> words = words_of(line);
        if (words.empty())
            continue;
        KeyStep step{};
        std::string what;
        if (!parse_step(words, step, what)) {
            error = "line " + std::to_string(line_number) + ": " + what;
            return false;
        }
        // Ticks must strictly increase, because keys_at searches the steps by halves; a repeated
        // tick is refused too.
        if (!steps.empty() && step.tick <= steps.back().tick) {
            error = "line " + std::to_string(line_number) + ": tick " +
                    std::to_string(step.tick) + " does not come after tick " +
                    std::to_string(steps.back().tick) + " of the line before";
            return false;
        }
        steps.push_back(step);
    }
    script = std::move(steps);
    return true;
}

bool read_key_script(const std::string& path, KeyScript& script, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the keys file " + path;
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
        error = "cannot read the keys file " + path;
        return false;
    }
    // parse_key_script's message already starts with the line number, so only the file name is put
    // before it.
    std::string what;
    if (!parse_key_script(contents.str(), script, what)) {
        error = "keys file " + path + ", " + what;
        return false;
    }
    return true;
}

// Each step holds until the next one: with steps at ticks 1 and 10, tick 9 gets the keys of the
// first and tick 10 those of the second.
uint8_t keys_at(const KeyScript& script, int64_t tick)
{
    // The last step that starts at or before the tick.
    auto after = std::upper_bound(script.begin(), script.end(), tick,
                                  [](int64_t t, const KeyStep& step) { return t < step.tick; });
    // The script is empty or the tick comes before its first step: no key is down.
    if (after == script.begin())
        return 0;
    return std::prev(after)->keys;
}
