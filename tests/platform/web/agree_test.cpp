// agree_test.cpp -- each back end's names for the keys against the shared PC keyboard, natively
//
// The page and the window are two back ends over one game and one PC keyboard (the core's table
// by USB HID usage): each keeps only its host's names for the keys, the desktop SDL's scan codes
// and names, the page KeyboardEvent.code. Those lookups must land on the same key of the table.
// Built in the native build beside the SDL back end, from the web back end's own key codes.
// Every name either host gives a key survives the menu, window.conf and the next start.
#include "frontend/options.h"
#include "platform/core/menu.h"
#include "platform/core/pc_keys.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/web/web_backend.h"
#include "tests/common/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------------------------------------
// Every key's name through the menu, window.conf and the next start

std::string conf_path;

void save_to_conf(const KeyBindings& keys, const bool (&changed)[GAME_KEY_COUNT])
{
    save_menu_key_lines(conf_path, keys, changed);
}

struct Host {
    const char* name;
    std::vector<std::string> key_names;  // every name the host gives a key
    KeyUsageNamed usage_named;           // how it reads them in the settings
};

std::vector<Host> hosts()
{
    Host desktop{"SDL", {}, sdl_usage_named}, page{"the page", {}, web_usage_named};
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
        if (!name.empty())
            desktop.key_names.push_back(name);
    }
    for (int row = 0; row < web_key_rows(); ++row)
        if (web_key_name(row)[0] != '\0')
            page.key_names.push_back(web_key_name(row));
    return {desktop, page};
}

TEST(KeyNamesKept, EveryKeyAHostNamesIsBoundInTheMenuAndKeptForTheNextStart)
{
    TempDir dir;
    conf_path = dir.file("window.conf");
    for (const Host& host : hosts()) {
        ASSERT_GT(host.key_names.size(), 90u) << host.name;
        bool comma = false, hash = false;
        for (const std::string& name : host.key_names) {
            comma = comma || name.find(',') != std::string::npos;
            hash = hash || name.find('#') != std::string::npos;
            // Escape and Backspace are the menu's own, there: they are bound in the file alone.
            if (name == "Escape" || name == "Backspace")
                continue;
            std::filesystem::remove(conf_path);
            menu_reset();
            menu_set_keys(KeyBindings{}, save_to_conf);
            // Esc, Down to Controls, Enter, Enter on Up, then the key.
            for (const char* key : {"Escape", "Down", "Return", "Return"})
                ASSERT_TRUE(core_menu_key(key, true, false)) << key;
            ASSERT_EQ(menu_state().binding, 0) << host.name << ": " << name;
            core_menu_key(name.c_str(), true, false);
            ASSERT_EQ(menu_state().binding, -1) << host.name << ": " << name;

            WindowLook look;
            KeyBindings keys;
            EXPECT_FALSE(load_window_conf(conf_path, &look, &keys).passed_over) << name;
            const int up = static_cast<int>(GameKey::up);
            EXPECT_TRUE(keys.given[up]) << host.name << ": " << name;
            const std::vector<std::string> names = key_list_names(keys.names[up]);
            EXPECT_FALSE(names.empty() || names.back() != name)
                << host.name << ": '" << name << "' read back from 'up=" << keys.names[up] << "'";
            std::vector<std::string> bad;
            const std::vector<int32_t> usages =
                parse_key_names(keys.names[up], host.usage_named, &bad);
            EXPECT_TRUE(bad.empty()) << host.name << ": '" << name << "' in " << keys.names[up];
            EXPECT_FALSE(usages.empty() || usages.back() != host.usage_named(name))
                << host.name << ": '" << name << "'";
        }
        if (std::string(host.name) == "SDL") {
            EXPECT_TRUE(comma && hash) << "the names of the test include ',' and '#'";
        }

        // All of them in one list, through the settings' writer and reader.
        KeyBindings all;
        const int fire = static_cast<int>(GameKey::fire);
        all.given[fire] = true;
        all.names[fire] = key_list_text(host.key_names);
        std::filesystem::remove(conf_path);
        ASSERT_TRUE(save_window_conf_lines(conf_path, KEYS_SECTION, key_settings(all)));
        WindowLook look;
        KeyBindings back;
        load_window_conf(conf_path, &look, &back);
        EXPECT_EQ(key_list_names(back.names[fire]), host.key_names) << host.name;
    }
    menu_reset();
}

} // namespace
