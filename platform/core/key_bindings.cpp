// key_bindings.cpp -- which keys are the game's five: the player's lists of key names
//
// The game asks for the arrows' and Ctrl's codes only. Which keys give those codes is the
// player's to choose, a list of key names for each of the five ([keys] in the settings); by
// default the arrows, W A S D and the keypad's arrows steer and either Ctrl and Space fire. The
// original knew only the arrows and Ctrl. Each back end says how its host names keys: the names
// are read here, once for every back end.
#include "platform/core/pads.h"
#include "platform/core/pc_keys.h"

#include "files/shown.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The scan codes the game asks for, in GameKey's order.
constexpr int16_t GAME_SCAN_CODES[GAME_KEY_COUNT] = {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT,
                                                   SCAN_CTRL};

// The scan code each usage's key gives the game: its game key's, its own PC code, or 0.
int16_t bound_code[KEY_USAGES];
bool bindings_made = false;

bool is_game_code(int16_t code)
{
    for (int16_t game : GAME_SCAN_CODES)
        if (code == game)
            return true;
    return false;
}

std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

int16_t game_key_scan_code(GameKey key)
{
    const int k = static_cast<int>(key);
    return k >= 0 && k < GAME_KEY_COUNT ? GAME_SCAN_CODES[k] : SCAN_ANY;
}

std::vector<std::string> key_list_names(const std::string& list)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (at <= list.size()) {
        // A name in quotes: up to the quote that ends it, a doubled quote standing for one, and
        // nothing but blanks after it before the comma or the list's end.
        size_t from = list.find_first_not_of(" \t", at);
        if (from != std::string::npos && list[from] == '"') {
            std::string name;
            size_t i = from + 1;
            bool closed = false;
            for (; i < list.size(); ++i) {
                if (list[i] != '"') {
                    name += list[i];
                } else if (i + 1 < list.size() && list[i + 1] == '"') {
                    name += '"';
                    ++i;
                } else {
                    closed = true;
                    ++i;
                    break;
                }
            }
            const size_t after = closed ? list.find_first_not_of(" \t", i) : std::string::npos;
            if (closed && (after == std::string::npos || list[after] == ',')) {
                if (!name.empty())
                    names.push_back(name);
                at = after == std::string::npos ? list.size() + 1 : after + 1;
                continue;
            }
        }
        // Else the name as it stands, up to the next comma.
        size_t comma = list.find(',', at);
        if (comma == std::string::npos)
            comma = list.size();
        std::string name = trimmed(list.substr(at, comma - at));
        at = comma + 1;
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

std::string key_list_text(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names) {
        const std::string bare = trimmed(name);
        if (bare.empty())
            continue;
        if (!list.empty())
            list += ", ";
        if (bare.find(',') == std::string::npos && bare[0] != '"') {
            list += bare;
            continue;
        }
        list += '"';
        for (char c : bare)
            list += c == '"' ? std::string("\"\"") : std::string(1, c);
        list += '"';
    }
    return list;
}

std::vector<int32_t> parse_key_names(const std::string& list, KeyUsageNamed usage_named,
                                     std::vector<std::string>* bad)
{
    std::vector<int32_t> keys;
    for (const std::string& name : key_list_names(list)) {
        int32_t usage = usage_named(name);
        if (usage <= 0 || usage >= KEY_USAGES) {
            bad->push_back(name);
            continue;
        }
        bool seen = false;
        for (int32_t k : keys)
            seen = seen || k == usage;
        if (!seen)
            keys.push_back(usage);
    }
    return keys;
}

void core_set_key_bindings(const KeyBindings& bindings, KeyUsageNamed usage_named)
{
    // Every key its own PC code, but the game's codes, which only the keys named give.
    for (int32_t usage = 0; usage < KEY_USAGES; ++usage) {
        int16_t own = core_pc_key(usage).scan_code;
        bound_code[usage] = is_game_code(own) ? 0 : own;
    }
    bool taken[KEY_USAGES] = {};
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        std::string list = bindings.given[k] ? bindings.names[k] : DEFAULT_KEY_NAMES[k];
        std::vector<std::string> bad;
        for (int32_t usage : parse_key_names(list, usage_named, &bad)) {
            if (taken[usage])
                continue;                // named for an earlier game key: it does that one
            taken[usage] = true;
            bound_code[usage] = GAME_SCAN_CODES[k];
        }
        for (const std::string& name : bad)
            std::fprintf(stderr,
                         "skyrake: warning: '%s' (key.%s in the settings) is not a key's name; "
                         "it is passed over\n",
                         printable(name).c_str(), GAME_KEY_WORDS[k]);
    }
    pads_set_bindings(bindings);
    bindings_made = true;
}

int16_t core_game_scan_code(int32_t usage)
{
    if (!bindings_made)
        core_set_key_bindings(KeyBindings{}, core_key_usage_named);
    if (usage < 0 || usage >= KEY_USAGES)
        return 0;
    return bound_code[usage];
}
