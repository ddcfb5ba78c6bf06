// sdl_keys.cpp -- SDL's physical keys as a PC keyboard names them: scan codes and virtual keys
//
// The game tests keys by their PC set-1 scan codes (SCAN_UP and the others, platform.h),
// and its key messages carry a virtual-key code. SDL names keys by their USB position, which
// maps one to one onto the PC layout. As on a PC, the grey arrows share their scan codes with
// the keypad's 8, 2, 4 and 6 and the two Ctrl keys share 29; the extended flag tells them apart
// in key messages.
//
// Which keys are the game's five (the arrows' and Ctrl's codes) is the player's to choose
// (sdl_set_key_bindings); by default the arrows, W A S D and the keypad's arrows steer and
// either Ctrl and Space fire. The original knew only the arrows and Ctrl.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include "files/shown.h"

#include <SDL_keyboard.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Virtual-key codes beyond the few the game itself names.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_PAUSE = 0x13;
constexpr WPARAM VK_CAPITAL = 0x14;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_SNAPSHOT = 0x2C;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_LWIN = 0x5B;
constexpr WPARAM VK_RWIN = 0x5C;
constexpr WPARAM VK_APPS = 0x5D;
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_NUMLOCK = 0x90;
constexpr WPARAM VK_SCROLL = 0x91;
constexpr WPARAM VK_OEM_1 = 0xBA;        // ;
constexpr WPARAM VK_OEM_PLUS = 0xBB;     // =
constexpr WPARAM VK_OEM_COMMA = 0xBC;
constexpr WPARAM VK_OEM_MINUS = 0xBD;
constexpr WPARAM VK_OEM_PERIOD = 0xBE;
constexpr WPARAM VK_OEM_2 = 0xBF;        // /
constexpr WPARAM VK_OEM_3 = 0xC0;        // `
constexpr WPARAM VK_OEM_4 = 0xDB;        // [
constexpr WPARAM VK_OEM_5 = 0xDC;        // backslash
constexpr WPARAM VK_OEM_6 = 0xDD;        // ]
constexpr WPARAM VK_OEM_7 = 0xDE;        // '
constexpr WPARAM VK_OEM_102 = 0xE2;      // the extra key left of Z on ISO keyboards

struct KeyRow {
    SDL_Scancode code;
    int16_t scan_code;
    WPARAM virtual_key;
    bool extended;
};

constexpr KeyRow KEY_ROWS[] = {
    {SDL_SCANCODE_ESCAPE, 1, VK_ESCAPE, false},
    {SDL_SCANCODE_1, 2, '1', false},
    {SDL_SCANCODE_2, 3, '2', false},
    {SDL_SCANCODE_3, 4, '3', false},
    {SDL_SCANCODE_4, 5, '4', false},
    {SDL_SCANCODE_5, 6, '5', false},
    {SDL_SCANCODE_6, 7, '6', false},
    {SDL_SCANCODE_7, 8, '7', false},
    {SDL_SCANCODE_8, 9, '8', false},
    {SDL_SCANCODE_9, 10, '9', false},
    {SDL_SCANCODE_0, 11, '0', false},
    {SDL_SCANCODE_MINUS, 12, VK_OEM_MINUS, false},
    {SDL_SCANCODE_EQUALS, 13, VK_OEM_PLUS, false},
    {SDL_SCANCODE_BACKSPACE, 14, VK_BACK, false},
    {SDL_SCANCODE_TAB, 15, VK_TAB, false},
    {SDL_SCANCODE_Q, 16, 'Q', false},
    {SDL_SCANCODE_W, 17, 'W', false},
    {SDL_SCANCODE_E, 18, 'E', false},
    {SDL_SCANCODE_R, 19, 'R', false},
    {SDL_SCANCODE_T, 20, 'T', false},
    {SDL_SCANCODE_Y, 21, 'Y', false},
    {SDL_SCANCODE_U, 22, 'U', false},
    {SDL_SCANCODE_I, 23, 'I', false},
    {SDL_SCANCODE_O, 24, 'O', false},
    {SDL_SCANCODE_P, 25, 'P', false},
    {SDL_SCANCODE_LEFTBRACKET, 26, VK_OEM_4, false},
    {SDL_SCANCODE_RIGHTBRACKET, 27, VK_OEM_6, false},
    {SDL_SCANCODE_RETURN, 28, VK_RETURN, false},
    {SDL_SCANCODE_LCTRL, SCAN_CTRL, VK_CONTROL, false},
    {SDL_SCANCODE_A, 30, 'A', false},
    {SDL_SCANCODE_S, 31, 'S', false},
    {SDL_SCANCODE_D, 32, 'D', false},
    {SDL_SCANCODE_F, 33, 'F', false},
    {SDL_SCANCODE_G, 34, 'G', false},
    {SDL_SCANCODE_H, 35, 'H', false},
    {SDL_SCANCODE_J, 36, 'J', false},
    {SDL_SCANCODE_K, 37, 'K', false},
    {SDL_SCANCODE_L, 38, 'L', false},
    {SDL_SCANCODE_SEMICOLON, 39, VK_OEM_1, false},
    {SDL_SCANCODE_APOSTROPHE, 40, VK_OEM_7, false},
    {SDL_SCANCODE_GRAVE, 41, VK_OEM_3, false},
    {SDL_SCANCODE_LSHIFT, 42, VK_SHIFT, false},
    {SDL_SCANCODE_BACKSLASH, 43, VK_OEM_5, false},
    {SDL_SCANCODE_NONUSHASH, 43, VK_OEM_5, false},
    {SDL_SCANCODE_Z, 44, 'Z', false},
    {SDL_SCANCODE_X, 45, 'X', false},
    {SDL_SCANCODE_C, 46, 'C', false},
    {SDL_SCANCODE_V, 47, 'V', false},
    {SDL_SCANCODE_B, 48, 'B', false},
    {SDL_SCANCODE_N, 49, 'N', false},
    {SDL_SCANCODE_M, 50, 'M', false},
    {SDL_SCANCODE_COMMA, 51, VK_OEM_COMMA, false},
    {SDL_SCANCODE_PERIOD, 52, VK_OEM_PERIOD, false},
    {SDL_SCANCODE_SLASH, 53, VK_OEM_2, false},
    {SDL_SCANCODE_RSHIFT, 54, VK_SHIFT, false},
    {SDL_SCANCODE_KP_MULTIPLY, 55, VK_MULTIPLY, false},
    {SDL_SCANCODE_LALT, 56, VK_MENU, false},
    {SDL_SCANCODE_SPACE, SCAN_SPACE, VK_SPACE, false},
    {SDL_SCANCODE_CAPSLOCK, 58, VK_CAPITAL, false},
    {SDL_SCANCODE_F1, 59, VK_F1 + 0, false},
    {SDL_SCANCODE_F2, 60, VK_F1 + 1, false},
    {SDL_SCANCODE_F3, 61, VK_F1 + 2, false},
    {SDL_SCANCODE_F4, 62, VK_F1 + 3, false},
    {SDL_SCANCODE_F5, 63, VK_F1 + 4, false},
    {SDL_SCANCODE_F6, 64, VK_F1 + 5, false},
    {SDL_SCANCODE_F7, 65, VK_F1 + 6, false},
    {SDL_SCANCODE_F8, 66, VK_F1 + 7, false},
    {SDL_SCANCODE_F9, 67, VK_F1 + 8, false},
    {SDL_SCANCODE_F10, 68, VK_F1 + 9, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, VK_NUMLOCK, true},
    {SDL_SCANCODE_PAUSE, 69, VK_PAUSE, false},
    {SDL_SCANCODE_SCROLLLOCK, 70, VK_SCROLL, false},
    {SDL_SCANCODE_KP_7, 71, VK_NUMPAD0 + 7, false},
    {SDL_SCANCODE_KP_8, 72, VK_NUMPAD0 + 8, false},
    {SDL_SCANCODE_KP_9, 73, VK_NUMPAD0 + 9, false},
    {SDL_SCANCODE_KP_MINUS, 74, VK_SUBTRACT, false},
    {SDL_SCANCODE_KP_4, 75, VK_NUMPAD0 + 4, false},
    {SDL_SCANCODE_KP_5, 76, VK_NUMPAD0 + 5, false},
    {SDL_SCANCODE_KP_6, 77, VK_NUMPAD0 + 6, false},
    {SDL_SCANCODE_KP_PLUS, 78, VK_ADD, false},
    {SDL_SCANCODE_KP_1, 79, VK_NUMPAD0 + 1, false},
    {SDL_SCANCODE_KP_2, 80, VK_NUMPAD0 + 2, false},
    {SDL_SCANCODE_KP_3, 81, VK_NUMPAD0 + 3, false},
    {SDL_SCANCODE_KP_0, 82, VK_NUMPAD0 + 0, false},
    {SDL_SCANCODE_KP_PERIOD, 83, VK_DECIMAL, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, VK_OEM_102, false},
    {SDL_SCANCODE_F11, 87, VK_F1 + 10, false},
    {SDL_SCANCODE_F12, 88, VK_F1 + 11, false},
    // The extended block.
    {SDL_SCANCODE_KP_ENTER, 28, VK_RETURN, true},
    {SDL_SCANCODE_RCTRL, SCAN_CTRL, VK_CONTROL, true},
    {SDL_SCANCODE_KP_DIVIDE, 53, VK_DIVIDE, true},
    {SDL_SCANCODE_PRINTSCREEN, 55, VK_SNAPSHOT, true},
    {SDL_SCANCODE_RALT, 56, VK_MENU, true},
    {SDL_SCANCODE_HOME, 71, VK_HOME, true},
    {SDL_SCANCODE_UP, SCAN_UP, VK_UP, true},
    {SDL_SCANCODE_PAGEUP, 73, VK_PRIOR, true},
    {SDL_SCANCODE_LEFT, SCAN_LEFT, VK_LEFT, true},
    {SDL_SCANCODE_RIGHT, SCAN_RIGHT, VK_RIGHT, true},
    {SDL_SCANCODE_END, 79, VK_END, true},
    {SDL_SCANCODE_DOWN, SCAN_DOWN, VK_DOWN, true},
    {SDL_SCANCODE_PAGEDOWN, 81, VK_NEXT, true},
    {SDL_SCANCODE_INSERT, 82, VK_INSERT, true},
    {SDL_SCANCODE_DELETE, 83, VK_DELETE, true},
    {SDL_SCANCODE_LGUI, 91, VK_LWIN, true},
    {SDL_SCANCODE_RGUI, 92, VK_RWIN, true},
    {SDL_SCANCODE_APPLICATION, 93, VK_APPS, true},
};

// The scan codes the game asks for, in GameKey's order.
constexpr int16_t GAME_SCAN_CODES[GAME_KEY_COUNT] = {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT,
                                                   SCAN_CTRL};

// The scan code each SDL key gives the game: its game key's, its own PC code, or 0.
int16_t bound_code[SDL_NUM_SCANCODES];
bool bindings_made = false;

bool is_game_code(int16_t code)
{
    for (int16_t game : GAME_SCAN_CODES)
        if (code == game)
            return true;
    return false;
}

std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Every key its own PC code, but the game's codes, which only bound keys give.
void bind_none()
{
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        int16_t own = sdl_pc_key(static_cast<SDL_Scancode>(i)).scan_code;
        bound_code[i] = is_game_code(own) ? 0 : own;
    }
}

void bind_defaults()
{
    KeyBindings none;
    sdl_set_key_bindings(none);
}

} // namespace

std::vector<SDL_Scancode> parse_key_names(const std::string& list, std::vector<std::string>* bad)
{
    std::vector<SDL_Scancode> keys;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos)
            comma = list.size();
        std::string name = trimmed(list.substr(at, comma - at));
        at = comma + 1;
        if (name.empty())
            continue;
        SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
            bad->push_back(name);
            continue;
        }
        bool seen = false;
        for (SDL_Scancode k : keys)
            seen = seen || k == code;
        if (!seen)
            keys.push_back(code);
    }
    return keys;
}

void sdl_set_key_bindings(const KeyBindings& bindings)
{
    bind_none();
    bool taken[SDL_NUM_SCANCODES] = {};
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        std::string list = bindings.given[k] ? bindings.names[k] : DEFAULT_KEY_NAMES[k];
        std::vector<std::string> bad;
        for (SDL_Scancode code : parse_key_names(list, &bad)) {
            if (taken[code])
                continue;                // named for an earlier game key: it does that one
            taken[code] = true;
            bound_code[code] = GAME_SCAN_CODES[k];
        }
        for (const std::string& name : bad)
            std::fprintf(stderr,
                         "skyrake: warning: '%s' (key.%s in the settings) is not a key's name; "
                         "it is passed over\n",
                         printable(name).c_str(), GAME_KEY_WORDS[k]);
    }
    bindings_made = true;
}

int16_t sdl_game_scan_code(SDL_Scancode code)
{
    if (!bindings_made)
        bind_defaults();
    if (code < 0 || code >= SDL_NUM_SCANCODES)
        return 0;
    return bound_code[code];
}

PcKey sdl_pc_key(SDL_Scancode code)
{
    for (const KeyRow& row : KEY_ROWS)
        if (row.code == code)
            return PcKey{row.scan_code, row.virtual_key, row.extended};
    return PcKey{0, 0, false};
}

int32_t sdl_key_id(SDL_Scancode code)
{
    return static_cast<int32_t>(code) + 1;
}
