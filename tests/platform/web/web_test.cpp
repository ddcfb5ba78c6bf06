// web_test.cpp -- the web back end's own parts under node: keys, the event queue, gamepads,
// touch controls
//
// The window itself is the page's (the browser checks in page_test.js); here the parts that
// decide what the game sees run against the core on the headless back end: a window made as the
// game makes one, its messages read back with PeekMessage, its key table with kit_key_test.
#include "tests/common/game_keys.h"
#include "platform/backend.h"
#include "platform/core/hooks.h"
#include "platform/core/menu.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace {

// ---------------------------------------------------------------------------------------------
// Keys

TEST(WebKeys, KeysHaveTheirPcScanCodesAsOnTheDesktop)
{
    // Scan code and virtual key alone do not name a key. The two Ctrls share 29 and VK_CONTROL and
    // only the extended flag tells them apart, while ArrowUp and Numpad8 share 72 but differ in
    // virtual key and flag. A row of zeros means the code has no PC key.
    struct Case {
        const char* code;
        int16_t scan_code;
        WPARAM virtual_key;
        bool extended;
    } cases[] = {
        {"ArrowUp", 72, VK_UP, true},
        {"ArrowDown", 80, VK_DOWN, true},
        {"ArrowLeft", 75, VK_LEFT, true},
        {"ArrowRight", 77, VK_RIGHT, true},
        {"ControlLeft", 29, VK_CONTROL, false},
        {"ControlRight", 29, VK_CONTROL, true},
        {"Numpad8", 72, 0x68, false},          // the keypad's 8 is the up arrow's code
        {"Numpad2", 80, 0x62, false},
        {"Escape", 1, 0x1B, false},
        {"Digit1", 2, '1', false},
        {"Digit0", 11, '0', false},
        {"KeyQ", 16, 'Q', false},
        {"KeyA", 30, 'A', false},
        {"KeyM", 50, 'M', false},
        {"Enter", 28, 0x0D, false},
        {"NumpadEnter", 28, 0x0D, true},
        {"Space", 57, VK_SPACE, false},
        {"ShiftLeft", 42, 0x10, false},
        {"ShiftRight", 54, 0x10, false},
        {"AltLeft", 56, 0x12, false},
        {"AltRight", 56, 0x12, true},
        {"F1", 59, 0x70, false},
        {"F10", 68, 0x79, false},
        {"F11", 87, 0x7A, false},
        {"F12", 88, 0x7B, false},
        {"IntlBackslash", 86, 0xE2, false},
        {"MetaLeft", 91, 0x5B, true},
        {"OSLeft", 91, 0x5B, true},            // an older browser's name for it
        {"MediaPlayPause", 0, 0, false},       // no PC key
        {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        PcKey key = web_pc_key(c.code);
        EXPECT_EQ(key.scan_code, c.scan_code) << c.code;
        EXPECT_EQ(key.virtual_key, c.virtual_key) << c.code;
        EXPECT_EQ(key.extended, c.extended) << c.code;
    }
    // A null code must give the same empty key as an unknown name; it stands outside the table
    // because the loop streams c.code into its failure messages.
    EXPECT_EQ(web_pc_key(nullptr).scan_code, 0);
}

// The held-key table tells keys apart by these ids, so they must be distinct even where scan codes
// are equal, and the same on key down and key up, or a release would not find its press.
TEST(WebKeys, EveryKeyHasAnIdOfItsOwnThatStays)
{
    // The list mixes keys that share a scan code (ArrowUp and Numpad8, the two Ctrls), two names
    // of one key (MetaLeft and OSLeft), and codes such as LaunchMail that have no PC key yet still
    // need an id.
    const char* codes[] = {"ArrowUp", "Numpad8", "ControlLeft", "ControlRight", "KeyA",
                           "Backslash", "IntlBackslash", "MetaLeft", "OSLeft",
                           "LaunchMail", "Lang1", "BrowserBack"};
    std::set<int32_t> ids;
    for (const char* code : codes) {
        int32_t id = web_key_id(code);
        EXPECT_NE(id, 0) << code;
        // insert() reports false in second when the id is already in the set, which is how a clash
        // between two codes shows.
        EXPECT_TRUE(ids.insert(id).second) << code << " shares its id";
        EXPECT_EQ(web_key_id(code), id) << code << ": the same id again";
        // Keyboard ids stay below the touch control's, so a finger on the page and a key held
        // together are counted as two keys.
        EXPECT_LT(id, touch_key_id(TouchControl::up)) << code;
    }
    // No code means id 0, which is why the loop above insists that a real code never gets 0.
    EXPECT_EQ(web_key_id(""), 0);
    EXPECT_EQ(web_key_id(nullptr), 0);
}

// ---------------------------------------------------------------------------------------------
// The event queue, against the core with a window of the game's kind

std::string seen;

// Writes each message of interest into seen as a word followed by a space, so a test can compare
// both the messages and their order with one string. An up arrow pressed, repeated and let go
// reads "down38 down38(repeat) up38 ".
LRESULT record_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Bit 30 of lparam is the previous key state. It is set on a repeated WM_KEYDOWN and also
        // on an ordinary WM_KEYUP, so the mark is added for key downs alone.
        seen += std::string(message == WM_KEYDOWN ? "down" : "up") + std::to_string(wparam) +
                (((static_cast<uint32_t>(lparam) >> 30) & 1) != 0 && message == WM_KEYDOWN
                     ? "(repeat) " : " ");
        return 0;
    case WM_SETFOCUS: seen += "focus "; return 0;
    case WM_KILLFOCUS: seen += "unfocus "; return 0;
    case WM_SIZE:
        // WM_SIZE packs the client width into the low word and the height into the high word: 1280
        // by 720 reads "size:1280x720 ".
        seen += "size:" + std::to_string(LOWORD(lparam)) + "x" + std::to_string(HIWORD(lparam)) + " ";
        return 0;
    // Noted and then passed on to DefWindowProc, unlike the cases that return 0 and end here.
    case WM_CLOSE: seen += "close "; break;
    // TranslateMessage in deliver() makes these out of key downs; they are swallowed without a
    // word so that seen holds key messages alone.
    case WM_CHAR: return 0;
    default: break;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// Gives each test a fresh core with one focused window. Tests build events with key() or
// of_kind(), queue them, call deliver() to hand them over and read the messages, then ask keys()
// what the game would see held.
class WebEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The core, the back ends and the bindings are global state shared by all tests in the
        // program, so everything is put back before a window is made; a key left held by another
        // test would otherwise show up in keys().
        core_reset();
        headless_reset();
        web_events_reset();
        web_gamepads_release();
        web_set_key_bindings(KeyBindings{});
        seen.clear();
        WNDCLASS wc = {};
        wc.lpfnWndProc = record_proc;
        wc.lpszClassName = "SkyRake";
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // window.
        ASSERT_NE(RegisterClass(&wc), 0);
        window = CreateWindow("SkyRake", "Skyrake!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr);
        ASSERT_NE(window, 0);
        // As showing the window in a focused page of 640 x 400 tells it.
        web_set_shown(640, 400, true);
    }
    void TearDown() override
    {
        web_set_key_bindings(KeyBindings{});
        web_gamepads_release();
        web_events_reset();
        core_reset();
        headless_reset();
    }
    // Hands the waiting events over and dispatches every message they brought.
    std::string deliver()
    {
        // The page's events must reach the core first, since they are what posts the messages the
        // loop then reads.
        web_deliver_events();
        MSG m;
        // PM_REMOVE takes each message off the queue; without it the loop would see the same one
        // forever.
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        // Copied out and cleared, so each call returns just the words since the last one and a
        // test can check one step at a time.
        std::string words = seen;
        seen.clear();
        return words;
    }
    // Fills an event with all the lookups for one code. The bindings' scan code is looked up here,
    // when the event is built, so a test with its own bindings must set them before calling this.
    static WebEvent key(const char* code, bool down, bool repeat = false)
    {
        WebEvent e{};
        e.kind = WebEventKind::key;
        e.down = down;
        e.repeat = repeat;
        e.key = web_pc_key(code);
        // Kept apart from e.key, because the two can differ: KeyW's message carries 87, its own
        // letter, while the game's table holds up.
        e.game_code = web_game_scan_code(code);
        e.key_id = web_key_id(code);
        e.row = static_cast<int16_t>(web_key_row(code));
        return e;
    }
    // For events without a key. Whoever asks for a resized event fills in width and height
    // afterwards.
    static WebEvent of_kind(WebEventKind kind)
    {
        WebEvent e{};
        e.kind = kind;
        return e;
    }
    // The game's held keys as words in a fixed order, such as "up ctrl any". "any" stands alone
    // when a key is held that the game has no use for, and the string is empty when nothing is
    // down.
    static std::string keys() { return held_game_keys(); }

    HWND window = 0;
};

// Esc (and the page's menu button) open the menu at a present, while the intro takes nothing
// from the queue; the other keys wait, and the open menu takes them.
TEST_F(WebEvents, EscOpensTheMenuAtAPresentWhileTheOtherKeysWait)
{
    // Queued ahead of Escape on purpose: the menu openers must be found behind a waiting key
    // without handing that key over.
    web_queue_event(key("ArrowUp", true));
    web_queue_event(key("Escape", true));
    web_deliver_menu_openers();
    EXPECT_TRUE(menu_state().open);
    EXPECT_EQ(keys(), "") << "Esc is no key of the game's, and the rest still wait";
    web_deliver_events();
    EXPECT_EQ(keys(), "") << "a key pressed in the menu is the menu's";
    // The button takes effect at the next web_deliver_menu_openers(), like Escape. With the menu
    // closed again, the ArrowDown below goes to the game.
    web_menu_button();
    web_deliver_menu_openers();
    EXPECT_FALSE(menu_state().open) << "the menu button closes it as well";
    web_queue_event(key("ArrowDown", true));
    deliver();
    EXPECT_EQ(keys(), "down any");
}

TEST_F(WebEvents, KeysWaitUntilTheGameLooksAtItsMessages)
{
    // Messages come out in the order the events went in: 38 is VK_UP, 17 is VK_CONTROL.
    web_queue_event(key("ArrowUp", true));
    web_queue_event(key("ControlRight", true));
    EXPECT_EQ(keys(), "") << "the page's events do not change the table in the middle of a tick";
    EXPECT_EQ(deliver(), "down38 down17 ");
    EXPECT_EQ(keys(), "up ctrl any");
    // The third argument marks an auto-repeat. It brings another key down message but must not
    // count as a second press, or the single key up below would leave up held.
    web_queue_event(key("ArrowUp", true, true));
    EXPECT_EQ(deliver(), "down38(repeat) ");
    EXPECT_EQ(keys(), "up ctrl any");
    web_queue_event(key("ArrowUp", false));
    web_queue_event(key("ControlRight", false));
    EXPECT_EQ(deliver(), "up38 up17 ");
    EXPECT_EQ(keys(), "");
}

// Keys that share a scan code are counted by id: the code stays down until the last key holding it
// is let go.
TEST_F(WebEvents, EitherCtrlAndTheKeypadShareTheirCodesButAreKeysOfTheirOwn)
{
    web_queue_event(key("ControlLeft", true));
    web_queue_event(key("ControlRight", true));
    web_queue_event(key("ControlLeft", false));
    deliver();
    EXPECT_EQ(keys(), "ctrl any") << "the right Ctrl is still down";
    // Both keys hold 72, and only ArrowUp is let go. Ctrl is still in the result because
    // ControlRight was never released above.
    web_queue_event(key("Numpad8", true));
    web_queue_event(key("ArrowUp", true));
    web_queue_event(key("ArrowUp", false));
    deliver();
    EXPECT_EQ(keys(), "up ctrl any") << "the keypad's 8 still holds 72";
}

TEST_F(WebEvents, TheDesktopsDefaultKeysSteerAndFire)
{
    struct Case {
        const char* code;
        const char* held;
    } cases[] = {
        {"ArrowUp", "up any"},     {"KeyW", "up any"},       {"Numpad8", "up any"},
        {"ArrowDown", "down any"}, {"KeyS", "down any"},     {"Numpad2", "down any"},
        {"ArrowLeft", "left any"}, {"KeyA", "left any"},     {"Numpad4", "left any"},
        {"ArrowRight", "right any"}, {"KeyD", "right any"},  {"Numpad6", "right any"},
        {"ControlLeft", "ctrl any"}, {"ControlRight", "ctrl any"}, {"Space", "ctrl any"},
        {"KeyQ", "any"},           {"Enter", "any"},         {"F10", "any"},
    };
    // Each key is pressed and let go alone, so a key that stuck would fail its own row and not
    // just spoil the next one.
    for (const Case& c : cases) {
        web_queue_event(key(c.code, true));
        deliver();
        EXPECT_EQ(keys(), c.held) << c.code;
        web_queue_event(key(c.code, false));
        deliver();
        EXPECT_EQ(keys(), "") << c.code << " let go";
    }
    // The message still names the key itself: W is W to the game's messages.
    web_queue_event(key("KeyW", true));
    // 87 is 'W', although the table now holds up for it.
    EXPECT_EQ(deliver(), "down87 ");
}

TEST_F(WebEvents, ThePlayersOwnKeysAreTheDesktopsNamesInAnyCase)
{
    KeyBindings own;
    own.given[static_cast<int>(GameKey::fire)] = true;
    // Spaces around names and letter case do not matter, and the unknown name is passed over
    // without spoiling the list: this leaves F and Keypad 0.
    own.names[static_cast<int>(GameKey::fire)] = " f ,  keypad 0, no such key";
    own.given[static_cast<int>(GameKey::up)] = true;
    own.names[static_cast<int>(GameKey::up)] = "I, F";       // named for up and fire: up first
    web_set_key_bindings(own);
    struct Case {
        const char* code;
        const char* held;
    } cases[] = {
        {"KeyF", "up any"},    {"Numpad0", "ctrl any"}, {"KeyI", "up any"},
        {"ControlLeft", "any"}, {"Space", "any"},       {"ArrowUp", "any"},
        {"KeyW", "any"},       {"KeyS", "down any"},    {"ArrowDown", "down any"},
    };
    // A list that is given replaces the defaults for that key, so Ctrl and Space no longer fire
    // and ArrowUp and W no longer steer. Down was not given and keeps S and ArrowDown.
    for (const Case& c : cases) {
        web_queue_event(key(c.code, true));
        deliver();
        EXPECT_EQ(keys(), c.held) << c.code;
        web_queue_event(key(c.code, false));
        deliver();
    }
}

// With no scan code there is nothing to put in a message, yet the id still lets the press count
// towards "any" and the release take it back.
TEST_F(WebEvents, KeysWithoutAPcCodeCountAsAnyKeyWithoutMessages)
{
    web_queue_event(key("LaunchMail", true));
    EXPECT_EQ(deliver(), "");
    EXPECT_EQ(keys(), "any");
    web_queue_event(key("LaunchMail", false));
    deliver();
    EXPECT_EQ(keys(), "");
}

TEST_F(WebEvents, LosingTheFocusOrBeingHiddenReleasesEveryKey)
{
    web_queue_event(key("ArrowLeft", true));
    web_queue_event(key("KeyZ", true));
    deliver();
    ASSERT_EQ(keys(), "left any");
    // SetUp showed the window focused, so this first loss is a real change and brings a message;
    // the repeated loss and the second gain below change nothing and stay silent.
    web_queue_event(of_kind(WebEventKind::focus_lost));
    EXPECT_EQ(deliver(), "unfocus ");
    EXPECT_EQ(keys(), "") << "their key ups will never come";
    web_queue_event(of_kind(WebEventKind::focus_lost));
    EXPECT_EQ(deliver(), "") << "one message for the focus going";
    web_queue_event(of_kind(WebEventKind::focus_gained));
    web_queue_event(of_kind(WebEventKind::focus_gained));
    EXPECT_EQ(deliver(), "focus ");
    web_queue_event(key("ArrowLeft", true));
    deliver();
    EXPECT_EQ(keys(), "left any") << "pressed again, it counts again";
}

TEST_F(WebEvents, ResizesBecomeOneWmSizeEachAndCloseComesOnce)
{
    // The same 640 x 400 that SetUp passed to web_set_shown, so there is no change to report;
    // later the doubled 1280 x 720 event gives one message for the same reason.
    WebEvent size = of_kind(WebEventKind::resized);
    size.width = 640;
    size.height = 400;
    web_queue_event(size);
    EXPECT_EQ(deliver(), "") << "the size the game was shown with";
    size.width = 1280;
    size.height = 720;
    web_queue_event(size);
    web_queue_event(size);
    EXPECT_EQ(deliver(), "size:1280x720 ");
    // Both calls come before the game looks at its messages, and a single WM_CLOSE results.
    web_close();
    web_close();
    EXPECT_EQ(deliver(), "close ");
}

TEST_F(WebEvents, AFullQueueCountsWhatItDrops)
{
    // Even i is a key down and odd i a key up, and the last three events find no room. With an
    // even room the last one kept, at index WEB_EVENT_ROOM - 1, is a key up. Were the oldest
    // dropped instead, the queue would end on index WEB_EVENT_ROOM + 2, a key down, and left would
    // stay held.
    for (int i = 0; i < WEB_EVENT_ROOM + 3; ++i)
        web_queue_event(key("KeyA", (i % 2) == 0, false));
    EXPECT_EQ(web_dropped_events(), 3u);
    deliver();
    EXPECT_EQ(keys(), "") << "an even number of events: the last one kept is a key up";
}

TEST_F(WebEvents, TouchControlsAreKeysOfTheirOwnWithoutMessages)
{
    struct Case {
        TouchControl control;
        const char* held;
    } cases[] = {
        {TouchControl::up, "up any"},     {TouchControl::down, "down any"},
        {TouchControl::left, "left any"}, {TouchControl::right, "right any"},
        {TouchControl::fire, "ctrl any"}, {TouchControl::any, "any"},
    };
    for (const Case& c : cases) {
        // Touches go through the same wait as keyboard events: the table changes in deliver(), not
        // here.
        web_touch(static_cast<int>(c.control), 1);
        EXPECT_EQ(keys(), "") << "waits for the game's look";
        EXPECT_EQ(deliver(), "") << "no key messages";
        EXPECT_EQ(keys(), c.held) << static_cast<int>(c.control);
        web_touch(static_cast<int>(c.control), 0);
        deliver();
        EXPECT_EQ(keys(), "") << static_cast<int>(c.control) << " let go";
    }
    // Two fingers at once, and a finger on fire beside the Ctrl key.
    web_touch(static_cast<int>(TouchControl::up), 1);
    web_touch(static_cast<int>(TouchControl::fire), 1);
    // The finger and the Ctrl key both hold fire under ids of their own, so lifting the finger
    // leaves one holder.
    web_queue_event(key("ControlLeft", true));
    deliver();
    web_touch(static_cast<int>(TouchControl::fire), 0);
    deliver();
    EXPECT_EQ(keys(), "up ctrl any") << "the Ctrl key still fires";
    // One below the first valid number and one past the last: both ends of the range check.
    web_touch(-1, 1);
    web_touch(static_cast<int>(TouchControl::count), 1);
    EXPECT_EQ(deliver(), "");
    EXPECT_EQ(keys(), "up ctrl any") << "controls that do not exist change nothing";
}

TEST_F(WebEvents, ScriptedKeysLeaveThePageOut)
{
    // While scripted keys are on, the page's events are still taken from the queue by deliver()
    // but leave the held keys alone.
    core_script_keys(true);
    web_queue_event(key("ArrowDown", true));
    web_touch(static_cast<int>(TouchControl::fire), 1);
    deliver();
    EXPECT_EQ(keys(), "") << "a recorded game plays: the page's keys do not reach it";
    core_script_keys(false);
}

// ---------------------------------------------------------------------------------------------
// Gamepads

class WebGamepad : public WebEvents {
protected:
    // A connected pad with nothing pressed and its sticks at rest. Tests start from it, and
    // passing it to web_gamepad_update also serves as letting everything go.
    WebPadState pad()
    {
        WebPadState s;
        s.connected = true;
        s.buttons = 17;
        s.axes = 4;
        return s;
    }
    // Sets both fields a browser reports for a button, which agree for a plain button. Triggers
    // are filled in by hand where the two must differ.
    void press(WebPadState& s, int button, bool down)
    {
        s.pressed[button] = down;
        s.value[button] = down ? 1.0 : 0.0;
    }
};

TEST_F(WebGamepad, ButtonsSticksAndTriggersAreTheGamesKeys)
{
    struct Case {
        const char* name;
        int button;        // -1: an axis
        int axis;
        double value;      // the axis, or the trigger's value
        const char* held;
    } cases[] = {
        {"d-pad up", 12, 0, 0, "up any"},
        {"d-pad down", 13, 0, 0, "down any"},
        {"d-pad left", 14, 0, 0, "left any"},
        {"d-pad right", 15, 0, 0, "right any"},
        {"south button", 0, 0, 0, "ctrl any"},
        {"east button", 1, 0, 0, "any"},
        {"start: the menu's, not the game's", 9, 0, 0, ""},
        {"left shoulder", 4, 0, 0, "any"},
        {"stick left", -1, 0, -1.0, "left any"},
        {"stick right", -1, 0, 0.9, "right any"},
        {"stick up", -1, 1, -0.9, "up any"},
        {"stick down", -1, 1, 1.0, "down any"},
        {"stick barely moved", -1, 0, 0.27, ""},
        {"right stick", -1, 2, 1.0, ""},
        {"right trigger", 7, 0, 1.0, "ctrl any"},
        {"right trigger half way", 7, 0, 0.6, "ctrl any"},
        {"right trigger a little", 7, 0, 0.2, ""},
        {"left trigger", 6, 0, 1.0, "any"},
    };
    for (const Case& c : cases) {
        // A fresh state for each row, so just one input is away from rest.
        WebPadState s = pad();
        if (c.button < 0)
            s.axis[c.axis] = c.value;
        else if (c.button == 6 || c.button == 7) {
            s.value[c.button] = c.value;
            // For the row with 0.2 this reports pressed while the game must see nothing, so the
            // trigger's value has to decide and not the browser's flag.
            s.pressed[c.button] = c.value > 0.1;   // browsers call a trigger pressed early
        } else
            press(s, c.button, true);
        // Unlike queued events, a pad's state reaches the held keys at once; keys() is checked
        // below before any deliver().
        web_gamepad_update(0, s);
        // Start is the menu's: it opens (the headless back end would close it at the next look).
        EXPECT_EQ(menu_state().open, c.button == 9) << c.name;
        // Closes the menu that the Start row opened, so it cannot take the input of the rows after
        // it.
        menu_reset();
        EXPECT_EQ(keys(), c.held) << c.name;
        EXPECT_EQ(deliver(), "") << c.name << ": no key messages";
        web_gamepad_update(0, pad());
        EXPECT_EQ(keys(), "") << c.name << " let go";
    }
}

// The stick has a press line and a lower release line. The values here put the release line
// between 0.34 and 0.43 and the press line above 0.43, so a stick resting near one line does not
// flicker between pressed and let go.
TEST_F(WebGamepad, DpadAndStickAreTwoKeysAndTheStickDoesNotChatter)
{
    WebPadState s = pad();
    // Button 12 and the vertical axis both mean up; negative values on that axis point up.
    press(s, 12, true);
    s.axis[1] = -0.9;
    web_gamepad_update(0, s);
    press(s, 12, false);
    web_gamepad_update(0, s);
    EXPECT_EQ(keys(), "up any") << "the stick still holds up";
    s.axis[1] = -0.43;
    web_gamepad_update(0, s);
    EXPECT_EQ(keys(), "up any") << "between the two lines: still pressed";
    s.axis[1] = -0.34;
    web_gamepad_update(0, s);
    EXPECT_EQ(keys(), "") << "below the release line";
    s.axis[1] = -0.43;
    web_gamepad_update(0, s);
    EXPECT_EQ(keys(), "") << "between the two lines: still let go";
    // From 0.6 to -0.6 with no update in between: one update must both release right and press
    // left, or the game would see the two held together.
    s.axis[0] = 0.6;
    web_gamepad_update(0, s);
    s.axis[0] = -0.6;
    web_gamepad_update(0, s);
    EXPECT_EQ(keys(), "left any") << "straight across: right let go, left pressed";
}

TEST_F(WebGamepad, PadsComeAndGoAndEachHoldsItsOwnKeys)
{
    WebPadState first = pad(), second = pad();
    press(first, 15, true);
    press(second, 15, true);
    web_gamepad_update(0, first);
    // Slots need not be next to each other; the count is of connected pads, not of the highest
    // slot.
    web_gamepad_update(3, second);
    EXPECT_EQ(web_gamepad_count(), 2);
    // A default state is not connected, which is how a pad that was unplugged is told: its keys
    // are released and it leaves the count.
    web_gamepad_update(3, WebPadState{});
    EXPECT_EQ(web_gamepad_count(), 1);
    EXPECT_EQ(keys(), "right any") << "the first pad still holds right";
    web_gamepad_update(0, WebPadState{});
    EXPECT_EQ(keys(), "") << "a pad that went holds nothing";
    EXPECT_EQ(web_gamepad_count(), 0);
    // Both slots lie just outside 0 to MAX_PADS - 1. The state passed has right pressed, so a
    // missing range check would show in keys().
    web_gamepad_update(MAX_PADS, first);
    web_gamepad_update(-1, first);
    EXPECT_EQ(keys(), "") << "slots that do not exist change nothing";

    // A keyboard key and a pad's button held together: each comes up on its own.
    web_queue_event(key("ArrowUp", true));
    deliver();
    WebPadState s = pad();
    press(s, 12, true);
    web_gamepad_update(1, s);
    press(s, 12, false);
    web_gamepad_update(1, s);
    EXPECT_EQ(keys(), "up any") << "the arrow key is still down";
}

TEST_F(WebGamepad, LosingTheFocusLetsGoOfThePadToo)
{
    WebPadState s = pad();
    press(s, 14, true);
    web_gamepad_update(0, s);
    ASSERT_EQ(keys(), "left any");
    web_queue_event(of_kind(WebEventKind::focus_lost));
    deliver();
    EXPECT_EQ(keys(), "");
    // The pad is read as a state and not as events, so the same held button is reported again
    // after the focus went. It must be seen up once before it can count as a press, which the next
    // two updates do.
    web_gamepad_update(0, s);
    EXPECT_EQ(keys(), "") << "still held since before: no new press";
    press(s, 14, false);
    web_gamepad_update(0, s);
    press(s, 14, true);
    web_gamepad_update(0, s);
    EXPECT_EQ(keys(), "left any") << "pressed again, it counts again";
}

} // namespace
