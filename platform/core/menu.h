// menu.h -- the menu over the game: its pages, the pause it holds, the first start's card
//
// The original had no menu, no pause and no way to change a key. Esc opens ours over the picture
// of the window (never in the game's surface); while it is open the game is held where it
// stopped: no tick runs, no frame of the intro is drawn, the game's clock stands still and no
// key reaches the game. The game's course is the same with pauses as without them: the game
// simply does not run meanwhile.
//
// One implementation for every back end: a back end hands the menu its keys, buttons and
// pointer (platform/backend.h, core_menu_*), draws the overlay over its picture
// (core_draw_overlay) and runs backend_paused_frame while the game is held.
#pragma once

#include "platform/backend.h"

#include <cstdint>
#include <string>

// --- constants --------------------------------------------------------------------------------
// The first start's card stays this many ticks of the back end's clock (18.2 a second): 5 s.
constexpr uint32_t FIRST_CARD_TICKS = 91;

// --- types ------------------------------------------------------------------------------------
enum class MenuPage : uint8_t { main, controls, display, screenshots };

// The items of each page, in the order they are listed.
// A recording watched (platform/core/watch.h) has "Play again" in the place of Controls.
enum MainItem : int { MAIN_RESUME, MAIN_CONTROLS, MAIN_DISPLAY, MAIN_SCREENSHOTS, MAIN_QUIT,
                      MAIN_ITEMS, MAIN_PLAY_AGAIN = MAIN_CONTROLS };
// Controls: the five game keys (GameKey's order), the pad's fire and menu buttons (PadRole's
// order), then these.
enum ControlsItem : int { CONTROLS_PAD_FIRE = GAME_KEY_COUNT, CONTROLS_PAD_MENU,
                          CONTROLS_DEFAULTS, CONTROLS_BACK, CONTROLS_ITEMS };
enum DisplayItem : int { DISPLAY_FULLSCREEN, DISPLAY_SCALE, DISPLAY_PAUSE_UNFOCUSED, DISPLAY_BACK,
                         DISPLAY_ITEMS };
enum ScreenshotsItem : int { SCREENSHOTS_BACK, SCREENSHOTS_ITEMS };

struct MenuState {
    bool open = false;
    MenuPage page = MenuPage::main;
    int item = 0;                     // the item chosen on the page
    int binding = -1;                 // the game key waiting for a key to add, else -1
    int pad_binding = -1;             // the pad's role (PadRole) waiting for a button, else -1
};

// What the program does with the keys the player chose (saves them); called at each change,
// with the game keys whose lists it changed (a key added to one list leaves any other it was
// on; Defaults changes all five).
using MenuKeysSaver = void (*)(const KeyBindings& keys, const bool (&changed)[GAME_KEY_COUNT]);
// The same for the pad's buttons, with the roles whose lists it changed.
using MenuPadSaver = void (*)(const KeyBindings& keys, const bool (&changed)[PAD_ROLE_COUNT]);

// --- public routines: the program -------------------------------------------------------------
// The player's keys as the game starts, and where a change of them goes (nullptr: nowhere).
void menu_set_keys(const KeyBindings& keys, MenuKeysSaver save, MenuPadSaver save_pad = nullptr);
// Keys that a back end keeps itself (the page's storage) take the place of the program's; the
// saver stays.
void menu_use_keys(const KeyBindings& keys);
// The keys as the player has them now.
KeyBindings menu_keys();
// Shows the first start's card over the picture until a key, a button or FIRST_CARD_TICKS.
void menu_show_first_card();
bool menu_first_card_shown();
// A recording is watched: the card, if it is shown, lists the viewer's keys instead of the
// game's, in a strip along the bottom of the undarkened picture (over the bar's place, and above
// the bar while it is up), so that it hides no more of the game than the bar.
void menu_card_of_viewer();
bool menu_first_card_is_viewers();

// --- public routines: the pads (pads.cpp) -------------------------------------------------------
// The Controls page waits for a pad button to choose for one of the pad's roles.
bool menu_waits_for_pad_button();
// A pad button (pad_button_name) was pressed while it waits: one not on the role's list joins it
// (and leaves the other role's); one on it leaves it, but for the menu's last, which stays, so
// that the pad can always open the menu.
void menu_pad_button_chosen(const char* name);

// --- public routines: looking at it (tests, back ends) ----------------------------------------
MenuState menu_state();
// The items' texts of the page shown now, for a test or a reader of the screen.
std::string menu_item_text(int item);
// How many ticks of the back end's clock the game has been held in all (real-time clock only).
uint32_t menu_paused_ticks();

// What the overlay shows now, as text: its lines, one a line, the chosen item marked "> "
// (for a reader of the screen); "" when nothing is shown.
std::string menu_overlay_text();

// The row of the page that a point of the canvas last drawn falls on: its item, or -1.
int menu_item_at(int32_t x, int32_t y);

// Forgets the menu, the card, the keys and the pause (part of core_reset).
void menu_reset();
