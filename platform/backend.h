// backend.h -- what a back end gives the shared platform code, and what it may call back
//
// platform/core implements platform.h once. Each back end (platform/sdl, platform/headless)
// implements the backend_* routines below and nothing else of the seam; CMake links exactly one.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One finished frame for the back end to show: the presented rectangle of the current surface
// as palette indices, the surface's colours at the moment of the present, and the client-area
// rectangle it is stretched over (client coordinates, inclusive; empty when the window is
// minimised).
struct PresentFrame {
    const uint8_t* indices;          // top-left pixel of the presented rectangle
    int32_t stride;                  // bytes from one surface row to the next
    int16_t width, height;           // size of the presented rectangle
    const PALETTEENTRY* colours;     // 256 entries
    int16_t client_minx, client_maxx, client_miny, client_maxy;
};

// ---------------------------------------------------------------------------------------------
// The window's look: what the player can change about the window, and keep between runs
//
// The original only ever stretched the view over the whole client area of an ordinary window.
// A modern port also offers borderless desktop fullscreen and two scalings that keep the
// picture's shape; none of them changes what the game draws or how it plays. The program's
// front end reads and remembers it; a back end that shows a window applies it.

enum class ScaleMode : uint8_t {
    stretch,       // each axis on its own over the whole client area (the original)
    aspect,        // the largest 4:3 rectangle, centred, black bars around it
    integer,       // the largest whole multiple of the view, centred, black bars around it
    sharp,         // aspect's rectangle, the view enlarged a whole number of times (nearest)
                   // and then filtered linearly to it: no uneven columns, edges kept sharp
};

struct WindowLook {
    int32_t width = 0, height = 0;   // the window's size when not fullscreen; 0: the game's own
    bool fullscreen = false;         // borderless desktop fullscreen
    ScaleMode scale = ScaleMode::stretch;
    bool pause_unfocused = false;    // the menu opens (the game pauses) when the focus goes
};

// ---------------------------------------------------------------------------------------------
// The game's keys: which keys of the keyboard do what the arrows and Ctrl do
//
// The game asks for the arrow keys' and Ctrl's scan codes only. A back end that reads a keyboard
// lets the player name the keys that stand for each of them (in the settings file); every other
// key is "any key" to the game, as before. Keys are named by the names SDL gives to the physical
// keys ("Up", "W", "Left Ctrl", "Space", "Keypad 8"), in any case, so W A S D stay where they
// are on any layout.

enum class GameKey : uint8_t { up, down, left, right, fire };
constexpr int GAME_KEY_COUNT = 5;

// The settings file's word for each game key, in GameKey's order.
constexpr const char* GAME_KEY_WORDS[GAME_KEY_COUNT] = {"up", "down", "left", "right", "fire"};
// The keys of each by default, a list separated by commas: the arrows and W A S D steer (and
// the keypad's arrows, which share the arrows' codes on a PC keyboard), either Ctrl and Space
// fire.
constexpr const char* DEFAULT_KEY_NAMES[GAME_KEY_COUNT] = {
    "Up, W, Keypad 8", "Down, S, Keypad 2", "Left, A, Keypad 4", "Right, D, Keypad 6",
    "Left Ctrl, Right Ctrl, Space"};

// The pad's buttons the player chooses: those that fire, and those that open the menu (and
// close it). The d-pad and the left stick steer, and in the menu the d-pad and the stick move,
// A chooses and B goes back, whatever is chosen here.
enum class PadRole : uint8_t { fire, menu };
constexpr int PAD_ROLE_COUNT = 2;
// The settings file's word for each, in PadRole's order ([pad] fire=..., menu=...).
constexpr const char* PAD_ROLE_WORDS[PAD_ROLE_COUNT] = {"fire", "menu"};
// The buttons of each by default, by their names on an Xbox pad (pad_button_named, pads.h).
constexpr const char* DEFAULT_PAD_NAMES[PAD_ROLE_COUNT] = {"A, RT", "Start"};

struct KeyBindings {
    bool given[GAME_KEY_COUNT] = {};    // the player named this game key's keys
    std::string names[GAME_KEY_COUNT];  // the list as given (key_list_names, pc_keys.h)
    bool pad_given[PAD_ROLE_COUNT] = {};   // the same for the pad's buttons
    std::string pad_names[PAD_ROLE_COUNT];
};

// What the program tells the back end before the game starts.
struct BackendStart {
    const char* app_id = "";         // the desktop entry's name: the window's class or app id
    const char* app_name = "";       // the program's name as the desktop shows it
    WindowLook look;                 // how the window opens
    bool fullscreen_chosen = true;   // the player said whether it opens fullscreen (settings or
                                     // options); if not, a back end may choose for its screen
    bool scale_chosen = true;        // the same for the scaling
    KeyBindings keys;                // the player's own keys for the game's five
    // The settings' own writer and reader of the game keys' lines, for a back end that keeps
    // the keys itself (the page, in its storage), so that they are kept in one form wherever
    // they are kept; null where the program gives none.
    std::string (*keys_text)(const KeyBindings& keys) = nullptr;
    bool (*keys_from_text)(const std::string& text, KeyBindings* keys) = nullptr;
    std::string note;                // a line for the window to show for a while once it
                                     // opens (a settings file passed over), or none
    const uint8_t* icon_png = nullptr; // the window's icon as a PNG file's bytes, or none
    size_t icon_png_size = 0;
};

// ---------------------------------------------------------------------------------------------
// Implemented by each back end

// Opens the display before the game starts; false after naming the failure in one line on
// standard error.
bool backend_start(const BackendStart& start);
// How the window looks now, or how it last looked once it is gone (for the settings file).
WindowLook backend_window_look();
// The folder where this system keeps a user's settings for the program named app_name, ending
// in a separator and made when missing; "" where the program's own rule holds (the XDG
// directories on Unix desktops; a back end without a window keeps no settings).
std::string backend_settings_dir(const char* app_name);

// Opens the main window with this title and client size; false when it cannot.
bool backend_create_window(const char* title, int16_t client_width, int16_t client_height);
// Shows it. Reports the client size it got and whether it has the keyboard focus.
void backend_show_window(int16_t show_command, int16_t* client_width, int16_t* client_height,
                         bool* focused);
void backend_destroy_window();
// Collects what happened since the last call and hands it to the core (core_* below).
void backend_pump_events();
// Shows a frame. The SDL back end also paces here (fixed deadlines, 60 a second).
void backend_present(const PresentFrame& frame);
uint32_t backend_clock();                    // 18.2 Hz tick count
void backend_tick_wait(int16_t n);           // returns after n changes of the count
void backend_message_box(const char* text, const char* caption, UINT type);
void backend_shutdown();                     // lets go of the display before the process ends

// The menu (platform/core/menu.h). While the game is held: collects events, draws the last
// frame again with the overlay over it when core_overlay_version changed, and waits about a
// frame; the core calls it until the menu closes.
void backend_paused_frame();
// The player's keys for the game's five changed (the menu's Controls page): from now on.
void backend_set_keys(const KeyBindings& keys);
// Fullscreen, scaling and the pause on losing the focus, as the menu's Display page sets them,
// at once; the window's size stays as it is.
void backend_set_window_look(const WindowLook& look);
// A line for the player to read, shown for a while (a window's note, a page's status line):
// what the program has to say while the game plays; nothing where nobody looks.
void backend_show_note(const std::string& text);
// Where F12 saves its pictures, for the menu to show; "" where it saves none.
std::string backend_screenshot_dir();
// What the menu's Screenshots page says instead, a line each, where F12's pictures go elsewhere
// than into a folder (the page: the browser's downloads); the last line is the place. None: the
// folder above is what it says.
std::vector<std::string> backend_screenshot_lines();

// ---------------------------------------------------------------------------------------------
// Implemented by the core, called by back ends

// Queues a message for the main window (resizes, focus changes, closing, keys, buttons); false
// when there is no window, or no room: a flood of keys leaves room for the window's own
// messages, and a close is dropped only when a full queue's last places hold closes already.
bool core_post(UINT message, WPARAM wparam, LPARAM lparam);
// A key went down or up. scan_code is its PC scan code (0 when it has none); key_id tells keys
// apart for the any-key test (any value unique per physical key, not 0).
void core_key_event(int16_t scan_code, int32_t key_id, bool down);
// The right (2) or middle (3) mouse button went down or up; they count as keys, the left does not.
void core_mouse_button(int16_t button, bool down);
// The window lost the keyboard focus: every key and button counts as released from now on.
void core_release_all_keys();

// The menu and the first start's card (platform/core/menu.h). A key went down or up: name is
// the back end's name for the physical key (the names of [keys]), repeat says the key is held
// and repeating. True when the menu takes the key: the back end then tells nobody else of it
// (no key event, no message). Esc opens the menu; while it is open, it takes every key going
// down and none going up (so keys let go meanwhile are let go for the game too).
bool core_menu_key(const char* name, bool down, bool repeat);
// A gamepad's button, stick or trigger went down or up, as what it is to the menu (the d-pad's
// and the stick's directions, A to choose, B to go back, Start to open and close); true when
// the menu takes it, as above.
// The left trigger is the viewer's (platform/core/watch.h): held, a recording plays backwards.
enum class MenuKey : uint8_t { none, up, down, left, right, choose, back, escape, start, rewind };
bool core_menu_button(MenuKey role, bool down);
// The pointer (mouse, touch) at (x, y) in the pixels of the picture last drawn; click: the
// left button or a touch went down there; held: it is down (a drag). True when the menu takes
// it (it is open), or the viewer's bar does (a recording watched).
bool core_menu_pointer(int32_t x, int32_t y, bool click, bool held = false);
// Draws the menu or the card, whichever is up, over the window's picture (width x height
// pixels 0x00RRGGBB, rows stride pixels apart), after the view and before the note.
void core_draw_overlay(uint32_t* pixels, int32_t stride, int32_t width, int32_t height);
// Changes whenever what core_draw_overlay draws changes (the card ending by itself too): a
// back end draws the picture again when it differs from the one it last drew with.
uint32_t core_overlay_version();
// Whether anything is drawn over the picture now.
bool core_overlay_shown();

// Expands palette indices to 0x00RRGGBB pixels: width x height pixels from src (src_stride
// bytes a row) into dst (dst_stride pixels a row). Shared by back ends and benchmarks.
void core_expand_pixels(const uint8_t* src, int32_t src_stride, int16_t width, int16_t height,
                        const PALETTEENTRY* colours, uint32_t* dst, int32_t dst_stride);

// Forgets every window, class, palette, surface, message and key (tests only).
void core_reset();
