// pc_keys.cpp -- the PC keyboard, key by key, by USB HID usage
//
// One row for each key of a PC keyboard: its usage, the desktop's name for it, its set-1 scan
// code, its virtual key and whether it is on the extended block. The ISO keyboard's two keys of
// its own are here too: the one beside Enter shares the backslash's place, the one left of Z
// has a code of its own.
#include "platform/core/pc_keys.h"

#include "platform/platform.h"

#include <cctype>
#include <cstdint>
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
// The table reaches the keypad's digits by adding the digit to this, so Keypad 7 is 0x60 + 7 =
// 0x67. The codes for 0 to 9 run on without a gap.
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
// F1 to F12 run on from here: the table writes F12 as VK_F1 + 11, which is 0x7B.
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

// One key of the keyboard. The usage is what tells rows apart; the scan code alone does not, since
// a key of the extended block can have the code of another key: 71 is both Keypad 7 and Home, and
// only extended and the virtual key part them.
struct KeyRow {
    int32_t usage;
    const char* name;          // "" where the desktop has none
    int16_t scan_code;
    WPARAM virtual_key;
    bool extended;
};

// A usage stands in one row only, as the searches below stop at the first match. Codes may repeat:
// 43 serves usages 0x31 and 0x32, which differ in name alone. Numlock and Pause share 69, and
// there it is Numlock that has the extended flag. The order of the rows matters only to a caller
// that walks them by index.
constexpr KeyRow KEY_ROWS[] = {
    {0x29, "Escape", 1, VK_ESCAPE, false},
    {0x1E, "1", 2, '1', false},
    {0x1F, "2", 3, '2', false},
    {0x20, "3", 4, '3', false},
    {0x21, "4", 5, '4', false},
    {0x22, "5", 6, '5', false},
    {0x23, "6", 7, '6', false},
    {0x24, "7", 8, '7', false},
    {0x25, "8", 9, '8', false},
    {0x26, "9", 10, '9', false},
    {0x27, "0", 11, '0', false},
    {0x2D, "-", 12, VK_OEM_MINUS, false},
    {0x2E, "=", 13, VK_OEM_PLUS, false},
    {0x2A, "Backspace", 14, VK_BACK, false},
    {0x2B, "Tab", 15, VK_TAB, false},
    {0x14, "Q", 16, 'Q', false},
    {0x1A, "W", 17, 'W', false},
    {0x08, "E", 18, 'E', false},
    {0x15, "R", 19, 'R', false},
    {0x17, "T", 20, 'T', false},
    {0x1C, "Y", 21, 'Y', false},
    {0x18, "U", 22, 'U', false},
    {0x0C, "I", 23, 'I', false},
    {0x12, "O", 24, 'O', false},
    {0x13, "P", 25, 'P', false},
    {0x2F, "[", 26, VK_OEM_4, false},
    {0x30, "]", 27, VK_OEM_6, false},
    {0x28, "Return", 28, VK_RETURN, false},
    {0xE0, "Left Ctrl", SCAN_CTRL, VK_CONTROL, false},
    {0x04, "A", 30, 'A', false},
    {0x16, "S", 31, 'S', false},
    {0x07, "D", 32, 'D', false},
    {0x09, "F", 33, 'F', false},
    {0x0A, "G", 34, 'G', false},
    {0x0B, "H", 35, 'H', false},
    {0x0D, "J", 36, 'J', false},
    {0x0E, "K", 37, 'K', false},
    {0x0F, "L", 38, 'L', false},
    {0x33, ";", 39, VK_OEM_1, false},
    {0x34, "'", 40, VK_OEM_7, false},
    {0x35, "`", 41, VK_OEM_3, false},
    {0xE1, "Left Shift", 42, VK_SHIFT, false},
    {0x31, "\\", 43, VK_OEM_5, false},
    {0x32, "#", 43, VK_OEM_5, false},
    {0x1D, "Z", 44, 'Z', false},
    {0x1B, "X", 45, 'X', false},
    {0x06, "C", 46, 'C', false},
    {0x19, "V", 47, 'V', false},
    {0x05, "B", 48, 'B', false},
    {0x11, "N", 49, 'N', false},
    {0x10, "M", 50, 'M', false},
    {0x36, ",", 51, VK_OEM_COMMA, false},
    {0x37, ".", 52, VK_OEM_PERIOD, false},
    {0x38, "/", 53, VK_OEM_2, false},
    {0xE5, "Right Shift", 54, VK_SHIFT, false},
    {0x55, "Keypad *", 55, VK_MULTIPLY, false},
    {0xE2, "Left Alt", 56, VK_MENU, false},
    {0x2C, "Space", SCAN_SPACE, VK_SPACE, false},
    {0x39, "CapsLock", 58, VK_CAPITAL, false},
    {0x3A, "F1", 59, VK_F1 + 0, false},
    {0x3B, "F2", 60, VK_F1 + 1, false},
    {0x3C, "F3", 61, VK_F1 + 2, false},
    {0x3D, "F4", 62, VK_F1 + 3, false},
    {0x3E, "F5", 63, VK_F1 + 4, false},
    {0x3F, "F6", 64, VK_F1 + 5, false},
    {0x40, "F7", 65, VK_F1 + 6, false},
    {0x41, "F8", 66, VK_F1 + 7, false},
    {0x42, "F9", 67, VK_F1 + 8, false},
    {0x43, "F10", 68, VK_F1 + 9, false},
    {0x53, "Numlock", 69, VK_NUMLOCK, true},
    {0x48, "Pause", 69, VK_PAUSE, false},
    {0x47, "ScrollLock", 70, VK_SCROLL, false},
    {0x5F, "Keypad 7", 71, VK_NUMPAD0 + 7, false},
    {0x60, "Keypad 8", 72, VK_NUMPAD0 + 8, false},
    {0x61, "Keypad 9", 73, VK_NUMPAD0 + 9, false},
    {0x56, "Keypad -", 74, VK_SUBTRACT, false},
    {0x5C, "Keypad 4", 75, VK_NUMPAD0 + 4, false},
    {0x5D, "Keypad 5", 76, VK_NUMPAD0 + 5, false},
    {0x5E, "Keypad 6", 77, VK_NUMPAD0 + 6, false},
    {0x57, "Keypad +", 78, VK_ADD, false},
    {0x59, "Keypad 1", 79, VK_NUMPAD0 + 1, false},
    {0x5A, "Keypad 2", 80, VK_NUMPAD0 + 2, false},
    {0x5B, "Keypad 3", 81, VK_NUMPAD0 + 3, false},
    {0x62, "Keypad 0", 82, VK_NUMPAD0 + 0, false},
    {0x63, "Keypad .", 83, VK_DECIMAL, false},
    {0x64, "", 86, VK_OEM_102, false},
    {0x44, "F11", 87, VK_F1 + 10, false},
    {0x45, "F12", 88, VK_F1 + 11, false},
    // The extended block.
    {0x58, "Keypad Enter", 28, VK_RETURN, true},
    {0xE4, "Right Ctrl", SCAN_CTRL, VK_CONTROL, true},
    {0x54, "Keypad /", 53, VK_DIVIDE, true},
    {0x46, "PrintScreen", 55, VK_SNAPSHOT, true},
    {0xE6, "Right Alt", 56, VK_MENU, true},
    {0x4A, "Home", 71, VK_HOME, true},
    {0x52, "Up", SCAN_UP, VK_UP, true},
    {0x4B, "PageUp", 73, VK_PRIOR, true},
    {0x50, "Left", SCAN_LEFT, VK_LEFT, true},
    {0x4F, "Right", SCAN_RIGHT, VK_RIGHT, true},
    {0x4D, "End", 79, VK_END, true},
    {0x51, "Down", SCAN_DOWN, VK_DOWN, true},
    {0x4E, "PageDown", 81, VK_NEXT, true},
    {0x49, "Insert", 82, VK_INSERT, true},
    {0x4C, "Delete", 83, VK_DELETE, true},
    {0xE3, "Left GUI", 91, VK_LWIN, true},
    {0xE7, "Right GUI", 92, VK_RWIN, true},
    {0x65, "Application", 93, VK_APPS, true},
};
// Taken from the table itself, so a row added or removed changes the bound of core_key_row_usage
// with it.
constexpr int KEY_ROW_COUNT = static_cast<int>(sizeof KEY_ROWS / sizeof KEY_ROWS[0]);

// The row found lies in the constant table, so the pointer stays good for the whole run; nullptr
// means that no row has the usage, and the callers test for it.
const KeyRow* row_of(int32_t usage)
{
    for (const KeyRow& row : KEY_ROWS)
        if (row.usage == usage)
            return &row;
    return nullptr;
}

// Compares without regard to case, so "space" finds "Space".
bool same_name(const char* a, const std::string& b)
{
    size_t i = 0;
    // The casts matter: std::tolower takes only values of an unsigned char or EOF, and a plain
    // char above 127 may be negative.
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both must end together, else a name would match its own beginning: "F1" against "F11" leaves
    // the loop at i = 2 with one letter over, and is refused.
    return a[i] == '\0' && i == b.size();
}

} // namespace

// A usage without a row gives a key of all zeros rather than an error.
PcKey core_pc_key(int32_t usage)
{
    const KeyRow* row = row_of(usage);
    if (row == nullptr)
        return PcKey{0, 0, false};
    return PcKey{row->scan_code, row->virtual_key, row->extended};
}

// "" has two meanings here: the usage has no row, or its row has no name, as with 0x64. The text
// is a literal of the table, so the caller need not copy or free it.
const char* core_key_name(int32_t usage)
{
    const KeyRow* row = row_of(usage);
    return row != nullptr ? row->name : "";
}

int32_t core_key_usage_named(const std::string& name)
{
    // Without this test an empty name would match the nameless row and give 0x64. For the same
    // reason that key cannot be found by name.
    if (name.empty())
        return 0;
    for (const KeyRow& row : KEY_ROWS)
        if (same_name(row.name, name))
            return row.usage;
    // No row has usage 0, so it cannot be mistaken for a key.
    return 0;
}

int core_key_rows()
{
    return KEY_ROW_COUNT;
}

// With core_key_rows this lets a caller walk the table from 0 to the count less one; an index
// outside that gives 0.
int32_t core_key_row_usage(int row)
{
    return row >= 0 && row < KEY_ROW_COUNT ? KEY_ROWS[row].usage : 0;
}

// Packs the lParam of a Windows key message. Home (code 71, extended) gives 0x01470001 when it
// first goes down, 0x41470001 when it repeats and 0xC1470001 when it is let go.
LPARAM core_key_lparam(const PcKey& key, bool down, bool repeat)
{
    // The low word is the repeat count, here 1 even for a repeat. The mask keeps the scan code
    // within bits 16 to 23, so that it cannot spill into the flags above.
    uint32_t lparam = 1u | (static_cast<uint32_t>(key.scan_code & 0xFF) << 16);
    if (key.extended)
        lparam |= 1u << 24;
    // Bit 30 says the key was down before this message, which is true of a release as well as of a
    // repeat.
    if (!down || repeat)
        lparam |= 1u << 30;
    // Bit 31 marks the release. The shift is done on an unsigned 1, as the bit would be the sign
    // of a 32-bit int.
    if (!down)
        lparam |= 1u << 31;
    return static_cast<LPARAM>(lparam);
}
