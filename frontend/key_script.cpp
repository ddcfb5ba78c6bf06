// key_script.cpp -- scripted keys for the headless runner: the script file and the keys of a tick
#include "frontend/key_script.h"

#include "game/actors/player.h"
#include "files/shown.h"
#include "frontend/recording.h"
#include "frontend/words.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// `any` is the space bar: a key the game never asks about by its own scan code.
const KeyName key_names[KEY_NAMES] = {
    {"up", SCAN_UP, KEY_UP},
    {"down", SCAN_DOWN, KEY_DOWN},
    {"left", SCAN_LEFT, KEY_LEFT},
    {"right", SCAN_RIGHT, KEY_RIGHT},
    {"ctrl", SCAN_CTRL, KEY_FIRE},
    {"any", SCAN_SPACE, KEY_ANY},
};

namespace {

constexpr int64_t LAST_TICK = INT32_MAX;

// A word as it may be shown in a message.
std::string shown(std::string_view word)
{
    return shown_text(word, 24);
}

// One line that holds something: its step, or false and what is wrong.
bool parse_step(const std::vector<std::string_view>& words, KeyStep& step, std::string& error)
{
    if (!parse_decimal(words[0], 10, 1, LAST_TICK, step.tick)) {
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
            error = words[w] == "none"
                        ? std::string("'none' must stand alone after the tick number")
                        : "unknown key " + shown(words[w]) +
                              " (the keys are up, down, left, right, ctrl, any and none)";
            return false;
        }
        step.keys = static_cast<uint8_t>(step.keys | found->bit);
    }
    return true;
}

} // namespace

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

bool read_key_script(const std::string& path, KeyScript& script, std::string& error,
                     std::string* warning)
{
    std::string text;
    if (!read_text_file(path, "keys file", text, error))
        return false;
    // A recording read as a script leaves out a last line that was cut short, as its replay
    // does; a script of one's own may end without a line break.
    std::string_view lines = text;
    int64_t cut_line = 0;
    if (lines.substr(0, lines.find('\n')) == RECORDING_FIRST_LINE)
        lines = whole_lines(lines, &cut_line);
    std::string what;
    if (!parse_key_script(lines, script, what)) {
        error = "keys file " + printable(path) + ", " + what;
        return false;
    }
    if (cut_line != 0 && warning != nullptr)
        *warning = "keys file " + printable(path) + ", line " + std::to_string(cut_line) +
                   " is cut short (no line break ends it): it is left out";
    return true;
}

uint8_t keys_at(const KeyScript& script, int64_t tick)
{
    // The last step that starts at or before the tick.
    auto after = std::upper_bound(script.begin(), script.end(), tick,
                                  [](int64_t t, const KeyStep& step) { return t < step.tick; });
    if (after == script.begin())
        return 0;
    return std::prev(after)->keys;
}

void change_keys(uint8_t before, uint8_t now, void (*press)(int16_t, int32_t, bool))
{
    for (int k = 0; k < KEY_NAMES; ++k) {
        const KeyName& key = key_names[k];
        const bool down = (now & key.bit) != 0;
        if (down != ((before & key.bit) != 0))
            press(key.scan_code, 1 + k, down);
    }
}
