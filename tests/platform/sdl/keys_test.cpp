// keys_test.cpp -- SDL's keys: its scan codes are the PC keyboard's usages, each key has an id
// of its own, and the player's lists are read by SDL's names of the keys
#include "platform/backend.h"
#include "platform/core/pc_keys.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The lookups are called directly with SDL scan codes, so no window or event queue is needed. The
// first two tests check the codes themselves, the next reads names into codes, and the last sends
// such names through the bindings to the scan code the game gets. Only that last test sets
// bindings, which outlive the call, so it ends by setting default ones.
TEST(SdlKeys, SdlsScanCodesAreThePcKeyboardsUsages)
{
    struct Case {
        const char* name;
        SDL_Scancode code;
        // The number alone does not tell keys apart: the up arrow and keypad 8 share 72, and both
        // Ctrls share 29, so extended has to be compared too.
        int16_t scan_code;
        bool extended;
    } cases[] = {
        {"up arrow", SDL_SCANCODE_UP, 72, true},
        {"keypad 8", SDL_SCANCODE_KP_8, 72, false},
        {"left ctrl", SDL_SCANCODE_LCTRL, 29, false},
        {"right ctrl", SDL_SCANCODE_RCTRL, 29, true},
        {"letter A", SDL_SCANCODE_A, 30, false},
        {"space", SDL_SCANCODE_SPACE, 57, false},
        {"F12", SDL_SCANCODE_F12, 88, false},
        {"the ISO hash key", SDL_SCANCODE_NONUSHASH, 43, false},
        {"a media key has no PC code", SDL_SCANCODE_AUDIOPLAY, 0, false},
    };
    for (const Case& c : cases) {
        PcKey key = core_pc_key(c.code);
        EXPECT_EQ(key.scan_code, c.scan_code) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
    EXPECT_EQ(SDL_NUM_SCANCODES, KEY_USAGES) << "every SDL key has a usage of the table's range";
}

TEST(SdlKeys, EveryPhysicalKeyHasAnIdOfItsOwn)
{
    std::set<int32_t> ids;
    // The loop starts at SDL_SCANCODE_UNKNOWN, which is 0, and takes in values SDL gives no name,
    // so even those need an id that is not zero.
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        int32_t id = sdl_key_id(static_cast<SDL_Scancode>(i));
        EXPECT_NE(id, 0) << "scancode " << i;
        // insert gives false in second when an earlier scancode already had this id.
        EXPECT_TRUE(ids.insert(id).second) << "scancode " << i;
    }
}

TEST(SdlKeyBindings, KeysAreNamedBySdlsNamesOfThem)
{
    // SDL's names in any case, the table's keys and the keys of no PC code alike.
    const std::pair<const char*, SDL_Scancode> names[] = {
        {"left ctrl", SDL_SCANCODE_LCTRL},  {"SPACE", SDL_SCANCODE_SPACE},
        {"Keypad 8", SDL_SCANCODE_KP_8},    {"Right Shift", SDL_SCANCODE_RSHIFT},
        {"#", SDL_SCANCODE_NONUSHASH},      {"F13", SDL_SCANCODE_F13},
        {"AudioPlay", SDL_SCANCODE_AUDIOPLAY}, {"Foo", SDL_SCANCODE_UNKNOWN},
    };
    // SDL_SCANCODE_UNKNOWN is 0, so "Foo" checks that a name SDL doesn't know reads as 0.
    for (auto [name, code] : names)
        EXPECT_EQ(sdl_usage_named(name), static_cast<int32_t>(code)) << name;
    std::vector<std::string> bad;
    // A bad name is left out of the result and reported in bad, while the good ones keep their
    // order.
    EXPECT_EQ(parse_key_names("F13, AudioPlay, Foo", sdl_usage_named, &bad),
              (std::vector<int32_t>{SDL_SCANCODE_F13, SDL_SCANCODE_AUDIOPLAY}));
    EXPECT_EQ(bad, std::vector<std::string>{"Foo"});
}

TEST(SdlKeyBindings, AKeyOfNoPcCodeCanStandForAGameKey)
{
    KeyBindings keys;
    keys.given[static_cast<int>(GameKey::fire)] = true;
    keys.names[static_cast<int>(GameKey::fire)] = "AudioPlay, F13";
    sdl_set_key_bindings(keys);
    EXPECT_EQ(core_game_scan_code(SDL_SCANCODE_AUDIOPLAY), SCAN_CTRL);
    EXPECT_EQ(core_game_scan_code(SDL_SCANCODE_F13), SCAN_CTRL);
    // The given list replaces fire's default key instead of adding to it, so left Ctrl no longer
    // maps to anything.
    EXPECT_EQ(core_game_scan_code(SDL_SCANCODE_LCTRL), 0) << "Ctrl, not named, is any key";
    EXPECT_EQ(core_game_scan_code(SDL_SCANCODE_W), SCAN_UP) << "the other defaults hold";
    // Without this, tests run later in the same process would find fire still on AudioPlay and
    // F13.
    sdl_set_key_bindings(KeyBindings{});
}

} // namespace
