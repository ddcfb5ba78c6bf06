// pc_keys_test.cpp -- the PC keyboard by USB HID usage, key messages' lParam, and the player's
// lists of keys for the game's five
#include "platform/backend.h"
#include "platform/core/pc_keys.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Usages of the keyboard page, as the USB HID tables number them.
constexpr int32_t KEY_A = 0x04, KEY_D = 0x07, KEY_I = 0x0C, KEY_J = 0x0D, KEY_M = 0x10;
// Letters run in order from A at 0x04, so Q, sixteen letters on, is 0x14. Digits start at 1, which
// puts 0 last, nine after 0x1E at 0x27.
constexpr int32_t KEY_Q = 0x14, KEY_S = 0x16, KEY_W = 0x1A, DIGIT_1 = 0x1E, DIGIT_0 = 0x27;
constexpr int32_t RETURN = 0x28, ESCAPE = 0x29, SPACE = 0x2C, BACKSLASH = 0x31, ISO_HASH = 0x32;
constexpr int32_t F1 = 0x3A, F10 = 0x43, F11 = 0x44, F12 = 0x45, RIGHT = 0x4F, LEFT = 0x50;
constexpr int32_t DOWN = 0x51, UP = 0x52, NUM_LOCK = 0x53, KP_ENTER = 0x58, KP_2 = 0x5A;
constexpr int32_t KP_8 = 0x60, ISO_BACKSLASH = 0x64, F13 = 0x68, LCTRL = 0xE0, LSHIFT = 0xE1;
constexpr int32_t LALT = 0xE2, RCTRL = 0xE4, RSHIFT = 0xE5, RALT = 0xE6, LGUI = 0xE3;

// A scan code alone does not name a key: the up arrow and keypad 8 are both 72, and both Ctrl keys
// are 29. The extended flag tells such pairs apart. The shifts differ by scan code instead, 42 and
// 54, and neither is extended.
TEST(PcKeys, KeysHaveTheirPcScanCodesVirtualKeysAndBlock)
{
    struct Case {
        const char* name;
        int32_t usage;
        int16_t scan_code;
        WPARAM virtual_key;
        bool extended;
    } cases[] = {
        {"up arrow", UP, 72, VK_UP, true},
        {"down arrow", DOWN, 80, VK_DOWN, true},
        {"left arrow", LEFT, 75, VK_LEFT, true},
        {"right arrow", RIGHT, 77, VK_RIGHT, true},
        {"left ctrl", LCTRL, 29, VK_CONTROL, false},
        {"right ctrl", RCTRL, 29, VK_CONTROL, true},
        {"keypad 8 is the up arrow's code", KP_8, 72, 0x68, false},
        {"keypad 2 the down arrow's", KP_2, 80, 0x62, false},
        {"escape", ESCAPE, 1, 0x1B, false},
        {"digit 1", DIGIT_1, 2, '1', false},
        {"digit 0", DIGIT_0, 11, '0', false},
        {"letter Q", KEY_Q, 16, 'Q', false},
        {"letter A", KEY_A, 30, 'A', false},
        {"letter M", KEY_M, 50, 'M', false},
        {"enter", RETURN, 28, 0x0D, false},
        {"keypad enter", KP_ENTER, 28, 0x0D, true},
        {"space", SPACE, 57, VK_SPACE, false},
        {"left shift", LSHIFT, 42, 0x10, false},
        {"right shift", RSHIFT, 54, 0x10, false},
        {"left alt", LALT, 56, 0x12, false},
        {"right alt", RALT, 56, 0x12, true},
        {"num lock sits on the extended block", NUM_LOCK, 69, 0x90, true},
        {"F1", F1, 59, 0x70, false},
        {"F10", F10, 68, 0x79, false},
        {"F11", F11, 87, 0x7A, false},
        {"F12", F12, 88, 0x7B, false},
        {"the ISO key left of Z", ISO_BACKSLASH, 86, 0xE2, false},
        {"the ISO key beside Enter is the backslash's place", ISO_HASH, 43, 0xDC, false},
        {"left system key", LGUI, 91, 0x5B, true},
        {"F13: no PC key", F13, 0, 0, false},
        {"no key", 0, 0, 0, false},
        {"a host's own key beyond the page", 300, 0, 0, false},
        {"out of range", -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Usages with no PC key, including -1 and 300, must give a key of zeros, so the lookup has
        // to check its range before it reaches for a row.
        PcKey key = core_pc_key(c.usage);
        EXPECT_EQ(key.scan_code, c.scan_code) << c.name;
        EXPECT_EQ(key.virtual_key, c.virtual_key) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
}

TEST(PcKeys, EveryKeyOfTheTableIsTheOnlyOneInItsPlaceAndName)
{
    // Two keys share a PC place only where the PC keyboard itself has one key for both (the US
    // backslash and the ISO hash key); no two share a usage or a name.
    std::set<std::pair<int16_t, bool>> places;
    std::set<int32_t> usages;
    std::set<std::string> names;
    int shared = 0;
    // Walks the table by row rather than by usage, which is what lets it find a usage entered
    // twice; a lookup by usage would show just one of the two rows.
    for (int row = 0; row < core_key_rows(); ++row) {
        const int32_t usage = core_key_row_usage(row);
        EXPECT_TRUE(usage > 0 && usage < KEY_USAGES) << row;
        EXPECT_TRUE(usages.insert(usage).second) << usage;
        const std::string name = core_key_name(usage);
        // Some keys have no desktop name, such as the ISO key left of Z. They are left out of the
        // set, or the second of them would count as a duplicate.
        if (!name.empty()) {
            EXPECT_TRUE(names.insert(name).second) << name;
        }
        PcKey key = core_pc_key(usage);
        EXPECT_TRUE(key.scan_code > 0 && key.scan_code < 128) << usage;
        EXPECT_NE(key.virtual_key, 0u) << usage;
        // The place is the scan code together with the block, so the up arrow and keypad 8 do not
        // collide. Just one pair may, at code 43; a third key there would raise the count to 2 and
        // fail the check after the loop.
        if (!places.insert({key.scan_code, key.extended}).second) {
            ++shared;
            EXPECT_EQ(key.scan_code, 43) << usage;
        }
    }
    EXPECT_EQ(shared, 1);
    EXPECT_GT(core_key_rows(), 100) << "every key of a PC keyboard";
    // One row past the end gives 0, the value for no key.
    EXPECT_EQ(core_key_row_usage(core_key_rows()), 0);
}

// Letter case is ignored but nothing else is: a missing letter or a trailing space gives 0.
// Trimming blanks is left to the list parser, which hands over names already stripped.
TEST(PcKeys, NamesAreTheDesktopsInAnyCase)
{
    struct Case {
        const char* name;
        int32_t usage;
    } cases[] = {
        {"Up", UP},           {"up", UP},           {"W", KEY_W},
        {"w", KEY_W},         {"Left Ctrl", LCTRL}, {"LEFT CTRL", LCTRL},
        {"Keypad 8", KP_8},   {"Return", RETURN},   {"Keypad Enter", KP_ENTER},
        {"\\", BACKSLASH},    {"#", ISO_HASH},      {"Space", SPACE},
        {"Left Ctr", 0},      {"Left Ctrl ", 0},    {"", 0},
        {"F13", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core_key_usage_named(c.name), c.usage) << "'" << c.name << "'";
    // A key without a name gives an empty string and not null, which callers rely on when they
    // build a std::string from it or look at its first character.
    EXPECT_STREQ(core_key_name(ISO_BACKSLASH), "") << "the desktop has no name for it";
    EXPECT_STREQ(core_key_name(F13), "");
}

// The low word is the repeat count, 1 here, and the next byte the scan code: A is 30, hence 0x1E.
// Bit 24 marks the extended block, so the up arrow, 72 or 0x48, reads 0x0148. Bit 30 says the key
// was down before, bit 31 that it is being let go.
TEST(PcKeys, KeyMessagesCarryThePcKeyboardsLparam)
{
    const PcKey a = core_pc_key(KEY_A);
    const PcKey up = core_pc_key(UP);
    EXPECT_EQ(static_cast<uint32_t>(core_key_lparam(a, true, false)), 0x001E0001u);
    EXPECT_EQ(static_cast<uint32_t>(core_key_lparam(a, true, true)), 0x401E0001u);
    // A release sets bits 30 and 31 together, giving 0xC0 at the top, even though the last
    // argument is false: a key let go was down before.
    EXPECT_EQ(static_cast<uint32_t>(core_key_lparam(a, false, false)), 0xC01E0001u);
    EXPECT_EQ(static_cast<uint32_t>(core_key_lparam(up, true, false)), 0x01480001u);
    EXPECT_EQ(static_cast<uint32_t>(core_key_lparam(up, false, false)), 0xC1480001u);
}

// ---------------------------------------------------------------------------------------------
// The game's keys: the player's lists and the defaults

TEST(KeyBindings, ListsOfKeyNamesAreRead)
{
    // Keys are expected in the order they are listed, a repeat keeping its first place. Bad names
    // are collected trimmed and in order too, while empty entries between commas are neither keys
    // nor bad names.
    struct Case {
        const char* name;
        const char* list;
        std::vector<int32_t> keys;
        std::vector<std::string> bad;
    } cases[] = {
        {"two names", "Up, W", {UP, KEY_W}, {}},
        {"any case, any spaces", "  left ctrl ,SPACE", {LCTRL, SPACE}, {}},
        {"tabs around a name", "\tRight Shift\t,W", {RSHIFT, KEY_W}, {}},
        {"names of two words", "Keypad 8,Right Shift", {KP_8, RSHIFT}, {}},
        {"a key named twice counts once", "W, w", {KEY_W}, {}},
        {"a bad name is passed over", "Foo, W, Bar Baz", {KEY_W}, {"Foo", "Bar Baz"}},
        {"empty", "", {}, {}},
        {"only commas", " , ,", {}, {}},
        {"a comma at the end", "W,", {KEY_W}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> bad;
        EXPECT_EQ(parse_key_names(c.list, core_key_usage_named, &bad), c.keys) << c.name;
        EXPECT_EQ(bad, c.bad) << c.name;
    }
}

TEST(KeyBindings, AListIsReadInEitherFormWithOrWithoutQuotes)
{
    using Names = std::vector<std::string>;
    // A quote counts only as the first character of an entry after blanks, and only if its closing
    // quote is followed by a comma or the end. Otherwise the entry is split at commas as plain
    // text: the unclosed "Keypad ,, W gives "Keypad with its quote, an empty entry that is
    // dropped, and W.
    struct Case {
        const char* name;
        const char* list;
        Names names;
    } cases[] = {
        // Without quotes, as lists have always been written: a comma ends every name.
        {"plain names", "Up, W,Keypad 8", {"Up", "W", "Keypad 8"}},
        {"a '#' is a name's own", "Keypad #, #, Up # mine", {"Keypad #", "#", "Up # mine"}},
        {"a ';' too", ";, Keypad ;", {";", "Keypad ;"}},
        {"a quote inside a name", "a\"b, W", {"a\"b", "W"}},
        // In quotes: a comma is the name's own.
        {"the comma key", "Up, \",\"", {"Up", ","}},
        {"the keypad's comma", "\"Keypad ,\", Space", {"Keypad ,", "Space"}},
        {"blanks around quotes", " \"Keypad ,\" \t, \",\" ", {"Keypad ,", ","}},
        {"a doubled quote is one", "\"say \"\"hi\"\", now\", W", {"say \"hi\", now", "W"}},
        {"a plain name in quotes", "\"Up\",\"W\"", {"Up", "W"}},
        {"empty quotes are no name", "\"\", W", {"W"}},
        {"'#' in quotes and after", "\"Keypad #\", \"#\"", {"Keypad #", "#"}},
        // Quotes that quote nothing: the name as it stands.
        {"a quote not closed", "\"Keypad ,, W", {"\"Keypad", "W"}},
        {"more after the closing quote", "\"Key\"pad, W", {"\"Key\"pad", "W"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_list_names(c.list), c.names) << c.name;
}

TEST(KeyBindings, AListWrittenReadsBackAsItsNames)
{
    using Names = std::vector<std::string>;
    // A name is quoted if it holds a comma or begins with a quote, as either would be misread
    // bare. A lone quote becomes four: the outer pair and the name's own one doubled. The quote in
    // a"b is not at the start, so it stays bare.
    struct Case {
        Names names;
        const char* list;            // as written: quotes only where a name needs them
    } cases[] = {
        {{"Up", "W", "Keypad 8"}, "Up, W, Keypad 8"},
        {{"Up", ","}, "Up, \",\""},
        {{"Keypad ,", "Keypad #", "#"}, "\"Keypad ,\", Keypad #, #"},
        {{"\"", "a\"b", "\"x, y\""}, "\"\"\"\", a\"b, \"\"\"x, y\"\"\""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_list_text(c.names), c.list);
        EXPECT_EQ(key_list_names(key_list_text(c.names)), c.names) << c.list;
    }
    // Every name of the table, in one list.
    Names all;
    // Rows without a name are skipped because an empty entry vanishes on reading, and the lists
    // would then differ in length.
    for (int row = 0; row < core_key_rows(); ++row)
        if (core_key_name(core_key_row_usage(row))[0] != '\0')
            all.push_back(core_key_name(core_key_row_usage(row)));
    EXPECT_EQ(key_list_names(key_list_text(all)), all);
}

TEST(KeyBindings, ALookupsUsagesOutsideTheRangeAreNoKeys)
{
    // A back end's lookup that gives a usage the table has no room for: the name is a bad one.
    std::vector<std::string> bad;
    // KEY_USAGES is the first number past the valid usages. W is a good name in the built-in
    // table, so its refusal here comes from the range check on what the lookup returned.
    auto too_far = [](const std::string&) -> int32_t { return KEY_USAGES; };
    EXPECT_TRUE(parse_key_names("W", too_far, &bad).empty());
    EXPECT_EQ(bad, std::vector<std::string>{"W"});
}

TEST(KeyBindings, TheDefaultsAreKeysNames)
{
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        std::vector<std::string> bad;
        // Repeats count once in the result, so a size of 3 means three different keys for each
        // game key. Up, for one, has the up arrow, W and keypad 8.
        EXPECT_EQ(parse_key_names(DEFAULT_KEY_NAMES[k], core_key_usage_named, &bad).size(), 3u)
            << GAME_KEY_WORDS[k];
        EXPECT_TRUE(bad.empty()) << GAME_KEY_WORDS[k];
    }
}

TEST(KeyBindings, EachKeyGivesTheGameTheCodeOfWhatItStandsFor)
{
    KeyBindings mine;
    mine.given[static_cast<int>(GameKey::up)] = true;
    mine.names[static_cast<int>(GameKey::up)] = "I";
    mine.given[static_cast<int>(GameKey::fire)] = true;
    mine.names[static_cast<int>(GameKey::fire)] = "Return, I";
    // Given but with no names means that no key fires, which is different from not given, where
    // the defaults would apply.
    KeyBindings none_fire;
    none_fire.given[static_cast<int>(GameKey::fire)] = true;

    // A bound key gives the code of the game key it stands for. An unbound key gives its own code,
    // W being 17, unless that code is one of the game's: the up arrow's own 72 would still steer,
    // so it gives 0 and counts as any key.
    struct Case {
        const char* name;
        const KeyBindings* keys;   // null: the defaults
        int32_t usage;
        int16_t scan_code;
    } cases[] = {
        {"defaults: up arrow", nullptr, UP, 72},
        {"defaults: W", nullptr, KEY_W, 72},
        {"defaults: keypad 8", nullptr, KP_8, 72},
        {"defaults: S", nullptr, KEY_S, 80},
        {"defaults: A", nullptr, KEY_A, 75},
        {"defaults: D", nullptr, KEY_D, 77},
        {"defaults: right arrow", nullptr, RIGHT, 77},
        {"defaults: left Ctrl", nullptr, LCTRL, 29},
        {"defaults: right Ctrl", nullptr, RCTRL, 29},
        {"defaults: space fires", nullptr, SPACE, 29},
        {"defaults: Q keeps its own code", nullptr, KEY_Q, 16},
        {"defaults: F11 keeps its own code", nullptr, F11, 87},
        {"defaults: a key of no PC code has none", nullptr, F13, 0},
        {"defaults: no key", nullptr, 0, 0},
        {"defaults: out of range", nullptr, KEY_USAGES, 0},
        {"mine: I is up", &mine, KEY_I, 72},
        {"mine: the up arrow is any key now", &mine, UP, 0},
        {"mine: keypad 8 too", &mine, KP_8, 0},
        {"mine: W is a letter again", &mine, KEY_W, 17},
        {"mine: Return fires", &mine, RETURN, 29},
        {"mine: I named for up and fire is up", &mine, KEY_I, 72},
        {"mine: Ctrl, not named, is any key", &mine, LCTRL, 0},
        {"mine: down keeps its defaults", &mine, KEY_S, 80},
        {"no key fires: space is a key of its own", &none_fire, SPACE, 57},
        {"no key fires: nor Ctrl, which is any key", &none_fire, LCTRL, 0},
        {"no key fires: the arrows still steer", &none_fire, DOWN, 80},
    };
    for (const Case& c : cases) {
        // Each call replaces the bindings as a whole, so rows do not build on one another. The
        // bindings outlast the test, which is why the defaults are put back after the loop.
        core_set_key_bindings(c.keys != nullptr ? *c.keys : KeyBindings{}, core_key_usage_named);
        EXPECT_EQ(core_game_scan_code(c.usage), c.scan_code) << c.name;
    }
    core_set_key_bindings(KeyBindings{}, core_key_usage_named);
}

TEST(KeyBindings, EachBadNameIsNamedInOneWarning)
{
    KeyBindings keys;
    keys.given[static_cast<int>(GameKey::left)] = true;
    keys.names[static_cast<int>(GameKey::left)] = "Left, Lfet, J";
    keys.given[static_cast<int>(GameKey::fire)] = true;
    keys.names[static_cast<int>(GameKey::fire)] = "Spcae";
    // The warnings are written while the bindings are being set, so the capture has to start
    // before that call.
    testing::internal::CaptureStderr();
    core_set_key_bindings(keys, core_key_usage_named);
    std::string err = testing::internal::GetCapturedStderr();
    // The whole output is compared, so this also shows that the default names of the keys not
    // given raise no warning.
    EXPECT_EQ(err,
              "skyrake: warning: 'Lfet' (key.left in the settings) is not a key's name; it is "
              "passed over\n"
              "skyrake: warning: 'Spcae' (key.fire in the settings) is not a key's name; it is "
              "passed over\n");
    EXPECT_EQ(core_game_scan_code(KEY_J), 75) << "the good names count";
    EXPECT_EQ(core_game_scan_code(LEFT), 75);
    // Fire's only name was bad, which leaves fire with no key at all. It does not fall back to its
    // defaults, so space gives its own 57.
    EXPECT_EQ(core_game_scan_code(SPACE), 57) << "no longer fire";
    core_set_key_bindings(KeyBindings{}, core_key_usage_named);
}

TEST(KeyBindings, TheBackEndsLookupDecidesWhatANameIs)
{
    // A host that names a key the table has no PC key for may bind it; a host that cannot tell
    // a key of the table refuses its name, even among the defaults. (The warnings it gives are
    // the test above's; here they are only kept from the test's output.)
    auto host = [](const std::string& name) -> int32_t {
        // 300 has no PC key, so unbound it would give 0. It is still below KEY_USAGES, and that is
        // enough for it to be bound.
        if (name == "Media")
            return 300;
        // 0 is how a lookup refuses a name. W is in up's defaults as well as in fire's list here,
        // so one refusal must take it out of both.
        if (name == "W")
            return 0;
        return core_key_usage_named(name);
    };
    KeyBindings keys;
    keys.given[static_cast<int>(GameKey::fire)] = true;
    keys.names[static_cast<int>(GameKey::fire)] = "Media, W";
    testing::internal::CaptureStderr();
    core_set_key_bindings(keys, host);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(core_game_scan_code(300), SCAN_CTRL) << "the host's own key fires";
    EXPECT_EQ(core_game_scan_code(KEY_W), 17) << "refused for up and for fire: a letter";
    EXPECT_EQ(core_game_scan_code(UP), SCAN_UP) << "the other defaults hold";
    // Puts back the table's own lookup along with the defaults, since W would otherwise stay
    // refused for later tests.
    core_set_key_bindings(KeyBindings{}, core_key_usage_named);
}

} // namespace
