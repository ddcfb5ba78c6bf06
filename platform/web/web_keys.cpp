// web_keys.cpp -- the browser's physical keys as a PC keyboard names them, and the touch controls
//
// The game tests keys by their PC set-1 scan codes (SCAN_UP and the others, platform.h) and its
// key messages carry a virtual-key code. The browser names keys by KeyboardEvent.code, their
// place on the keyboard whatever the layout, which maps one to one onto the PC layout, row for
// row as the desktop's table does. As on a PC, the grey arrows share their scan codes with the
// keypad's 8, 2, 4 and 6 and the two Ctrl keys share 29; the extended flag tells them apart in
// key messages.
//
// Which keys are the game's five is the desktop's choice, by the desktop's names of the keys
// (KeyBindings, platform/backend.h): by default the arrows, W A S D and the keypad's arrows steer
// and either Ctrl and Space fire.
#include "platform/web/web_backend.h"

#include "files/shown.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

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
    const char* code;          // KeyboardEvent.code
    const char* name;          // the desktop's name of the key (SDL's), for the settings' key
                               // lists; "" where that has none or names another row's key
    int16_t scan_code;
    WPARAM virtual_key;
    bool extended;
};

constexpr KeyRow KEY_ROWS[] = {
    {"Escape", "Escape", 1, VK_ESCAPE, false},
    {"Digit1", "1", 2, '1', false},
    {"Digit2", "2", 3, '2', false},
    {"Digit3", "3", 4, '3', false},
    {"Digit4", "4", 5, '4', false},
    {"Digit5", "5", 6, '5', false},
    {"Digit6", "6", 7, '6', false},
    {"Digit7", "7", 8, '7', false},
    {"Digit8", "8", 9, '8', false},
    {"Digit9", "9", 10, '9', false},
    {"Digit0", "0", 11, '0', false},
    {"Minus", "-", 12, VK_OEM_MINUS, false},
    {"Equal", "=", 13, VK_OEM_PLUS, false},
    {"Backspace", "Backspace", 14, VK_BACK, false},
    {"Tab", "Tab", 15, VK_TAB, false},
    {"KeyQ", "Q", 16, 'Q', false},
    {"KeyW", "W", 17, 'W', false},
    {"KeyE", "E", 18, 'E', false},
    {"KeyR", "R", 19, 'R', false},
    {"KeyT", "T", 20, 'T', false},
    {"KeyY", "Y", 21, 'Y', false},
    {"KeyU", "U", 22, 'U', false},
    {"KeyI", "I", 23, 'I', false},
    {"KeyO", "O", 24, 'O', false},
    {"KeyP", "P", 25, 'P', false},
    {"BracketLeft", "[", 26, VK_OEM_4, false},
    {"BracketRight", "]", 27, VK_OEM_6, false},
    {"Enter", "Return", 28, VK_RETURN, false},
    {"ControlLeft", "Left Ctrl", SCAN_CTRL, VK_CONTROL, false},
    {"KeyA", "A", 30, 'A', false},
    {"KeyS", "S", 31, 'S', false},
    {"KeyD", "D", 32, 'D', false},
    {"KeyF", "F", 33, 'F', false},
    {"KeyG", "G", 34, 'G', false},
    {"KeyH", "H", 35, 'H', false},
    {"KeyJ", "J", 36, 'J', false},
    {"KeyK", "K", 37, 'K', false},
    {"KeyL", "L", 38, 'L', false},
    {"Semicolon", ";", 39, VK_OEM_1, false},
    {"Quote", "'", 40, VK_OEM_7, false},
    {"Backquote", "`", 41, VK_OEM_3, false},
    {"ShiftLeft", "Left Shift", 42, VK_SHIFT, false},
    {"Backslash", "\\", 43, VK_OEM_5, false},      // also the ISO keyboard's key beside Enter
    {"KeyZ", "Z", 44, 'Z', false},
    {"KeyX", "X", 45, 'X', false},
    {"KeyC", "C", 46, 'C', false},
    {"KeyV", "V", 47, 'V', false},
    {"KeyB", "B", 48, 'B', false},
    {"KeyN", "N", 49, 'N', false},
    {"KeyM", "M", 50, 'M', false},
    {"Comma", ",", 51, VK_OEM_COMMA, false},
    {"Period", ".", 52, VK_OEM_PERIOD, false},
    {"Slash", "/", 53, VK_OEM_2, false},
    {"ShiftRight", "Right Shift", 54, VK_SHIFT, false},
    {"NumpadMultiply", "Keypad *", 55, VK_MULTIPLY, false},
    {"AltLeft", "Left Alt", 56, VK_MENU, false},
    {"Space", "Space", SCAN_SPACE, VK_SPACE, false},
    {"CapsLock", "CapsLock", 58, VK_CAPITAL, false},
    {"F1", "F1", 59, VK_F1 + 0, false},
    {"F2", "F2", 60, VK_F1 + 1, false},
    {"F3", "F3", 61, VK_F1 + 2, false},
    {"F4", "F4", 62, VK_F1 + 3, false},
    {"F5", "F5", 63, VK_F1 + 4, false},
    {"F6", "F6", 64, VK_F1 + 5, false},
    {"F7", "F7", 65, VK_F1 + 6, false},
    {"F8", "F8", 66, VK_F1 + 7, false},
    {"F9", "F9", 67, VK_F1 + 8, false},
    {"F10", "F10", 68, VK_F1 + 9, false},
    {"NumLock", "Numlock", 69, VK_NUMLOCK, true},
    {"Pause", "Pause", 69, VK_PAUSE, false},
    {"ScrollLock", "ScrollLock", 70, VK_SCROLL, false},
    {"Numpad7", "Keypad 7", 71, VK_NUMPAD0 + 7, false},
    {"Numpad8", "Keypad 8", 72, VK_NUMPAD0 + 8, false},
    {"Numpad9", "Keypad 9", 73, VK_NUMPAD0 + 9, false},
    {"NumpadSubtract", "Keypad -", 74, VK_SUBTRACT, false},
    {"Numpad4", "Keypad 4", 75, VK_NUMPAD0 + 4, false},
    {"Numpad5", "Keypad 5", 76, VK_NUMPAD0 + 5, false},
    {"Numpad6", "Keypad 6", 77, VK_NUMPAD0 + 6, false},
    {"NumpadAdd", "Keypad +", 78, VK_ADD, false},
    {"Numpad1", "Keypad 1", 79, VK_NUMPAD0 + 1, false},
    {"Numpad2", "Keypad 2", 80, VK_NUMPAD0 + 2, false},
    {"Numpad3", "Keypad 3", 81, VK_NUMPAD0 + 3, false},
    {"Numpad0", "Keypad 0", 82, VK_NUMPAD0 + 0, false},
    {"NumpadDecimal", "Keypad .", 83, VK_DECIMAL, false},
    {"IntlBackslash", "", 86, VK_OEM_102, false},
    {"F11", "F11", 87, VK_F1 + 10, false},
    {"F12", "F12", 88, VK_F1 + 11, false},
    // The extended block.
    {"NumpadEnter", "Keypad Enter", 28, VK_RETURN, true},
    {"ControlRight", "Right Ctrl", SCAN_CTRL, VK_CONTROL, true},
    {"NumpadDivide", "Keypad /", 53, VK_DIVIDE, true},
    {"PrintScreen", "PrintScreen", 55, VK_SNAPSHOT, true},
    {"AltRight", "Right Alt", 56, VK_MENU, true},
    {"Home", "Home", 71, VK_HOME, true},
    {"ArrowUp", "Up", SCAN_UP, VK_UP, true},
    {"PageUp", "PageUp", 73, VK_PRIOR, true},
    {"ArrowLeft", "Left", SCAN_LEFT, VK_LEFT, true},
    {"ArrowRight", "Right", SCAN_RIGHT, VK_RIGHT, true},
    {"End", "End", 79, VK_END, true},
    {"ArrowDown", "Down", SCAN_DOWN, VK_DOWN, true},
    {"PageDown", "PageDown", 81, VK_NEXT, true},
    {"Insert", "Insert", 82, VK_INSERT, true},
    {"Delete", "Delete", 83, VK_DELETE, true},
    {"MetaLeft", "Left GUI", 91, VK_LWIN, true},
    {"MetaRight", "Right GUI", 92, VK_RWIN, true},
    {"ContextMenu", "Application", 93, VK_APPS, true},
    // Older browsers' names for the two system keys.
    {"OSLeft", "", 91, VK_LWIN, true},
    {"OSRight", "", 92, VK_RWIN, true},
};
constexpr int KEY_ROW_COUNT = static_cast<int>(sizeof KEY_ROWS / sizeof KEY_ROWS[0]);

// Ids: table keys 1 and up, other codes from FIRST_OTHER_ID, the touch controls from
// FIRST_TOUCH_ID; the gamepads' start at 0x10000 (web_gamepad.cpp).
constexpr int32_t FIRST_OTHER_ID = 0x1000;
constexpr int32_t FIRST_TOUCH_ID = 0x8000;
static_assert(KEY_ROW_COUNT < FIRST_OTHER_ID);
static_assert(FIRST_OTHER_ID + WEB_MAX_OTHER_KEYS < FIRST_TOUCH_ID);

// KeyboardEvent.code is at most a few dozen characters; longer ones are cut for the ids.
constexpr int OTHER_CODE_SIZE = 32;
char other_codes[WEB_MAX_OTHER_KEYS][OTHER_CODE_SIZE];
int other_count = 0;

int row_of(const char* code)
{
    if (code == nullptr)
        return -1;
    for (int i = 0; i < KEY_ROW_COUNT; ++i)
        if (std::strcmp(KEY_ROWS[i].code, code) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The game's five keys and the keys that stand for them

// The scan codes the game asks for, in GameKey's order.
constexpr int16_t GAME_SCAN_CODES[GAME_KEY_COUNT] = {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT,
                                                   SCAN_CTRL};

// The scan code each row's key gives the game: its game key's, its own PC code, or 0.
int16_t bound_code[KEY_ROW_COUNT];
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

bool same_name(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return a[i] == '\0' && i == b.size();
}

// The row of the key of this name (the desktop's names, in any case), or -1.
int row_named(const std::string& name)
{
    for (int i = 0; i < KEY_ROW_COUNT; ++i)
        if (KEY_ROWS[i].name[0] != '\0' && same_name(KEY_ROWS[i].name, name))
            return i;
    return -1;
}

} // namespace

void web_set_key_bindings(const KeyBindings& bindings)
{
    // Every key its own PC code, but the game's codes, which only the keys named give.
    for (int i = 0; i < KEY_ROW_COUNT; ++i)
        bound_code[i] = is_game_code(KEY_ROWS[i].scan_code) ? 0 : KEY_ROWS[i].scan_code;
    bool taken[KEY_ROW_COUNT] = {};
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        const std::string list = bindings.given[k] ? bindings.names[k] : DEFAULT_KEY_NAMES[k];
        for (size_t at = 0; at <= list.size();) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos)
                comma = list.size();
            const std::string name = trimmed(list.substr(at, comma - at));
            at = comma + 1;
            if (name.empty())
                continue;
            const int row = row_named(name);
            if (row < 0) {
                std::fprintf(stderr,
                             "skyrake: warning: '%s' (key.%s in the settings) is not a key's "
                             "name; it is passed over\n",
                             printable(name).c_str(), GAME_KEY_WORDS[k]);
                continue;
            }
            if (taken[row])
                continue;                // named for an earlier game key: it does that one
            taken[row] = true;
            bound_code[row] = GAME_SCAN_CODES[k];
        }
    }
    bindings_made = true;
}

int16_t web_game_scan_code(const char* code)
{
    if (!bindings_made)
        web_set_key_bindings(KeyBindings{});
    const int row = row_of(code);
    return row < 0 ? 0 : bound_code[row];
}

WebKey web_pc_key(const char* code)
{
    int row = row_of(code);
    if (row < 0)
        return WebKey{0, 0, false};
    return WebKey{KEY_ROWS[row].scan_code, KEY_ROWS[row].virtual_key, KEY_ROWS[row].extended};
}

int32_t web_key_id(const char* code)
{
    if (code == nullptr || code[0] == '\0')
        return 0;
    int row = row_of(code);
    if (row >= 0)
        return row + 1;
    char cut[OTHER_CODE_SIZE] = {};
    std::strncpy(cut, code, OTHER_CODE_SIZE - 1);
    for (int i = 0; i < other_count; ++i)
        if (std::strcmp(other_codes[i], cut) == 0)
            return FIRST_OTHER_ID + i;
    if (other_count == WEB_MAX_OTHER_KEYS)
        return 0;
    std::memcpy(other_codes[other_count], cut, OTHER_CODE_SIZE);
    return FIRST_OTHER_ID + other_count++;
}

int web_key_rows()
{
    return KEY_ROW_COUNT;
}

const char* web_key_code(int row)
{
    return row >= 0 && row < KEY_ROW_COUNT ? KEY_ROWS[row].code : "";
}

int web_key_row(const char* code)
{
    return row_of(code);
}

const char* web_key_name(int row)
{
    return row >= 0 && row < KEY_ROW_COUNT ? KEY_ROWS[row].name : "";
}

LPARAM web_key_lparam(const WebKey& key, bool down, bool repeat)
{
    uint32_t lparam = 1u | (static_cast<uint32_t>(key.scan_code & 0xFF) << 16);
    if (key.extended)
        lparam |= 1u << 24;
    if (!down || repeat)
        lparam |= 1u << 30;
    if (!down)
        lparam |= 1u << 31;
    return static_cast<LPARAM>(lparam);
}

int16_t touch_scan_code(TouchControl control)
{
    switch (control) {
    case TouchControl::up:
        return SCAN_UP;
    case TouchControl::down:
        return SCAN_DOWN;
    case TouchControl::left:
        return SCAN_LEFT;
    case TouchControl::right:
        return SCAN_RIGHT;
    case TouchControl::fire:
        return SCAN_CTRL;
    default:
        return SCAN_ANY;
    }
}

int32_t touch_key_id(TouchControl control)
{
    return FIRST_TOUCH_ID + static_cast<int32_t>(control);
}
