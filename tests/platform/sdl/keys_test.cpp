// keys_test.cpp -- the SDL back end's key table: every physical key's PC scan code and id, and
// which keys stand for the game's five
#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Key table

TEST(SdlKeys, GameKeysHaveTheirPcScanCodes)
{
    // The extended flag tells apart keys that share a scan code: 72 is both the up arrow
    // (extended) and keypad 8, 28 both Enter keys, 29 both Ctrl keys. A scan code of 0 means that
    // the PC keyboard has no such key.
    struct Case {
        const char* name;
        SDL_Scancode code;
        int16_t scan_code;
        WPARAM virtual_key;
        bool extended;
    } cases[] = {
        {"up arrow", SDL_SCANCODE_UP, 72, VK_UP, true},
        {"down arrow", SDL_SCANCODE_DOWN, 80, VK_DOWN, true},
        {"left arrow", SDL_SCANCODE_LEFT, 75, VK_LEFT, true},
        {"right arrow", SDL_SCANCODE_RIGHT, 77, VK_RIGHT, true},
        {"left ctrl", SDL_SCANCODE_LCTRL, 29, VK_CONTROL, false},
        {"right ctrl", SDL_SCANCODE_RCTRL, 29, VK_CONTROL, true},
        {"keypad 8 is the up arrow's code", SDL_SCANCODE_KP_8, 72, 0x68, false},
        {"escape", SDL_SCANCODE_ESCAPE, 1, 0x1B, false},
        {"digit 1", SDL_SCANCODE_1, 2, '1', false},
        {"digit 0", SDL_SCANCODE_0, 11, '0', false},
        {"letter Q", SDL_SCANCODE_Q, 16, 'Q', false},
        {"letter A", SDL_SCANCODE_A, 30, 'A', false},
        {"letter M", SDL_SCANCODE_M, 50, 'M', false},
        {"enter", SDL_SCANCODE_RETURN, 28, 0x0D, false},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, 28, 0x0D, true},
        {"space", SDL_SCANCODE_SPACE, 57, VK_SPACE, false},
        {"left shift", SDL_SCANCODE_LSHIFT, 42, 0x10, false},
        {"right shift", SDL_SCANCODE_RSHIFT, 54, 0x10, false},
        {"left alt", SDL_SCANCODE_LALT, 56, 0x12, false},
        {"F1", SDL_SCANCODE_F1, 59, 0x70, false},
        {"F10", SDL_SCANCODE_F10, 68, 0x79, false},
        {"F11", SDL_SCANCODE_F11, 87, 0x7A, false},
        {"F12", SDL_SCANCODE_F12, 88, 0x7B, false},
        {"a media key has no PC code", SDL_SCANCODE_AUDIOPLAY, 0, 0, false},
    };
    for (const Case& c : cases) {
        PcKey key = sdl_pc_key(c.code);
        EXPECT_EQ(key.scan_code, c.scan_code) << c.name;
        EXPECT_EQ(key.virtual_key, c.virtual_key) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
}

// The loop runs over all the numbers SDL has room for, named or not. Each needs an id of its own
// that is not 0, even where there is no PC code, so a key can be told from the others by its id
// alone.
TEST(SdlKeys, EveryPhysicalKeyIsTheOnlyOneWithItsPlaceAndId)
{
    // Two SDL keys may share a PC code only where the PC keyboard itself has one key for both
    // (the US backslash and the ISO hash key sit in the same place).
    std::set<std::pair<int16_t, bool>> places;
    std::set<int32_t> ids;
    int shared = 0;
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        SDL_Scancode code = static_cast<SDL_Scancode>(i);
        int32_t id = sdl_key_id(code);
        EXPECT_NE(id, 0) << "scancode " << i;
        // The second value from insert is false when the id was there already, which is how a
        // duplicate shows.
        EXPECT_TRUE(ids.insert(id).second) << "scancode " << i;
        PcKey key = sdl_pc_key(code);
        // Keys without a PC code all have 0 here and would count as sharing a place, so they leave
        // before that check.
        if (key.scan_code == 0)
            continue;
        // Scan codes have seven bits; on a PC the eighth marks the key's release.
        EXPECT_LT(key.scan_code, 128) << "scancode " << i;
        EXPECT_NE(key.virtual_key, 0) << "scancode " << i;
        // The extended flag is part of the place, so left and right Ctrl, both 29, do not clash.
        if (!places.insert({key.scan_code, key.extended}).second) {
            ++shared;
            EXPECT_EQ(key.scan_code, 43) << "scancode " << i;
        }
    }
    // Exactly one clash is right: 0 would mean that one of the two keys had lost its code, and
    // more that another key had landed on 43.
    EXPECT_EQ(shared, 1);
}

// ---------------------------------------------------------------------------------------------
// The game's keys: the player's lists and the defaults

TEST(SdlKeyBindings, ListsOfKeyNamesAreRead)
{
    // The order of the list is kept, and a repeated key counts once whatever its spelling. Names
    // that are no key go to bad as they were written, without the spaces round them; the empty
    // pieces between commas go to neither list.
    struct Case {
        const char* name;
        const char* list;
        std::vector<SDL_Scancode> keys;
        std::vector<std::string> bad;
    } cases[] = {
        {"two names", "Up, W", {SDL_SCANCODE_UP, SDL_SCANCODE_W}, {}},
        {"any case, any spaces", "  left ctrl ,SPACE", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_SPACE}, {}},
        {"names of two words", "Keypad 8,Right Shift", {SDL_SCANCODE_KP_8, SDL_SCANCODE_RSHIFT}, {}},
        {"a key named twice counts once", "W, w", {SDL_SCANCODE_W}, {}},
        {"a bad name is passed over", "Foo, W, Bar Baz", {SDL_SCANCODE_W}, {"Foo", "Bar Baz"}},
        {"empty", "", {}, {}},
        {"only commas", " , ,", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> bad;
        EXPECT_EQ(parse_key_names(c.list, &bad), c.keys) << c.name;
        EXPECT_EQ(bad, c.bad) << c.name;
    }
}

TEST(SdlKeyBindings, TheDefaultsAreKeysNames)
{
    // The counts are of keys after reading, so a misspelt name or the same key named twice in the
    // defaults would make one too small.
    const size_t counts[GAME_KEY_COUNT] = {3, 3, 3, 3, 3};
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        std::vector<std::string> bad;
        EXPECT_EQ(parse_key_names(DEFAULT_KEY_NAMES[k], &bad).size(), counts[k])
            << GAME_KEY_WORDS[k];
        EXPECT_TRUE(bad.empty()) << GAME_KEY_WORDS[k];
    }
}

TEST(SdlKeyBindings, EachKeyGivesTheGameTheCodeOfWhatItStandsFor)
{
    KeyBindings mine;
    mine.given[static_cast<int>(GameKey::up)] = true;
    mine.names[static_cast<int>(GameKey::up)] = "I";
    mine.given[static_cast<int>(GameKey::fire)] = true;
    mine.names[static_cast<int>(GameKey::fire)] = "Return, I";
    KeyBindings none_fire;
    // Given without any names means that no key fires. That differs from a game key that is not
    // given at all, which keeps its defaults, as down does in mine.
    none_fire.given[static_cast<int>(GameKey::fire)] = true;

    struct Case {
        const char* name;
        const KeyBindings* keys;   // null: the defaults
        SDL_Scancode code;
        int16_t scan_code;
    } cases[] = {
        {"defaults: up arrow", nullptr, SDL_SCANCODE_UP, 72},
        {"defaults: W", nullptr, SDL_SCANCODE_W, 72},
        {"defaults: keypad 8", nullptr, SDL_SCANCODE_KP_8, 72},
        {"defaults: S", nullptr, SDL_SCANCODE_S, 80},
        {"defaults: A", nullptr, SDL_SCANCODE_A, 75},
        {"defaults: D", nullptr, SDL_SCANCODE_D, 77},
        {"defaults: right arrow", nullptr, SDL_SCANCODE_RIGHT, 77},
        {"defaults: left Ctrl", nullptr, SDL_SCANCODE_LCTRL, 29},
        {"defaults: right Ctrl", nullptr, SDL_SCANCODE_RCTRL, 29},
        {"defaults: space fires", nullptr, SDL_SCANCODE_SPACE, 29},
        {"defaults: Q keeps its own code", nullptr, SDL_SCANCODE_Q, 16},
        {"defaults: F11 keeps its own code", nullptr, SDL_SCANCODE_F11, 87},
        {"defaults: a media key has none", nullptr, SDL_SCANCODE_AUDIOPLAY, 0},
        {"mine: I is up", &mine, SDL_SCANCODE_I, 72},
        {"mine: the up arrow is any key now", &mine, SDL_SCANCODE_UP, 0},
        {"mine: keypad 8 too", &mine, SDL_SCANCODE_KP_8, 0},
        {"mine: W is a letter again", &mine, SDL_SCANCODE_W, 17},
        {"mine: Return fires", &mine, SDL_SCANCODE_RETURN, 29},
        {"mine: I named for up and fire is up", &mine, SDL_SCANCODE_I, 72},
        {"mine: Ctrl, not named, is any key", &mine, SDL_SCANCODE_LCTRL, 0},
        {"mine: down keeps its defaults", &mine, SDL_SCANCODE_S, 80},
        {"no key fires: space is a key of its own", &none_fire, SDL_SCANCODE_SPACE, 57},
        {"no key fires: nor Ctrl, which is any key", &none_fire, SDL_SCANCODE_LCTRL, 0},
        {"no key fires: the arrows still steer", &none_fire, SDL_SCANCODE_DOWN, 80},
    };
    for (const Case& c : cases) {
        // The bindings are shared by the whole program, so each row sets its own, and a row
        // without any sets the defaults again.
        sdl_set_key_bindings(c.keys != nullptr ? *c.keys : KeyBindings{});
        EXPECT_EQ(sdl_game_scan_code(c.code), c.scan_code) << c.name;
    }
    // Later tests in the same run expect the defaults, so the last row's bindings must not stay.
    sdl_set_key_bindings(KeyBindings{});
}

// A bad name costs only itself: the other names of its list still count, and the warning gives
// both the word and the setting it stands in.
TEST(SdlKeyBindings, EachBadNameIsNamedInOneWarning)
{
    KeyBindings keys;
    keys.given[static_cast<int>(GameKey::left)] = true;
    keys.names[static_cast<int>(GameKey::left)] = "Left, Lfet, J";
    keys.given[static_cast<int>(GameKey::fire)] = true;
    keys.names[static_cast<int>(GameKey::fire)] = "Spcae";
    testing::internal::CaptureStderr();
    sdl_set_key_bindings(keys);
    std::string err = testing::internal::GetCapturedStderr();
    // All of the output is compared, so one warning too many, or the two in another order, fails
    // as well.
    EXPECT_EQ(err,
              "skyrake: warning: 'Lfet' (key.left in the settings) is not a key's name; it is "
              "passed over\n"
              "skyrake: warning: 'Spcae' (key.fire in the settings) is not a key's name; it is "
              "passed over\n");
    EXPECT_EQ(sdl_game_scan_code(SDL_SCANCODE_J), 75) << "the good names count";
    EXPECT_EQ(sdl_game_scan_code(SDL_SCANCODE_LEFT), 75);
    // Fire was given, and its only name was bad. It does not fall back to its defaults but is left
    // without a key, so space gives its own code 57 instead of 29.
    EXPECT_EQ(sdl_game_scan_code(SDL_SCANCODE_SPACE), 57) << "no longer fire";
    sdl_set_key_bindings(KeyBindings{});
}

} // namespace
