// web_keys.cpp -- the browser's physical keys by their usages, and the touch controls
//
// The browser names keys by KeyboardEvent.code, their place on the keyboard whatever the
// layout, each of which is one USB HID usage (the W3C's UI Events list of codes): the PC key
// of each, and which keys stand for the game's five, are then the shared table's
// (platform/core/pc_keys.h), as on the desktop, whose SDL numbers keys by those usages.
#include "platform/web/web_backend.h"

#include "platform/core/pc_keys.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct CodeRow {
    const char* code;          // KeyboardEvent.code
    int32_t usage;
};

constexpr CodeRow CODE_ROWS[] = {
    {"Escape", 0x29},
    {"Digit1", 0x1E},
    {"Digit2", 0x1F},
    {"Digit3", 0x20},
    {"Digit4", 0x21},
    {"Digit5", 0x22},
    {"Digit6", 0x23},
    {"Digit7", 0x24},
    {"Digit8", 0x25},
    {"Digit9", 0x26},
    {"Digit0", 0x27},
    {"Minus", 0x2D},
    {"Equal", 0x2E},
    {"Backspace", 0x2A},
    {"Tab", 0x2B},
    {"KeyQ", 0x14},
    {"KeyW", 0x1A},
    {"KeyE", 0x08},
    {"KeyR", 0x15},
    {"KeyT", 0x17},
    {"KeyY", 0x1C},
    {"KeyU", 0x18},
    {"KeyI", 0x0C},
    {"KeyO", 0x12},
    {"KeyP", 0x13},
    {"BracketLeft", 0x2F},
    {"BracketRight", 0x30},
    {"Enter", 0x28},
    {"ControlLeft", 0xE0},
    {"KeyA", 0x04},
    {"KeyS", 0x16},
    {"KeyD", 0x07},
    {"KeyF", 0x09},
    {"KeyG", 0x0A},
    {"KeyH", 0x0B},
    {"KeyJ", 0x0D},
    {"KeyK", 0x0E},
    {"KeyL", 0x0F},
    {"Semicolon", 0x33},
    {"Quote", 0x34},
    {"Backquote", 0x35},
    {"ShiftLeft", 0xE1},
    {"Backslash", 0x31},      // also the ISO keyboard's key beside Enter
    {"KeyZ", 0x1D},
    {"KeyX", 0x1B},
    {"KeyC", 0x06},
    {"KeyV", 0x19},
    {"KeyB", 0x05},
    {"KeyN", 0x11},
    {"KeyM", 0x10},
    {"Comma", 0x36},
    {"Period", 0x37},
    {"Slash", 0x38},
    {"ShiftRight", 0xE5},
    {"NumpadMultiply", 0x55},
    {"AltLeft", 0xE2},
    {"Space", 0x2C},
    {"CapsLock", 0x39},
    {"F1", 0x3A},
    {"F2", 0x3B},
    {"F3", 0x3C},
    {"F4", 0x3D},
    {"F5", 0x3E},
    {"F6", 0x3F},
    {"F7", 0x40},
    {"F8", 0x41},
    {"F9", 0x42},
    {"F10", 0x43},
    {"NumLock", 0x53},
    {"Pause", 0x48},
    {"ScrollLock", 0x47},
    {"Numpad7", 0x5F},
    {"Numpad8", 0x60},
    {"Numpad9", 0x61},
    {"NumpadSubtract", 0x56},
    {"Numpad4", 0x5C},
    {"Numpad5", 0x5D},
    {"Numpad6", 0x5E},
    {"NumpadAdd", 0x57},
    {"Numpad1", 0x59},
    {"Numpad2", 0x5A},
    {"Numpad3", 0x5B},
    {"Numpad0", 0x62},
    {"NumpadDecimal", 0x63},
    {"IntlBackslash", 0x64},
    {"F11", 0x44},
    {"F12", 0x45},
    // The extended block.
    {"NumpadEnter", 0x58},
    {"ControlRight", 0xE4},
    {"NumpadDivide", 0x54},
    {"PrintScreen", 0x46},
    {"AltRight", 0xE6},
    {"Home", 0x4A},
    {"ArrowUp", 0x52},
    {"PageUp", 0x4B},
    {"ArrowLeft", 0x50},
    {"ArrowRight", 0x4F},
    {"End", 0x4D},
    {"ArrowDown", 0x51},
    {"PageDown", 0x4E},
    {"Insert", 0x49},
    {"Delete", 0x4C},
    {"MetaLeft", 0xE3},
    {"MetaRight", 0xE7},
    {"ContextMenu", 0x65},
    // Older browsers' names for the two system keys.
    {"OSLeft", 0xE3},
    {"OSRight", 0xE7},
};
constexpr int KEY_ROW_COUNT = static_cast<int>(sizeof CODE_ROWS / sizeof CODE_ROWS[0]);

// Ids: table keys 1 and up, other codes from FIRST_OTHER_ID, the touch controls from
// FIRST_TOUCH_ID; the gamepads' start at PAD_FIRST_KEY_ID (platform/core/pads.h).
constexpr int32_t FIRST_OTHER_ID = 0x1000;
constexpr int32_t FIRST_TOUCH_ID = 0x8000;
static_assert(KEY_ROW_COUNT < FIRST_OTHER_ID);
static_assert(FIRST_OTHER_ID + WEB_MAX_OTHER_KEYS < FIRST_TOUCH_ID);
static_assert(FIRST_TOUCH_ID + static_cast<int32_t>(TouchControl::count) < PAD_FIRST_KEY_ID);

// KeyboardEvent.code is at most a few dozen characters; longer ones are cut for the ids.
constexpr int OTHER_CODE_SIZE = 32;
char other_codes[WEB_MAX_OTHER_KEYS][OTHER_CODE_SIZE];
int other_count = 0;

int row_of(const char* code)
{
    if (code == nullptr)
        return -1;
    for (int i = 0; i < KEY_ROW_COUNT; ++i)
        if (std::strcmp(CODE_ROWS[i].code, code) == 0)
            return i;
    return -1;
}

bool page_tells(int32_t usage)
{
    for (const CodeRow& row : CODE_ROWS)
        if (row.usage == usage)
            return true;
    return false;
}

} // namespace

int32_t web_key_usage(const char* code)
{
    const int row = row_of(code);
    return row < 0 ? 0 : CODE_ROWS[row].usage;
}

PcKey web_pc_key(const char* code)
{
    return core_pc_key(web_key_usage(code));
}

int32_t web_usage_named(const std::string& name)
{
    const int32_t usage = core_key_usage_named(name);
    return page_tells(usage) ? usage : 0;
}

void web_set_key_bindings(const KeyBindings& keys)
{
    core_set_key_bindings(keys, web_usage_named);
}

int16_t web_game_scan_code(const char* code)
{
    return core_game_scan_code(web_key_usage(code));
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
    return row >= 0 && row < KEY_ROW_COUNT ? CODE_ROWS[row].code : "";
}

int web_key_row(const char* code)
{
    return row_of(code);
}

const char* web_key_name(int row)
{
    return row >= 0 && row < KEY_ROW_COUNT ? core_key_name(CODE_ROWS[row].usage) : "";
}

int16_t touch_scan_code(TouchControl control)
{
    // The first five are the game's five keys, in their order; the rest is any key.
    static_assert(static_cast<int>(TouchControl::any) == GAME_KEY_COUNT);
    const int c = static_cast<int>(control);
    return c >= 0 && c < GAME_KEY_COUNT ? game_key_scan_code(static_cast<GameKey>(c)) : SCAN_ANY;
}

int32_t touch_key_id(TouchControl control)
{
    return FIRST_TOUCH_ID + static_cast<int32_t>(control);
}
