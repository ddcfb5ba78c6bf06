// web_keys.cpp -- the browser's physical keys as a PC keyboard names them, and the touch controls
//
// The game tests keys by their PC set-1 scan codes (72 up, 80 down, 75 left, 77 right, 29 Ctrl)
// and its key messages carry a virtual-key code. The browser names keys by KeyboardEvent.code,
// their place on the keyboard whatever the layout, which maps one to one onto the PC layout,
// row for row as the desktop's table does. As on a PC, the grey arrows share their scan codes
// with the keypad's 8, 2, 4 and 6 and the two Ctrl keys share 29; the extended flag tells them
// apart in key messages.
#include "platform/web/web_backend.h"

#include <cstdint>
#include <cstring>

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
    const char* code;
    int16_t scan_code;
    WPARAM virtual_key;
    bool extended;
};

constexpr KeyRow KEY_ROWS[] = {
    {"Escape", 1, VK_ESCAPE, false},
    {"Digit1", 2, '1', false},
    {"Digit2", 3, '2', false},
    {"Digit3", 4, '3', false},
    {"Digit4", 5, '4', false},
    {"Digit5", 6, '5', false},
    {"Digit6", 7, '6', false},
    {"Digit7", 8, '7', false},
    {"Digit8", 9, '8', false},
    {"Digit9", 10, '9', false},
    {"Digit0", 11, '0', false},
    {"Minus", 12, VK_OEM_MINUS, false},
    {"Equal", 13, VK_OEM_PLUS, false},
    {"Backspace", 14, VK_BACK, false},
    {"Tab", 15, VK_TAB, false},
    {"KeyQ", 16, 'Q', false},
    {"KeyW", 17, 'W', false},
    {"KeyE", 18, 'E', false},
    {"KeyR", 19, 'R', false},
    {"KeyT", 20, 'T', false},
    {"KeyY", 21, 'Y', false},
    {"KeyU", 22, 'U', false},
    {"KeyI", 23, 'I', false},
    {"KeyO", 24, 'O', false},
    {"KeyP", 25, 'P', false},
    {"BracketLeft", 26, VK_OEM_4, false},
    {"BracketRight", 27, VK_OEM_6, false},
    {"Enter", 28, VK_RETURN, false},
    {"ControlLeft", 29, VK_CONTROL, false},
    {"KeyA", 30, 'A', false},
    {"KeyS", 31, 'S', false},
    {"KeyD", 32, 'D', false},
    {"KeyF", 33, 'F', false},
    {"KeyG", 34, 'G', false},
    {"KeyH", 35, 'H', false},
    {"KeyJ", 36, 'J', false},
    {"KeyK", 37, 'K', false},
    {"KeyL", 38, 'L', false},
    {"Semicolon", 39, VK_OEM_1, false},
    {"Quote", 40, VK_OEM_7, false},
    {"Backquote", 41, VK_OEM_3, false},
    {"ShiftLeft", 42, VK_SHIFT, false},
    {"Backslash", 43, VK_OEM_5, false},      // also the ISO keyboard's key beside Enter
    {"KeyZ", 44, 'Z', false},
    {"KeyX", 45, 'X', false},
    {"KeyC", 46, 'C', false},
    {"KeyV", 47, 'V', false},
    {"KeyB", 48, 'B', false},
    {"KeyN", 49, 'N', false},
    {"KeyM", 50, 'M', false},
    {"Comma", 51, VK_OEM_COMMA, false},
    {"Period", 52, VK_OEM_PERIOD, false},
    {"Slash", 53, VK_OEM_2, false},
    {"ShiftRight", 54, VK_SHIFT, false},
    {"NumpadMultiply", 55, VK_MULTIPLY, false},
    {"AltLeft", 56, VK_MENU, false},
    {"Space", 57, VK_SPACE, false},
    {"CapsLock", 58, VK_CAPITAL, false},
    {"F1", 59, VK_F1 + 0, false},
    {"F2", 60, VK_F1 + 1, false},
    {"F3", 61, VK_F1 + 2, false},
    {"F4", 62, VK_F1 + 3, false},
    {"F5", 63, VK_F1 + 4, false},
    {"F6", 64, VK_F1 + 5, false},
    {"F7", 65, VK_F1 + 6, false},
    {"F8", 66, VK_F1 + 7, false},
    {"F9", 67, VK_F1 + 8, false},
    {"F10", 68, VK_F1 + 9, false},
    {"NumLock", 69, VK_NUMLOCK, true},
    {"Pause", 69, VK_PAUSE, false},
    {"ScrollLock", 70, VK_SCROLL, false},
    {"Numpad7", 71, VK_NUMPAD0 + 7, false},
    {"Numpad8", 72, VK_NUMPAD0 + 8, false},
    {"Numpad9", 73, VK_NUMPAD0 + 9, false},
    {"NumpadSubtract", 74, VK_SUBTRACT, false},
    {"Numpad4", 75, VK_NUMPAD0 + 4, false},
    {"Numpad5", 76, VK_NUMPAD0 + 5, false},
    {"Numpad6", 77, VK_NUMPAD0 + 6, false},
    {"NumpadAdd", 78, VK_ADD, false},
    {"Numpad1", 79, VK_NUMPAD0 + 1, false},
    {"Numpad2", 80, VK_NUMPAD0 + 2, false},
    {"Numpad3", 81, VK_NUMPAD0 + 3, false},
    {"Numpad0", 82, VK_NUMPAD0 + 0, false},
    {"NumpadDecimal", 83, VK_DECIMAL, false},
    {"IntlBackslash", 86, VK_OEM_102, false},
    {"F11", 87, VK_F1 + 10, false},
    {"F12", 88, VK_F1 + 11, false},
    // The extended block.
    {"NumpadEnter", 28, VK_RETURN, true},
    {"ControlRight", 29, VK_CONTROL, true},
    {"NumpadDivide", 53, VK_DIVIDE, true},
    {"PrintScreen", 55, VK_SNAPSHOT, true},
    {"AltRight", 56, VK_MENU, true},
    {"Home", 71, VK_HOME, true},
    {"ArrowUp", 72, VK_UP, true},
    {"PageUp", 73, VK_PRIOR, true},
    {"ArrowLeft", 75, VK_LEFT, true},
    {"ArrowRight", 77, VK_RIGHT, true},
    {"End", 79, VK_END, true},
    {"ArrowDown", 80, VK_DOWN, true},
    {"PageDown", 81, VK_NEXT, true},
    {"Insert", 82, VK_INSERT, true},
    {"Delete", 83, VK_DELETE, true},
    {"MetaLeft", 91, VK_LWIN, true},
    {"MetaRight", 92, VK_RWIN, true},
    {"ContextMenu", 93, VK_APPS, true},
    // Older browsers' names for the two system keys.
    {"OSLeft", 91, VK_LWIN, true},
    {"OSRight", 92, VK_RWIN, true},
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

} // namespace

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
        return 72;
    case TouchControl::down:
        return 80;
    case TouchControl::left:
        return 75;
    case TouchControl::right:
        return 77;
    case TouchControl::fire:
        return 29;
    default:
        return 0;
    }
}

int32_t touch_key_id(TouchControl control)
{
    return FIRST_TOUCH_ID + static_cast<int32_t>(control);
}
