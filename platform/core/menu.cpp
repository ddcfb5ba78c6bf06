// menu.cpp -- the menu's pages and items, the keys it takes, and the pause it holds the game in
//
// Notes:
// - The game is held at three places, each between two steps of the game's own: when the
//   game's loop looks at its queue (PeekMessage, once the back end has collected its events),
//   after every present (the intro draws 211 frames without looking at the queue) and between
//   the ticks of the tick wait (the opening picture). No hook of the tools sees a held game:
//   it presents nothing and looks at nothing, so ticks, presents and recordings count the same.
// - The game's clock stands still while it is held: the real clock's count goes on, and the
//   ticks it made meanwhile are taken off every later reading. The virtual clock advances only
//   at presents, and a held game presents nothing.
// - Esc is the menu's key and no longer reaches the game as a key (the original counted it as
//   any key). Every other key does, as before, while the menu is closed.
#include "platform/core/menu.h"

#include "platform/core/pc_keys.h"
#include "platform/core/watch.h"

#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/platform.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

namespace {

MenuState menu;
uint32_t version = 1;

KeyBindings keys;
MenuKeysSaver keys_saver = nullptr;
MenuPadSaver pad_saver = nullptr;

bool card_wanted = false;            // the card is to be shown (it is until it ends)
bool card_started = false;           // it was drawn: its time runs from card_start
uint32_t card_start = 0;
bool card_of_viewer = false;         // the viewer's keys on it (menu_card_of_viewer)

bool holding = false;
uint32_t held_since = 0;             // the back end's count when the hold began
uint32_t paused_ticks = 0;           // ticks the game was held, all told

void changed()
{
    ++version;
}

int items_of(MenuPage page)
{
    switch (page) {
    case MenuPage::main:
        return MAIN_ITEMS;
    case MenuPage::controls:
        return CONTROLS_ITEMS;
    case MenuPage::display:
        return DISPLAY_ITEMS;
    case MenuPage::screenshots:
        return SCREENSHOTS_ITEMS;
    }
    return 1;
}

void open_menu()
{
    menu = MenuState{};
    menu.open = true;
    card_wanted = false;
    watch_let_go();                      // the menu takes no key going up
    changed();
}

void close_menu()
{
    menu = MenuState{};
    changed();
}

void go_to(MenuPage page, int item)
{
    menu.page = page;
    menu.item = item;
    menu.binding = -1;
    menu.pad_binding = -1;
    changed();
}

// Back one page; from the first one, out of the menu.
void go_back()
{
    switch (menu.page) {
    case MenuPage::main:
        close_menu();
        return;
    case MenuPage::controls:
        go_to(MenuPage::main, MAIN_CONTROLS);
        return;
    case MenuPage::display:
        go_to(MenuPage::main, MAIN_DISPLAY);
        return;
    case MenuPage::screenshots:
        go_to(MenuPage::main, MAIN_SCREENSHOTS);
        return;
    }
}

// --- the keys' lists ---------------------------------------------------------------------------

std::string list_now(int game_key)
{
    return keys.given[game_key] ? keys.names[game_key] : DEFAULT_KEY_NAMES[game_key];
}

void keys_changed(const bool (&touched)[GAME_KEY_COUNT])
{
    backend_set_keys(keys);
    if (keys_saver != nullptr)
        keys_saver(keys, touched);
    changed();
}

// The key named joins game_key's list and leaves any other's (a key does one thing).
void add_key(int game_key, const std::string& name)
{
    bool touched[GAME_KEY_COUNT] = {};
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        std::vector<std::string> names = key_list_names(list_now(k));
        bool had = false;
        for (size_t i = 0; i < names.size();) {
            if (strcasecmp(names[i].c_str(), name.c_str()) == 0) {
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
                had = true;
            } else {
                ++i;
            }
        }
        if (k == game_key)
            names.push_back(name);
        if (had || k == game_key) {
            keys.given[k] = true;
            keys.names[k] = key_list_text(names);
            touched[k] = true;
        }
    }
    keys_changed(touched);
}

void clear_keys(int game_key)
{
    keys.given[game_key] = true;
    keys.names[game_key].clear();
    bool touched[GAME_KEY_COUNT] = {};
    touched[game_key] = true;
    keys_changed(touched);
}

void default_keys()
{
    keys = KeyBindings{};
    bool touched[GAME_KEY_COUNT];
    for (bool& t : touched)
        t = true;
    bool pad_touched[PAD_ROLE_COUNT];
    for (bool& t : pad_touched)
        t = true;
    if (pad_saver != nullptr)
        pad_saver(keys, pad_touched);
    keys_changed(touched);
}

// --- the pad's buttons -------------------------------------------------------------------------

std::string pad_list_now(int role)
{
    return keys.pad_given[role] ? keys.pad_names[role] : DEFAULT_PAD_NAMES[role];
}

bool remove_name(std::vector<std::string>* names, const std::string& name)
{
    bool had = false;
    for (size_t i = 0; i < names->size();) {
        if (strcasecmp((*names)[i].c_str(), name.c_str()) == 0) {
            names->erase(names->begin() + static_cast<std::ptrdiff_t>(i));
            had = true;
        } else {
            ++i;
        }
    }
    return had;
}

// A button pressed for role: off its list when on it, else onto it and off the other's. The
// menu's last button never goes: without it the pad could not open the menu again.
void pad_button_chosen(int role, const std::string& name)
{
    constexpr int menu_role = static_cast<int>(PadRole::menu);
    std::vector<std::string> lists[PAD_ROLE_COUNT];
    for (int r = 0; r < PAD_ROLE_COUNT; ++r)
        lists[r] = key_list_names(pad_list_now(r));
    bool touched[PAD_ROLE_COUNT] = {};
    for (int r = 0; r < PAD_ROLE_COUNT; ++r) {
        std::vector<std::string> left = lists[r];
        if (remove_name(&left, name)) {
            if (r == menu_role && left.empty()) {
                changed();               // nothing changes
                return;
            }
            lists[r] = left;
            touched[r] = true;
            if (r == role) {
                role = -1;               // it was on the list: it only leaves it
                break;
            }
        }
    }
    if (role >= 0) {
        lists[role].push_back(name);
        touched[role] = true;
    }
    for (int r = 0; r < PAD_ROLE_COUNT; ++r)
        if (touched[r]) {
            keys.pad_given[r] = true;
            keys.pad_names[r] = key_list_text(lists[r]);
        }
    if (pad_saver != nullptr)
        pad_saver(keys, touched);
    backend_set_keys(keys);
    changed();
}

// --- the Display page --------------------------------------------------------------------------

ScaleMode scale_after(ScaleMode mode, int step)
{
    constexpr ScaleMode order[] = {ScaleMode::stretch, ScaleMode::aspect, ScaleMode::integer,
                                   ScaleMode::sharp};
    constexpr int count = sizeof order / sizeof order[0];
    int at = 0;
    for (int i = 0; i < count; ++i)
        if (order[i] == mode)
            at = i;
    return order[((at + step) % count + count) % count];
}

void change_display(int item, int step)
{
    WindowLook look = backend_window_look();
    switch (item) {
    case DISPLAY_FULLSCREEN:
        look.fullscreen = !look.fullscreen;
        break;
    case DISPLAY_SCALE:
        look.scale = scale_after(look.scale, step);
        break;
    case DISPLAY_PAUSE_UNFOCUSED:
        look.pause_unfocused = !look.pause_unfocused;
        break;
    default:
        return;
    }
    backend_set_window_look(look);
    changed();
}

// --- choosing ----------------------------------------------------------------------------------

void choose()
{
    const int item = menu.item;
    switch (menu.page) {
    case MenuPage::main:
        if (item == MAIN_RESUME)
            close_menu();
        else if (item == MAIN_PLAY_AGAIN && core_watching()) {
            close_menu();
            watch_play_again();
        } else if (item == MAIN_CONTROLS)
            go_to(MenuPage::controls, 0);
        else if (item == MAIN_DISPLAY)
            go_to(MenuPage::display, 0);
        else if (item == MAIN_SCREENSHOTS)
            go_to(MenuPage::screenshots, SCREENSHOTS_BACK);
        else if (item == MAIN_QUIT) {
            // As the window's close button: the game's own procedure ends it, status 0.
            close_menu();
            core_post(WM_CLOSE, 0, 0);
        }
        return;
    case MenuPage::controls:
        if (item < GAME_KEY_COUNT) {
            menu.binding = item;
            changed();
        } else if (item == CONTROLS_PAD_FIRE || item == CONTROLS_PAD_MENU) {
            menu.pad_binding = item - CONTROLS_PAD_FIRE;
            changed();
        } else if (item == CONTROLS_DEFAULTS) {
            default_keys();
        } else {
            go_back();
        }
        return;
    case MenuPage::display:
        if (item == DISPLAY_BACK)
            go_back();
        else
            change_display(item, 1);
        return;
    case MenuPage::screenshots:
        go_back();
        return;
    }
}

void move(int step)
{
    const int count = items_of(menu.page);
    menu.item = ((menu.item + step) % count + count) % count;
    changed();
}

// What a key or button does while the menu is open and no key is awaited.
void act(MenuKey role)
{
    switch (role) {
    case MenuKey::up:
        move(-1);
        break;
    case MenuKey::down:
        move(1);
        break;
    case MenuKey::left:
    case MenuKey::right:
        if (menu.page == MenuPage::display && menu.item != DISPLAY_BACK)
            change_display(menu.item, role == MenuKey::left ? -1 : 1);
        break;
    case MenuKey::choose:
        choose();
        break;
    case MenuKey::back:
    case MenuKey::escape:
        go_back();
        break;
    case MenuKey::start:
        close_menu();
        break;
    case MenuKey::rewind:
    case MenuKey::none:
        break;
    }
}

// The menu's own keys by their names: the arrows and W S A D move, Enter and Space choose, Esc
// and Backspace go back.
MenuKey role_of_name(const char* name)
{
    struct Named {
        const char* name;
        MenuKey role;
    };
    static const Named named[] = {
        {"Up", MenuKey::up},         {"W", MenuKey::up},           {"Keypad 8", MenuKey::up},
        {"Down", MenuKey::down},     {"S", MenuKey::down},         {"Keypad 2", MenuKey::down},
        {"Left", MenuKey::left},     {"A", MenuKey::left},         {"Keypad 4", MenuKey::left},
        {"Right", MenuKey::right},   {"D", MenuKey::right},        {"Keypad 6", MenuKey::right},
        {"Return", MenuKey::choose}, {"Keypad Enter", MenuKey::choose},
        {"Space", MenuKey::choose},  {"Escape", MenuKey::escape},
        {"Backspace", MenuKey::back}};
    for (const Named& n : named)
        if (strcasecmp(n.name, name) == 0)
            return n.role;
    return MenuKey::none;
}

// A key or button went down while the card is shown: it ends the card.
void end_card()
{
    if (card_wanted) {
        card_wanted = false;
        changed();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// menu.h

void menu_set_keys(const KeyBindings& given, MenuKeysSaver save, MenuPadSaver save_pad)
{
    keys = given;
    keys_saver = save;
    pad_saver = save_pad;
}

bool menu_waits_for_pad_button()
{
    return menu.open && menu.pad_binding >= 0;
}

void menu_pad_button_chosen(const char* name)
{
    if (!menu_waits_for_pad_button())
        return;
    const int role = menu.pad_binding;
    menu.pad_binding = -1;
    if (name == nullptr || *name == '\0') {
        changed();
        return;
    }
    pad_button_chosen(role, name);
}

void menu_use_keys(const KeyBindings& given)
{
    keys = given;
}

KeyBindings menu_keys()
{
    return keys;
}

void menu_show_first_card()
{
    card_wanted = true;
    card_started = false;
    card_of_viewer = false;
    changed();
}

bool menu_first_card_shown()
{
    return card_wanted;
}

void menu_card_of_viewer()
{
    card_of_viewer = true;
    changed();
}

bool menu_first_card_is_viewers()
{
    return card_of_viewer;
}

MenuState menu_state()
{
    return menu;
}

uint32_t menu_paused_ticks()
{
    return paused_ticks;
}

std::string menu_item_text(int item)
{
    switch (menu.page) {
    case MenuPage::main: {
        static const char* const names[MAIN_ITEMS] = {"Resume", "Controls", "Display",
                                                      "Screenshots", "Quit"};
        if (item == MAIN_PLAY_AGAIN && core_watching())
            return "Play again";
        return item >= 0 && item < MAIN_ITEMS ? names[item] : "";
    }
    case MenuPage::controls: {
        static const char* const names[GAME_KEY_COUNT] = {"Up", "Down", "Left", "Right", "Fire"};
        if (item >= 0 && item < GAME_KEY_COUNT) {
            std::string list = key_list_text(key_list_names(list_now(item)));
            return std::string(names[item]) + ": " + (list.empty() ? "(no key)" : list);
        }
        if (item == CONTROLS_PAD_FIRE || item == CONTROLS_PAD_MENU) {
            static const char* const pad[PAD_ROLE_COUNT] = {"Pad fire", "Pad menu"};
            const int role = item - CONTROLS_PAD_FIRE;
            std::string list = key_list_text(key_list_names(pad_list_now(role)));
            return std::string(pad[role]) + ": " + (list.empty() ? "(no button)" : list);
        }
        return item == CONTROLS_DEFAULTS ? "Defaults" : item == CONTROLS_BACK ? "Back" : "";
    }
    case MenuPage::display: {
        const WindowLook look = backend_window_look();
        static const char* const scales[] = {"stretch", "aspect", "integer", "sharp"};
        const size_t scale = static_cast<size_t>(look.scale);
        switch (item) {
        case DISPLAY_FULLSCREEN:
            return std::string("Fullscreen: ") + (look.fullscreen ? "on" : "off");
        case DISPLAY_SCALE:
            return std::string("Scaling: ") + (scale < 4 ? scales[scale] : "?");
        case DISPLAY_PAUSE_UNFOCUSED:
            return std::string("Pause when unfocused: ") + (look.pause_unfocused ? "on" : "off");
        case DISPLAY_BACK:
            return "Back";
        default:
            return "";
        }
    }
    case MenuPage::screenshots:
        return item == SCREENSHOTS_BACK ? "Back" : "";
    }
    return "";
}

void menu_reset()
{
    menu = MenuState{};
    version = 1;
    keys = KeyBindings{};
    keys_saver = nullptr;
    pad_saver = nullptr;
    card_wanted = card_started = card_of_viewer = false;
    card_start = 0;
    holding = false;
    held_since = 0;
    paused_ticks = 0;
    menu_layout_reset();
    watch_reset();
}

// ---------------------------------------------------------------------------------------------
// backend.h: what back ends hand the menu

bool core_menu_key(const char* name, bool down, bool repeat)
{
    const std::string key = name != nullptr ? name : "";
    if (!menu.open) {
        if (down && !repeat) {
            end_card();
            if (role_of_name(key.c_str()) == MenuKey::escape) {
                open_menu();
                return true;
            }
        }
        // Every other key is the game's, as before; a recording watched takes them all.
        return core_watching() && watch_key(key.c_str(), down, repeat);
    }
    if (!down)
        return false;                    // let go: the game may hear of it (it heard it go down)
    const MenuKey role = role_of_name(key.c_str());
    // A held key repeats: only moving repeats, never choosing, going back or binding.
    if (repeat && (menu.binding >= 0 || menu.pad_binding >= 0 || (role != MenuKey::up && role != MenuKey::down)))
        return true;
    if (menu.pad_binding >= 0) {
        if (role == MenuKey::escape || role == MenuKey::back) {
            menu.pad_binding = -1;
            changed();
        }
        return true;
    }
    if (menu.binding >= 0) {
        const int game_key = menu.binding;
        menu.binding = -1;
        if (role == MenuKey::escape)
            changed();                   // nothing changes
        else if (role == MenuKey::back)
            clear_keys(game_key);
        else if (!key.empty())
            add_key(game_key, key);
        else
            changed();
        return true;
    }
    act(role);
    return true;
}

bool core_menu_button(MenuKey role, bool down)
{
    if (!menu.open) {
        if (down) {
            end_card();
            if (role == MenuKey::start) {
                open_menu();
                return true;
            }
        }
        return core_watching() && watch_button(role, down);
    }
    if (!down)
        return false;
    if (menu.binding >= 0) {
        // Buttons are not the keyboard's keys: B gives up waiting, the others wait on.
        if (role == MenuKey::back || role == MenuKey::start) {
            menu.binding = -1;
            changed();
        }
        return true;
    }
    act(role);
    return true;
}

bool core_menu_pointer(int32_t x, int32_t y, bool click, bool held)
{
    if (!menu.open) {
        if (click)
            end_card();
        return core_watching() && watch_pointer(x, y, click, held);
    }
    const int item = menu_item_at(x, y);
    if (item < 0)
        return true;
    if (item != menu.item) {
        menu.item = item;
        changed();
    }
    if (click && menu.binding < 0)
        choose();
    return true;
}

uint32_t core_overlay_version()
{
    // The card ends by itself: the version says so once its time is up.
    if (card_wanted && card_started && backend_clock() - card_start >= FIRST_CARD_TICKS)
        end_card();
    // Both only ever go up: their sum changes whenever either does.
    return version + watch_bar_version();
}

bool core_overlay_shown()
{
    return menu.open || card_wanted || watch_bar_shown();
}

// ---------------------------------------------------------------------------------------------
// core.h: the pause

void menu_card_drawn()
{
    if (card_wanted && !card_started) {
        card_started = true;
        card_start = backend_clock();
    }
}

void core_hold_while_paused()
{
    if (!menu.open || holding)
        return;
    holding = true;
    held_since = backend_clock();
    core_hold_key_reports(true);
    while (menu.open)
        backend_paused_frame();
    core_hold_key_reports(false);
    paused_ticks += backend_clock() - held_since;
    holding = false;
}

uint32_t menu_game_clock(uint32_t count)
{
    return (holding ? held_since : count) - paused_ticks;
}

void menu_window_message(UINT message)
{
    if (message == WM_CLOSE && menu.open)
        close_menu();                    // the close button works in the menu as out of it
    else if (message == WM_KILLFOCUS && !menu.open && backend_window_look().pause_unfocused)
        open_menu();
    if (message == WM_KILLFOCUS)
        watch_let_go();
}
