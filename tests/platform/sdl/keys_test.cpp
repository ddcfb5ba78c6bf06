// keys_test.cpp -- the SDL back end's key table: every physical key's PC scan code and id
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
        EXPECT_TRUE(ids.insert(id).second) << "scancode " << i;
        PcKey key = sdl_pc_key(code);
        if (key.scan_code == 0)
            continue;
        EXPECT_LT(key.scan_code, 128) << "scancode " << i;
        EXPECT_NE(key.virtual_key, 0) << "scancode " << i;
        if (!places.insert({key.scan_code, key.extended}).second) {
            ++shared;
            EXPECT_EQ(key.scan_code, 43) << "scancode " << i;
        }
    }
    EXPECT_EQ(shared, 1);
}

} // namespace
