// agree_test.cpp -- each back end's names for the keys against the shared PC keyboard, natively
//
// The page and the window are two back ends over one game and one PC keyboard (the core's table
// by USB HID usage): each keeps only its host's names for the keys, the desktop SDL's scan codes
// and names, the page KeyboardEvent.code. Those lookups must land on the same key of the table.
// Built in the native build beside the SDL back end, from the web back end's own key codes.
#include "platform/core/pc_keys.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/web/web_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

TEST(BackEndsAgree, SdlNamesEveryKeyOfTheTableByItsUsageAndName)
{
    // SDL's scan code of each key is its usage, and SDL's name for it is the table's: the name
    // the settings give it finds the same key on either back end.
    for (int row = 0; row < core_key_rows(); ++row) {
        const int32_t usage = core_key_row_usage(row);
        const std::string name = core_key_name(usage);
        EXPECT_EQ(name, SDL_GetScancodeName(static_cast<SDL_Scancode>(usage))) << usage;
        if (!name.empty()) {
            EXPECT_EQ(sdl_usage_named(name), usage) << name;
        }
    }
}

TEST(BackEndsAgree, ThePageHasACodeForEveryKeyOfTheTable)
{
    // Every code of the page is a key of the table, and every key of the table has a code; the
    // ISO keyboard's key beside Enter is the backslash's to a browser ("Backslash").
    std::set<int32_t> reached;
    for (int row = 0; row < web_key_rows(); ++row) {
        const char* code = web_key_code(row);
        const int32_t usage = web_key_usage(code);
        EXPECT_NE(core_pc_key(usage).scan_code, 0) << code << " is no key of the table";
        reached.insert(usage);
    }
    for (int row = 0; row < core_key_rows(); ++row) {
        const int32_t usage = core_key_row_usage(row);
        if (usage == SDL_SCANCODE_NONUSHASH)
            continue;
        EXPECT_EQ(reached.count(usage), 1u)
            << "the page has no code for '" << core_key_name(usage) << "' (" << usage << ")";
    }
}

TEST(BackEndsAgree, ThePagesCodesAreTheDesktopsKeys)
{
    // A few codes of every kind against SDL's scan code of the same key.
    struct Case {
        const char* code;
        SDL_Scancode sdl;
    } cases[] = {
        {"KeyA", SDL_SCANCODE_A},          {"KeyZ", SDL_SCANCODE_Z},
        {"Digit1", SDL_SCANCODE_1},        {"Digit0", SDL_SCANCODE_0},
        {"Enter", SDL_SCANCODE_RETURN},    {"Backslash", SDL_SCANCODE_BACKSLASH},
        {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
        {"F12", SDL_SCANCODE_F12},         {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
        {"Numpad8", SDL_SCANCODE_KP_8},    {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
        {"ArrowUp", SDL_SCANCODE_UP},      {"ArrowRight", SDL_SCANCODE_RIGHT},
        {"ControlLeft", SDL_SCANCODE_LCTRL}, {"ControlRight", SDL_SCANCODE_RCTRL},
        {"AltRight", SDL_SCANCODE_RALT},   {"MetaLeft", SDL_SCANCODE_LGUI},
        {"OSRight", SDL_SCANCODE_RGUI},    {"ContextMenu", SDL_SCANCODE_APPLICATION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web_key_usage(c.code), static_cast<int32_t>(c.sdl)) << c.code;
}

TEST(BackEndsAgree, ThePageReadsTheSettingsNamesAsTheDesktopDoes)
{
    // Each name the page can tell is the same key on the desktop; the one it cannot (the ISO
    // hash key, which it takes for the backslash) is no key's name there.
    for (int row = 0; row < core_key_rows(); ++row) {
        const int32_t usage = core_key_row_usage(row);
        const std::string name = core_key_name(usage);
        if (name.empty())
            continue;
        const int32_t page = web_usage_named(name);
        EXPECT_EQ(page, usage == SDL_SCANCODE_NONUSHASH ? 0 : sdl_usage_named(name)) << name;
    }
}

} // namespace
