// key_script.h -- scripted keys for the headless runner: which keys are down in which game tick
#pragma once

#include "game/actors/player.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- constants: one bit per scripted key ------------------------------------------------------
// The ship's five are the game's (KEY_UP .. KEY_FIRE, game/actors/player.h); one more stands for
// any other key.
constexpr uint8_t KEY_ANY = 0x20;        // a key that is none of the five (space)
constexpr int KEY_NAMES = 6;

// --- types ------------------------------------------------------------------------------------
// From game tick `tick` on (1-based), exactly the keys in `keys` are down, until the next step.
struct KeyStep {
    int64_t tick;
    uint8_t keys;
};

// A script's steps, their ticks strictly rising.
using KeyScript = std::vector<KeyStep>;

// A scripted key's name in the file, its PC scan code and its bit.
struct KeyName {
    const char* name;
    int16_t scan_code;
    uint8_t bit;
};

// --- public variables -------------------------------------------------------------------------
// up down left right ctrl any, in bit order.
extern const KeyName key_names[KEY_NAMES];

// --- public routines --------------------------------------------------------------------------
// Reads a script: lines "T name..." or "T none", blank lines ignored, '#' starts a comment.
// On a bad line, false and error "line L: what is wrong".
bool parse_key_script(std::string_view text, KeyScript& script, std::string& error);
// Reads the script from a file (frontend/words.h's read_text_file); error "cannot read the keys
// file FILE: ..." or "keys file FILE, line L: ..." when it cannot. A recording's last line cut
// short is left out, and *warning (when given) says so.
bool read_key_script(const std::string& path, KeyScript& script, std::string& error,
                     std::string* warning = nullptr);
// The keys down in game tick `tick`; none before the first step.
uint8_t keys_at(const KeyScript& script, int64_t tick);
// Hands the platform each key whose state differs between the sets before and now: press is
// core_key_event or core_script_key, called with the key's scan code, a key id unique per key
// and not 0, and whether it is now down.
void change_keys(uint8_t before, uint8_t now, void (*press)(int16_t scan_code, int32_t key_id,
                                                            bool down));
