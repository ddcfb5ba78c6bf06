// pc_keys.h -- the PC keyboard every back end's keys are turned into, and the keys the player
// binds to the game's five
//
// Hosts name physical keys by their place on the keyboard, whatever its layout: SDL by the USB
// HID usage of the keyboard page (its scan codes are those usages), the browser by
// KeyboardEvent.code, which maps one to one onto them. The game tests keys by their PC set-1
// scan codes (SCAN_UP and the others, platform.h), and its key messages carry a virtual-key code
// and an lParam as a PC keyboard gives them. The table here holds, usage by usage, the PC key of
// every key a PC keyboard has; each back end only looks up its host's name for a key's usage.
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The table

// Usages are 1 to KEY_USAGES - 1: the keyboard page's (4 to 0xE7), and beyond it whatever keys a
// host numbers on its own (SDL's media keys), which have no PC key. 0 is no key.
constexpr int32_t KEY_USAGES = 512;

// What a physical key is to the game: its PC (set 1) scan code, the virtual-key code of its key
// messages and whether it sits on the extended (E0-prefixed) block. Keys a PC keyboard lacks
// have scan code 0 and virtual key 0. As on a PC, the grey arrows share their scan codes with
// the keypad's 8, 2, 4 and 6 and the two Ctrl keys share 29; the extended flag tells them apart.
struct PcKey {
    int16_t scan_code;
    WPARAM virtual_key;
    bool extended;
};

// The PC key of a usage; {0, 0, false} for a usage no PC key has.
PcKey core_pc_key(int32_t usage);

// The settings' name of a usage's key: the desktop's (SDL's) name of it ("Up", "W", "Left Ctrl",
// "Keypad 8"), "" for a usage no PC key has or whose key has none.
const char* core_key_name(int32_t usage);
// The usage of the key of this name, in any case; 0 when no key of the table has that name.
int32_t core_key_usage_named(const std::string& name);

// The table's usages in its order, for checks that walk it: how many, and each row's.
int core_key_rows();
int32_t core_key_row_usage(int row);

// lParam of a key message as a PC keyboard gives it: repeat count 1, the scan code in bits
// 16-23, the extended flag in bit 24, the key's previous state in bit 30, key up in bit 31.
LPARAM core_key_lparam(const PcKey& key, bool down, bool repeat);

// ---------------------------------------------------------------------------------------------
// The game's five keys and the keys that stand for them (the player's [keys] in the settings)

// The scan code the game asks for each of its five keys (an arrow's, Ctrl's).
int16_t game_key_scan_code(GameKey key);

// How a back end finds the usage of a key by its name (any case): 0 for no key of its host.
using KeyUsageNamed = int32_t (*)(const std::string& name);

// A key list: key names separated by commas ("Left Ctrl, Space"; spaces and tabs around a name
// do not count). A name may stand in double quotes, and must when it holds a comma or begins
// with a double quote (SDL's "," and "Keypad ,"): `Up, ",", "Keypad ,"`; inside them a double
// quote is written twice. A quote that is not closed, or is followed by more than blanks before
// the next comma, quotes nothing: the name is then read as it stands, up to the next comma, as
// is every name of a list without quotes. Every other character is the name's own ('#' and
// ';' too: "Keypad #").
//
// The names of a key list ("Up, W, Keypad 8"), each without its blanks, the empty ones left out.
std::vector<std::string> key_list_names(const std::string& list);
// The list of these names that key_list_names reads back as them (the empty ones left out):
// separated by ", ", a name quoted only when it must be.
std::string key_list_text(const std::vector<std::string>& names);

// Reads a key list: gives the usage of each key named, once, in order; every name that is no
// key's goes into *bad.
std::vector<int32_t> parse_key_names(const std::string& list, KeyUsageNamed usage_named,
                                     std::vector<std::string>* bad);
// Which keys stand for the game's five: the lists given, DEFAULT_KEY_NAMES for the others. A
// name that is no key's is passed over with one warning naming it; a key named for two game keys
// does the first of them (up, down, left, right, fire).
void core_set_key_bindings(const KeyBindings& keys, KeyUsageNamed usage_named);
// The scan code the game sees for the key of this usage: that of the game key it stands for;
// else its own PC code, unless that is one of the game keys' codes (an arrow or Ctrl no list
// names is any key); else 0. Before core_set_key_bindings, the defaults hold.
int16_t core_game_scan_code(int32_t usage);
