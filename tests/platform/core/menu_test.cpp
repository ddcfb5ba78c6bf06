// menu_test.cpp -- the menu's pages and keys, its rebinding, its drawing, and the game it holds
//
// The menu is driven here as a back end drives it: every key goes first to core_menu_key, and
// only a key the menu does not take reaches the key table.
#include "tests/common/platform_support.h"

#include "platform/core/core.h"
#include "platform/core/hooks.h"
#include "platform/core/letters.h"
#include "platform/core/menu.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A key of the keyboard as a back end hands it on: its name, and the scan code and id that the
// key table hears of when the menu does not take it.
struct TestKey {
    const char* name;
    int16_t scan_code;
    // Stays different between two keys that share a scan code, so the key table can hold both at
    // once and let them go one by one.
    int32_t id;
};

constexpr TestKey ESC{"Escape", 1, 101};
constexpr TestKey BACKSPACE{"Backspace", 14, 114};
constexpr TestKey ENTER{"Return", 28, 128};
constexpr TestKey UP{"Up", SCAN_UP, 172};
constexpr TestKey DOWN{"Down", SCAN_DOWN, 180};
constexpr TestKey RIGHT{"Right", SCAN_RIGHT, 177};
// W shares SCAN_UP with the Up arrow, and S shares SCAN_DOWN with Down, but they keep names and
// ids of their own: the menu looks at the name, the key table at the code and id.
constexpr TestKey W{"W", SCAN_UP, 117};
constexpr TestKey S{"S", SCAN_DOWN, 131};
// J is on no game key's default list, so a test can add it to one; in the key table it counts only
// as "any key".
constexpr TestKey J{"J", 36, 136};
constexpr TestKey CTRL{"Left Ctrl", SCAN_CTRL, 129};

// Down (and up, when up is true), as a back end does it: the menu first.
void press(const TestKey& key, bool down)
{
    // The last argument says whether the down is a repeat. It is always false here, so a test of
    // held keys calls core_menu_key itself.
    if (!core_menu_key(key.name, down, false))
        core_key_event(key.scan_code, key.id, down);
}

void tap(const TestKey& key)
{
    press(key, true);
    press(key, false);
}

// Lets go of each key before the next goes down, so a sequence never holds two keys together.
void taps(std::initializer_list<TestKey> keys)
{
    for (const TestKey& k : keys)
        tap(k);
}

// The save callback has no context argument, so what it is given lands in these two shared lists.
// They outlast a single test, which is why SetUp empties them.
std::vector<KeyBindings> saved;
std::vector<std::string> saved_changed;  // each save's changed game keys, by their words

void save_keys(const KeyBindings& keys, const bool (&changed)[GAME_KEY_COUNT])
{
    saved.push_back(keys);
    std::string words;
    // The words come out in the order of the game keys, not in the order the lists changed: moving
    // W from up to fire gives "up fire".
    for (int k = 0; k < GAME_KEY_COUNT; ++k)
        if (changed[k])
            words += (words.empty() ? "" : " ") + std::string(GAME_KEY_WORDS[k]);
    // Pushed even when no key changed, so that entry i here always belongs to entry i of saved.
    saved_changed.push_back(words);
}

// Leaves all messages to the default handling: the tests need a window to exist, not one that does
// anything.
LRESULT plain_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProc(hwnd, message, wparam, lparam);
}

class Menu : public FreshPlatform {
protected:
    // Runs once before each test, and EveryHoldsTicksAreTakenOffTheGamesClockOnTopOfTheEarlierOnes
    // calls it again to begin each of its cases afresh.
    void SetUp() override
    {
        FreshPlatform::SetUp();
        saved.clear();
        saved_changed.clear();
        // In a KeyBindings as constructed no list is marked as given, which means the default keys
        // hold for all the game keys.
        menu_set_keys(KeyBindings{}, save_keys);
    }
    HWND open_window()
    {
        WNDCLASS wc = {};
        wc.lpfnWndProc = plain_proc;
        wc.lpszClassName = "SkyRake";
        // EXPECT, not ASSERT, because a fatal assertion can stand only in a function returning
        // void and this one returns the window.
        EXPECT_NE(RegisterClass(&wc), 0);
        HWND w = CreateWindow("SkyRake", "Skyrake!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr);
        EXPECT_NE(w, 0);
        return w;
    }
};

TEST_F(Menu, KeysMoveThroughThePagesAndBackOut)
{
    // The keys are tapped in turn from a closed menu; open, page and item are the state after the
    // last of them. A closed menu is expected to stand on the main page's item 0.
    struct Case {
        const char* name;
        std::vector<TestKey> keys;
        bool open;
        MenuPage page;
        int item;
    };
    // The main page runs Resume, Controls, Display, Screenshots, Quit. So Esc, S, S, S, W goes
    // down to Screenshots and one back up to Display. In "Back goes back", the Display page opens
    // on its first item, Up wraps to Back at its foot, and Enter there returns to the main page
    // with Display still chosen.
    const Case cases[] = {
        {"Esc opens on Resume", {ESC}, true, MenuPage::main, MAIN_RESUME},
        {"Enter on Resume closes", {ESC, ENTER}, false, MenuPage::main, 0},
        {"Esc closes again", {ESC, ESC}, false, MenuPage::main, 0},
        {"Backspace closes", {ESC, BACKSPACE}, false, MenuPage::main, 0},
        {"Down moves", {ESC, DOWN, DOWN}, true, MenuPage::main, MAIN_DISPLAY},
        {"S and W move too", {ESC, S, S, S, W}, true, MenuPage::main, MAIN_DISPLAY},
        {"Up from the first wraps to Quit", {ESC, UP}, true, MenuPage::main, MAIN_QUIT},
        {"Down from Quit wraps to Resume", {ESC, UP, DOWN}, true, MenuPage::main, MAIN_RESUME},
        {"Controls opens on its first key", {ESC, DOWN, ENTER}, true, MenuPage::controls, 0},
        {"Esc on a page goes back to its item", {ESC, DOWN, ENTER, ESC}, true, MenuPage::main,
         MAIN_CONTROLS},
        {"Back goes back", {ESC, DOWN, DOWN, ENTER, UP, ENTER}, true, MenuPage::main,
         MAIN_DISPLAY},
        {"Screenshots opens on Back", {ESC, UP, UP, ENTER}, true, MenuPage::screenshots,
         SCREENSHOTS_BACK},
        {"a page, back, out", {ESC, DOWN, ENTER, ESC, ESC}, false, MenuPage::main, 0},
        {"Esc opens anew on Resume", {ESC, DOWN, DOWN, ESC, ESC}, true, MenuPage::main, 0},
    };
    for (const Case& c : cases) {
        // The fixture's SetUp runs once for the whole table, so each case has to close the menu
        // and give it the default keys itself.
        menu_reset();
        menu_set_keys(KeyBindings{}, save_keys);
        for (const TestKey& k : c.keys)
            tap(k);
        const MenuState m = menu_state();
        EXPECT_EQ(m.open, c.open) << c.name;
        EXPECT_EQ(m.page, c.page) << c.name;
        EXPECT_EQ(m.item, c.item) << c.name;
    }
}

TEST_F(Menu, AHeldKeyRepeatsOnlyItsMoves)
{
    tap(ESC);
    // The menu still takes a repeat of Esc, so the key does not slip through to the game, but it
    // does not act on it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(core_menu_key("Escape", true, true));
    EXPECT_TRUE(menu_state().open) << "Esc held after opening the menu closed it again";
    // The first down moves from Resume to Controls, the repeat from there to Display.
    core_menu_key("Down", true, false);
    core_menu_key("Down", true, true);
    EXPECT_EQ(menu_state().item, MAIN_DISPLAY) << "a held Down moves on";
    // The first Enter opens the Display page, which stands on Fullscreen. Had the repeat counted
    // as a choice, it would have switched fullscreen on, and that is what the last check looks
    // for.
    core_menu_key("Return", true, false);
    core_menu_key("Return", true, true);
    EXPECT_EQ(menu_state().page, MenuPage::display);
    EXPECT_FALSE(backend_window_look().fullscreen) << "a held Enter chose again";
}

TEST_F(Menu, TheGamepadOpensChoosesAndGoesBack)
{
    // The result tells whether the menu took the button; false leaves it to the game.
    EXPECT_FALSE(core_menu_button(MenuKey::back, true)) << "B is the game's while it is closed";
    EXPECT_TRUE(core_menu_button(MenuKey::start, true));
    EXPECT_TRUE(menu_state().open);
    core_menu_button(MenuKey::down, true);
    core_menu_button(MenuKey::choose, true);
    EXPECT_EQ(menu_state().page, MenuPage::controls);
    core_menu_button(MenuKey::back, true);
    EXPECT_EQ(menu_state().page, MenuPage::main);
    EXPECT_TRUE(menu_state().open);
    core_menu_button(MenuKey::start, true);
    EXPECT_FALSE(menu_state().open) << "Start closes from any page";
}

TEST_F(Menu, EscNeverReachesTheGameAndNoKeyDoesWhileItIsOpen)
{
    press(ESC, true);
    EXPECT_EQ(kit_key_test(SCAN_ANY), 0) << "Esc is not any key to the game";
    press(ESC, false);
    // These three go down while the menu is open and stay down past its closing, so the checks
    // below cover both the press in the menu and the hold after it.
    press(CTRL, true);
    press(RIGHT, true);
    press(J, true);
    EXPECT_EQ(kit_key_test(SCAN_ANY), 0) << "keys pressed in the menu reach the game";
    taps({ESC});                         // back to the game (from the main page: closes)
    EXPECT_FALSE(menu_state().open);
    EXPECT_EQ(kit_key_test(SCAN_ANY), 0) << "keys held since the menu are not the game's";

    // A key held before the menu and let go in it is let go for the game as well.
    press(CTRL, false);
    press(RIGHT, false);
    press(J, false);
    press(CTRL, true);
    EXPECT_EQ(kit_key_test(SCAN_CTRL), 1);
    // Ctrl is in the key table as held when the menu opens. Its up comes while the menu is open
    // and has to reach the table all the same, or the game would find Ctrl held after the menu
    // closes.
    tap(ESC);
    press(CTRL, false);
    tap(ESC);
    EXPECT_EQ(kit_key_test(SCAN_CTRL), 0);
    press(J, true);
    EXPECT_EQ(kit_key_test(SCAN_ANY), 1) << "every other key is any key, as before";
}

TEST_F(Menu, QuitClosesTheWindowAsItsCloseButtonDoes)
{
    HWND w = open_window();
    // Up from Resume wraps round to Quit, the last item.
    taps({ESC, UP, ENTER});
    EXPECT_FALSE(menu_state().open);
    MSG msg{};
    // Takes the first message of any kind, so the close has to be at the head of the queue, with
    // nothing left in front of it from the window's creation.
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, w);
}

TEST_F(Menu, TheCloseButtonClosesTheMenuAndFocusLossOpensItWhenAsked)
{
    open_window();
    tap(ESC);
    // No look at the queue follows: the menu has to close as the message is posted, since a held
    // game would not come round to reading it.
    core_post(WM_CLOSE, 0, 0);
    EXPECT_FALSE(menu_state().open) << "a held game could never close";

    core_post(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(menu_state().open) << "off by default: the original plays on";
    WindowLook look = backend_window_look();
    // The look is read, changed in one field and set again whole, so the other settings keep their
    // values.
    look.pause_unfocused = true;
    backend_set_window_look(look);
    core_post(WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(menu_state().open);
}

// Esc, Controls, down to the game key, Enter: the menu waits for a key to add to it.
void await_key_for(int game_key)
{
    // The menu has to be closed on entry, because Esc on an open main page would close it. This is
    // why the callers reset the menu before a second call.
    taps({ESC, DOWN, ENTER});
    // Controls opens on item 0 and lists the game keys first, in their own order, so the index of
    // a game key is also the number of Downs to it: four for fire.
    for (int i = 0; i < game_key; ++i)
        tap(DOWN);
    tap(ENTER);
    // A fatal failure here leaves only this helper, not the test that called it.
    ASSERT_EQ(menu_state().binding, game_key);
}

TEST_F(Menu, AKeyPressedOnAGameKeyJoinsItsListAndLeavesTheOthers)
{
    const int fire = static_cast<int>(GameKey::fire), up = static_cast<int>(GameKey::up);
    await_key_for(fire);
    tap(J);
    // -1 means that no game key is waiting for a key.
    EXPECT_EQ(menu_state().binding, -1);
    KeyBindings keys = menu_keys();
    EXPECT_TRUE(keys.given[fire]);
    EXPECT_EQ(keys.names[fire], "Left Ctrl, Right Ctrl, Space, J");
    EXPECT_FALSE(keys.given[up]) << "a list the key was not on stays the default";
    ASSERT_EQ(saved.size(), 1u) << "saved at once, once";
    EXPECT_EQ(saved[0].names[fire], keys.names[fire]);
    EXPECT_EQ(saved_changed, std::vector<std::string>{"fire"}) << "only the list changed";
    EXPECT_EQ(headless_keys().names[fire], keys.names[fire]) << "the back end has them now";
    EXPECT_FALSE(kit_key_test(SCAN_ANY)) << "the key added is the menu's, not the game's";

    // W, up's by default, moves to fire; up keeps its other two.
    menu_reset();
    // The bindings won so far are handed back in, so this step starts from a fire list that
    // already has J on it.
    menu_set_keys(keys, save_keys);
    await_key_for(fire);
    tap(W);
    // A key belongs to one game key at a time: W goes to the end of fire's list and is dropped
    // from up's, turning "Up, W, Keypad 8" into "Up, Keypad 8". That list now differs from the
    // default, so it becomes a given one.
    keys = menu_keys();
    EXPECT_EQ(keys.names[fire], "Left Ctrl, Right Ctrl, Space, J, W");
    EXPECT_TRUE(keys.given[up]);
    EXPECT_EQ(keys.names[up], "Up, Keypad 8");
    EXPECT_EQ(saved_changed.back(), "up fire") << "the list it left changed too";

    // A name the list has in another case is the same key.
    menu_reset();
    menu_set_keys(keys, save_keys);
    await_key_for(up);
    // Sent directly, since no TestKey has the lower-case name. It takes "J" off fire's list in
    // spite of the case, and joins up's list spelled as it was reported.
    core_menu_key("j", true, false);
    keys = menu_keys();
    EXPECT_EQ(keys.names[fire], "Left Ctrl, Right Ctrl, Space, W");
    EXPECT_EQ(keys.names[up], "Up, Keypad 8, j");
}

TEST_F(Menu, BackspaceClearsEscGivesUpAndDefaultsRestore)
{
    const int left = static_cast<int>(GameKey::left);
    await_key_for(left);
    tap(ESC);
    EXPECT_EQ(menu_state().binding, -1);
    EXPECT_TRUE(menu_state().open) << "Esc gives up waiting, nothing more";
    EXPECT_TRUE(saved.empty()) << "nothing changed, nothing saved";

    // Giving up left the choice on Left, so Enter alone starts the wait again.
    tap(ENTER);
    ASSERT_EQ(menu_state().binding, left);
    // Having no key is a list that is given but empty. It differs from a list not given, which
    // stands for the defaults.
    tap(BACKSPACE);
    EXPECT_TRUE(menu_keys().given[left]);
    EXPECT_EQ(menu_keys().names[left], "");
    EXPECT_EQ(menu_item_text(left), "Left: (no key)");
    EXPECT_EQ(saved_changed, std::vector<std::string>{"left"});

    // Counts from left because the choice still stands there. The way down leads past Right, Fire
    // and the two pad rows to Defaults.
    for (int i = left; i < CONTROLS_DEFAULTS; ++i)
        tap(DOWN);
    ASSERT_EQ(menu_state().item, CONTROLS_DEFAULTS);
    tap(ENTER);
    for (int k = 0; k < GAME_KEY_COUNT; ++k)
        EXPECT_FALSE(menu_keys().given[k]) << GAME_KEY_WORDS[k];
    // One save for the cleared list and one for the defaults; the wait that was given up added
    // none.
    EXPECT_EQ(saved.size(), 2u);
    // Defaults reports all five as changed, though only left differed from its default before.
    EXPECT_EQ(saved_changed.back(), "up down left right fire") << "Defaults changes all five";
    EXPECT_EQ(menu_item_text(left), "Left: Left, A, Keypad 4");
}

TEST_F(Menu, TheDisplayPageSetsTheLookAtOnce)
{
    taps({ESC, DOWN, DOWN, ENTER});
    ASSERT_EQ(menu_state().page, MenuPage::display);
    tap(ENTER);
    EXPECT_TRUE(backend_window_look().fullscreen);
    EXPECT_EQ(menu_item_text(DISPLAY_FULLSCREEN), "Fullscreen: on");
    // Right steps through four scale modes in a ring. From stretch, one step gives aspect, two
    // more give sharp, and the fourth comes round to stretch.
    taps({DOWN, RIGHT});
    EXPECT_EQ(backend_window_look().scale, ScaleMode::aspect);
    taps({RIGHT, RIGHT});
    EXPECT_EQ(backend_window_look().scale, ScaleMode::sharp);
    tap(RIGHT);
    EXPECT_EQ(backend_window_look().scale, ScaleMode::stretch) << "round the modes";
    taps({DOWN, ENTER});
    EXPECT_TRUE(backend_window_look().pause_unfocused);
    EXPECT_EQ(menu_item_text(DISPLAY_PAUSE_UNFOCUSED), "Pause when unfocused: on");
}

// --- drawing ------------------------------------------------------------------------------------

struct Picture {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    // The three parts of the default fill divide by three exactly: 0x90, 0x60 and 0x30 become
    // 0x30, 0x20 and 0x10, so the darkened colour can be compared without rounding. The fill is
    // not white either, so white pixels found later are the overlay's letters.
    explicit Picture(int32_t w, int32_t h, uint32_t fill = 0x906030)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill)
    {
    }
    void draw() { core_draw_overlay(pixels.data(), width, width, height); }
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The rows where a point in the middle of the picture finds this item.
std::pair<int32_t, int32_t> rows_of(const Picture& p, int item)
{
    // Stays at -1 for both rows when the item is not found, so callers check the first before
    // using it. menu_item_at is given a point but no picture size, so the picture is drawn before
    // this is called.
    int32_t first = -1, last = -1;
    for (int32_t y = 0; y < p.height; ++y)
        if (menu_item_at(p.width / 2, y) == item) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

// The tallest run of white pixels in one column, over the rows given.
int32_t tallest_ink(const Picture& p, int32_t top, int32_t bottom)
{
    int32_t best = 0;
    for (int32_t x = 0; x < p.width; ++x) {
        int32_t run = 0;
        for (int32_t y = top; y <= bottom; ++y) {
            // A pixel of any other colour ends the run, so separate strokes one above the other
            // are not added up. Letters with an upright stem, such as R, U and F, give the full
            // height of the font.
            run = p.at(x, y) == 0xFFFFFF ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

TEST_F(Menu, LettersAreWholeMultiplesLargeEnoughToReadAt640x400)
{
    // scale is the whole number by which the font should be enlarged: with letters 7 rows high,
    // 640 x 400 expects 14 rows and 1920 x 1080 expects 28.
    struct Case {
        int32_t width, height, scale;
    };
    for (const Case c : {Case{320, 200, 1}, Case{392, 223, 1}, Case{640, 400, 2},
                         Case{1920, 1080, 4}}) {
        for (MenuPage page : {MenuPage::main, MenuPage::controls, MenuPage::display}) {
            // Closes the page left open by the round before, so that the Esc below opens the menu
            // and does not go back a page.
            menu_reset();
            taps({ESC});
            if (page == MenuPage::controls)
                taps({DOWN, ENTER});
            if (page == MenuPage::display)
                taps({DOWN, DOWN, ENTER});
            Picture p(c.width, c.height);
            p.draw();
            const auto [top, bottom] = rows_of(p, 0);
            ASSERT_GE(top, 0) << c.width << "x" << c.height;
            // The first item's letters (R of Resume, U of Up, F of Fullscreen) stand 7 rows
            // of the font high.
            EXPECT_EQ(tallest_ink(p, top, bottom), 7 * c.scale)
                << c.width << "x" << c.height << " page " << static_cast<int>(page);
            // Every item's row lies wholly in the picture: the page fits.
            const int count = page == MenuPage::main       ? int{MAIN_ITEMS}
                              : page == MenuPage::controls ? int{CONTROLS_ITEMS}
                                                           : int{DISPLAY_ITEMS};
            // The first item was found in the picture, so it is enough that the last one lies
            // below it and ends before the picture's last row.
            const auto [last_top, last_bottom] = rows_of(p, count - 1);
            EXPECT_GT(last_top, top);
            EXPECT_LT(last_bottom, c.height - 1);
        }
    }
}

TEST_F(Menu, ThePictureIsDarkenedUnderTheMenuAndUntouchedWithout)
{
    Picture plain(640, 400);
    plain.draw();
    EXPECT_EQ(plain.at(0, 0), 0x906030u) << "nothing is drawn while nothing is shown";
    tap(ESC);
    Picture p(640, 400);
    p.draw();
    EXPECT_EQ(p.at(0, 0), 0x302010u) << "a third as bright outside the panel";
}

// The text a reader of the screen is given: the lines drawn, the chosen item (or the key awaiting
// a key) marked; the card unmarked; nothing once nothing is shown.
TEST_F(Menu, TheOverlaysTextIsItsLinesWithTheChosenItemMarked)
{
    // card shows the first start's card in place of an open menu; viewers then turns it into the
    // card for watching a recording, and has a meaning only together with card.
    struct Case {
        const char* name;
        std::vector<TestKey> keys;
        bool card;
        std::string text;
        bool viewers = false;             // the card of a recording watched
    };
    const Case cases[] = {
        {"nothing shown", {}, false, ""},
        {"the first page", {ESC, DOWN}, false,
         "SkyRake - paused\nResume\n> Controls\nDisplay\nScreenshots\nQuit\n"
         "Up, Down: move   Enter: choose\nEsc: back to the game\n"},
        {"the Screenshots page of a back end that saves none", {ESC, UP, UP, ENTER}, false,
         "Screenshots\nF12 saves the view, Shift+F12 the window,\nbut here no screenshots are saved\n"
         "> Back\n"},
        {"a key awaited", {ESC, DOWN, ENTER, DOWN, ENTER}, false,
         "Controls\nUp: Up, W, Keypad 8\n> Down: Down, S, Keypad 2\nLeft: Left, A, Keypad 4\n"
         "Right: Right, D, Keypad 6\nFire: Left Ctrl, Right Ctrl, Space\nPad fire: A, RT\nPad menu: Start\n"
         "Defaults\nBack\n"
         "Press a key to add it to Down\nBackspace: no key   Esc: give up\n"},
        {"closed again", {ESC, ESC}, false, ""},
        {"the first start's card", {}, true,
         "SkyRake\nSteer: the arrows or W A S D\nFire: Ctrl or Space\n"
         "Gamepad: d-pad or stick, A fires\nEsc or pad Start: the menu\n(pause, keys and buttons, quit)\n"
         "F11: fullscreen   F10: scaling\nF12: screenshot\n"},
        {"the first start's card, watching", {}, true,
         "SkyRake - a recording\nSpace: pause, play on   . ,: a tick on, back\n"
         "Left Right: 5 s   PageUp PageDown: 30 s\nHome End: the start, the end\n"
         "- +: slower, faster   Backspace held: backwards\nEsc: the menu   F12: screenshot\n",
         true},
    };
    for (const Case& c : cases) {
        menu_reset();
        menu_set_keys(KeyBindings{}, save_keys);
        if (c.card)
            menu_show_first_card();
        // Comes after the card is shown, and changes the text of that card.
        if (c.viewers)
            menu_card_of_viewer();
        for (const TestKey& k : c.keys)
            tap(k);
        // Asked for without drawing any picture: the text does not wait for an overlay to be
        // painted.
        EXPECT_EQ(menu_overlay_text(), c.text) << c.name;
    }
}

TEST_F(Menu, ThePointerChoosesTheItemUnderIt)
{
    tap(ESC);
    Picture p(640, 400);
    // Drawn before the pointer is used, because a point on the screen means an item only by where
    // the drawing put it.
    p.draw();
    const auto [top, bottom] = rows_of(p, MAIN_DISPLAY);
    ASSERT_GE(top, 0);
    const uint32_t before = core_overlay_version();
    // 320 is the middle column, the same one in which rows_of looked for the item. The last
    // argument says whether this is a click or only a move.
    EXPECT_TRUE(core_menu_pointer(320, (top + bottom) / 2, false));
    EXPECT_EQ(menu_state().item, MAIN_DISPLAY) << "the pointer over an item chooses it";
    EXPECT_NE(core_overlay_version(), before) << "the back end is to draw it again";
    // Near the corner, outside the panel: the click is taken so that it does not pass to the game,
    // yet it chooses nothing.
    EXPECT_TRUE(core_menu_pointer(2, 2, true)) << "a click outside the items is the menu's";
    EXPECT_EQ(menu_state().page, MenuPage::main);
    EXPECT_TRUE(core_menu_pointer(320, (top + bottom) / 2, true));
    EXPECT_EQ(menu_state().page, MenuPage::display);
    // The first Esc leaves the Display page for the main one, the second closes the menu.
    tap(ESC);
    tap(ESC);
    EXPECT_FALSE(core_menu_pointer(320, (top + bottom) / 2, true)) << "closed, it takes none";
}

TEST_F(Menu, TheFirstCardEndsAtAKeyOrAfterFiveSeconds)
{
    menu_show_first_card();
    ASSERT_TRUE(core_overlay_shown());
    // Filled with black, so that white pixels can come only from the card.
    Picture p(640, 400, 0);
    p.draw();
    EXPECT_NE(std::count(p.pixels.begin(), p.pixels.end(), 0xFFFFFFu), 0) << "the card's text";
    press(J, true);
    EXPECT_FALSE(core_overlay_shown());
    EXPECT_EQ(kit_key_test(SCAN_ANY), 1) << "the key that ends the card is the game's too";

    // Its time runs from its first drawing, on the back end's clock (virtual here).
    menu_show_first_card();
    headless_set_clock(0, 60);
    Picture q(640, 400, 0);
    q.draw();
    // Noted after the drawing that starts the card's time. The loop then waits for this number to
    // change, because that change is what tells a back end to draw again without the card.
    const uint32_t shown = core_overlay_version();
    PALETTEENTRY colours[256] = {};
    std::vector<uint8_t> view(320 * 200, 0);
    PresentFrame frame{view.data(), 320, 320, 200, colours, 0, 391, 0, 222};
    int presents = 0;
    // The limit of 1000 lets the test fail instead of running for ever if the card does not end.
    while (core_overlay_version() == shown && presents < 1000) {
        core_presented(frame);
        ++presents;
    }
    EXPECT_FALSE(core_overlay_shown());
    // 91 ticks of 18.2 a second at 60 presents a second: 300 presents.
    EXPECT_EQ(presents, 300);
}

// --- the pause ----------------------------------------------------------------------------------

struct Held {
    // What held_frame gathers over one hold. It goes through a pointer given once, so a test
    // starts a new hold by assigning a fresh Held to the same object, not by making another.
    int frames = 0;
    int close_after = 3;
    uint32_t clock = 0;
    uint32_t presents = 0;
    bool clock_still = true;
};

void held_frame(void* context)
{
    auto* h = static_cast<Held*>(context);
    // The first frame notes the clock and the presents, the later ones find them the same.
    if (++h->frames == 1) {
        h->clock = kit_clock();
        h->presents = core_present_count();
    } else if (kit_clock() != h->clock || core_present_count() != h->presents) {
        h->clock_still = false;
    }
    // The player presses the game's keys in the menu, and moves in it.
    press(CTRL, true);
    press(J, true);
    tap(DOWN);
    // The hold lasts as long as the menu is open, so the callback has to close it itself. Ctrl and
    // J are left down on purpose: the game must not find them held afterwards.
    if (h->frames >= h->close_after)
        core_menu_button(MenuKey::start, true);
}

TEST_F(Menu, AHeldGameSeesNoTimeNoPresentAndNoKey)
{
    headless_set_clock(5000, 60);
    Held h;
    h.close_after = 25;
    headless_on_paused(held_frame, &h);
    PALETTEENTRY colours[256] = {};
    std::vector<uint8_t> view(320 * 200, 0);
    PresentFrame frame{view.data(), 320, 320, 200, colours, 0, 391, 0, 222};
    // The menu is still closed, so this present goes through without a hold.
    core_presented(frame);
    tap(ESC);                            // as if during a present
    core_presented(frame);               // the hold comes after this present
    EXPECT_EQ(h.frames, 25);
    EXPECT_TRUE(h.clock_still);
    EXPECT_EQ(kit_clock(), h.clock);
    // Both presents count, and the 25 held frames add none.
    EXPECT_EQ(core_present_count(), 2u);
    EXPECT_FALSE(menu_state().open);
    EXPECT_EQ(kit_key_test(SCAN_ANY), 0);

    // The same at a look at the queue and in the tick wait.
    h = Held{};
    open_window();
    tap(ESC);
    MSG msg{};
    // This look at the queue is itself held: it returns only after the third frame has closed the
    // menu.
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(h.frames, 3);
    EXPECT_TRUE(h.clock_still);
    h = Held{};
    tap(ESC);
    const uint32_t before = kit_clock();
    kit_tick_wait(2);
    // The menu was open before the wait began, so the hold falls inside the wait. Its frames must
    // neither use up the two ticks nor add to them.
    EXPECT_EQ(h.frames, 3) << "held between the wait's ticks";
    EXPECT_EQ(kit_clock() - before, 2u) << "the wait still waits its two ticks";
    EXPECT_EQ(kit_key_test(SCAN_ANY), 0);
}

// The real clock goes on while the game is held: the game's reading stands still meanwhile,
// and afterwards lacks the ticks of the hold.
struct RealTime {
    int frames = 0;
    uint32_t reading = 0;
    bool still = true;
};

void ticking_frame(void* context)
{
    auto* r = static_cast<RealTime*>(context);
    // The first frame has no earlier reading to compare with. After that, the back end's clock is
    // 5 ticks further on each time, while the game's reading must be the same.
    if (r->frames > 0 && menu_game_clock(backend_clock()) != r->reading)
        r->still = false;
    r->reading = menu_game_clock(backend_clock());
    ++r->frames;
    kit_tick_wait(5);                    // the back end's count moves on 5 (it is the virtual one)
    if (r->frames == 3)
        core_menu_button(MenuKey::start, true);
}

TEST_F(Menu, TheTicksOfAHoldAreTakenOffTheGamesClock)
{
    headless_set_clock(700, 60);
    RealTime r;
    headless_on_paused(ticking_frame, &r);
    EXPECT_EQ(menu_game_clock(700), 700u);
    tap(ESC);
    // The clock starts at 700. Three frames of 5 ticks take the back end's to 715, the 15 are
    // counted as paused, and the game reads 715 - 15 = 700 again.
    const uint32_t start = backend_clock();
    core_hold_while_paused();
    EXPECT_EQ(r.frames, 3);
    EXPECT_TRUE(r.still) << "the game's clock moved while the game was held";
    EXPECT_EQ(r.reading, start);
    EXPECT_EQ(menu_paused_ticks(), 15u);
    EXPECT_EQ(backend_clock(), start + 15);
    EXPECT_EQ(menu_game_clock(backend_clock()), start) << "on from where it stood";
}

// Holds one after another, with play between them: each one's ticks are taken off the game's
// clock on top of the earlier ones', and its reading stands where the hold began.
struct Hold {
    int frames = 0;                      // frames the hold lasts, 5 ticks of the clock each
    uint32_t played_after = 0;           // ticks of play after it
};

// The state of a single hold: when to close the menu, and the game's reading at the first frame,
// against which the later ones are compared.
struct Holding {
    int close_after = 0;
    int frames = 0;
    uint32_t first_reading = 0;
    bool still = true;
};

void holding_frame(void* context)
{
    auto* h = static_cast<Holding*>(context);
    const uint32_t reading = menu_game_clock(backend_clock());
    if (h->frames == 0)
        h->first_reading = reading;
    else if (reading != h->first_reading)
        h->still = false;
    ++h->frames;
    kit_tick_wait(5);
    if (h->frames == h->close_after)
        core_menu_button(MenuKey::start, true);
}

TEST_F(Menu, EveryHoldsTicksAreTakenOffTheGamesClockOnTopOfTheEarlierOnes)
{
    // The second case, traced: from 700, a hold of 5 ticks and 7 of play put the back end at 712
    // and the game at 707. A hold of 20 and 1 of play make it 733 and 708, and a hold of 10 and 30
    // of play end at 773 and 738, with 35 taken off in all.
    const std::vector<std::vector<Hold>> cases = {
        {{3, 0}, {2, 0}},
        {{1, 7}, {4, 1}, {2, 30}},
        {{2, 10}, {1, 0}, {1, 3}, {6, 0}},
    };
    for (const std::vector<Hold>& holds : cases) {
        // The paused ticks add up from hold to hold, so without a fresh start the next case would
        // begin with those of the last, while taken begins at 0.
        SetUp();                         // each case from a fresh start
        headless_set_clock(700, 60);
        Holding h;
        headless_on_paused(holding_frame, &h);
        uint32_t taken = 0;
        for (size_t i = 0; i < holds.size(); ++i) {
            const std::string name = "hold " + std::to_string(i + 1) + " of " + std::to_string(holds.size());
            // Assigned in place, because the paused callback keeps the address of h.
            h = Holding{};
            h.close_after = holds[i].frames;
            tap(ESC);
            const uint32_t start = backend_clock();
            ASSERT_EQ(menu_game_clock(start), start - taken) << name;
            core_hold_while_paused();
            EXPECT_EQ(h.frames, holds[i].frames) << name;
            EXPECT_TRUE(h.still) << name << ": the game's clock moved while the game was held";
            EXPECT_EQ(h.first_reading, start - taken) << name;
            taken += 5 * uint32_t(holds[i].frames);
            EXPECT_EQ(menu_paused_ticks(), taken) << name;
            EXPECT_EQ(backend_clock(), start + 5 * uint32_t(holds[i].frames)) << name;
            // taken already includes this hold, so its ticks are put back to get the sum of the
            // earlier holds, which is how far the game stood behind when this one began.
            EXPECT_EQ(menu_game_clock(backend_clock()), start - (taken - 5 * uint32_t(holds[i].frames)))
                << name << ": on from where it stood";
            if (holds[i].played_after > 0)
                kit_tick_wait(int16_t(holds[i].played_after));
            EXPECT_EQ(menu_game_clock(backend_clock()), backend_clock() - taken) << name << ", played on";
        }
        // h ends with this round of the loop, so the callback that points to it is taken away
        // first.
        headless_on_paused(nullptr, nullptr);
    }
}

TEST_F(Menu, WithNobodyToCloseItTheHeadlessMenuClosesAtOnce)
{
    tap(ESC);
    // No paused callback is set, so nothing could press a key to end the hold. The call has to
    // close the menu and return by itself, or a headless run would hang here.
    core_hold_while_paused();
    EXPECT_FALSE(menu_state().open);
}

} // namespace
