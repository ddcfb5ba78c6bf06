// game_keys.h -- which of the game's keys the key table has down, in words, for the tests of
// every back end's keys and pads
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <utility>

// "up down left right ctrl any", each word only while the key test finds that key down (any:
// any key at all).
inline std::string held_game_keys()
{
    std::string held;
    for (auto [code, name] : {std::pair{SCAN_UP, "up "}, {SCAN_DOWN, "down "},
                              {SCAN_LEFT, "left "}, {SCAN_RIGHT, "right "}, {SCAN_CTRL, "ctrl "}})
        if (kit_key_test(code) != 0)
            held += name;
    if (kit_key_test(SCAN_ANY) != 0)
        held += "any";
    return held;
}
