// window_test.cpp -- the window on SDL's dummy driver: events in through SDL's queue, messages
// out of the game's; the window's own keys and the scalings' black bars
#include "tests/platform/sdl/sdl_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The size is read back from SDL itself, not from a message. The other tests build on these two
// numbers: a present over the whole client area names columns 0 to 391 and rows 0 to 222, both
// ends included.
TEST_F(SdlWindow, ShowingReportsTheClientSizeOfTheOriginalsWindow)
{
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl_window(), &w, &h);
    EXPECT_EQ(w, 392);
    EXPECT_EQ(h, 223);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl_window()), "Skyrake!");
    EXPECT_NE(SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_RESIZABLE, 0u);
}

// Walks one key through press, repeat and release, and checks two views of it after each drain:
// the message the game receives and the held state that kit_key_test reports. Code 0 asks for any
// key, so it has to rise and fall with the arrow.
TEST_F(SdlWindow, AKeyGoesDownRepeatsAndComesUp)
{
    push_key(SDL_SCANCODE_UP, true);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, VK_UP);
    // lParam packs the repeat count in the low word, the scan code from bit 16 and the
    // extended-key flag in bit 24. For the up arrow, 72 is 0x48, which gives 0x01480001.
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24));
    EXPECT_EQ(kit_key_test(72), 1);
    EXPECT_EQ(kit_key_test(80), 0);
    EXPECT_EQ(kit_key_test(0), 1);

    push_key(SDL_SCANCODE_UP, true, true);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    // Bit 30 says the key was already down before this message, so the value becomes 0x41480001.
    // It is the one thing that tells a repeat from a first press.
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24 | 1u << 30)) << "repeat";
    EXPECT_EQ(kit_key_test(72), 1);

    push_key(SDL_SCANCODE_UP, false);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYUP);
    EXPECT_EQ(got[0].wParam, VK_UP);
    // A release carries bit 30 and also bit 31, the transition flag: 0xC1480001.
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 72u << 16 | 1u << 24 | 1u << 30 | 1u << 31));
    EXPECT_EQ(kit_key_test(72), 0);
    EXPECT_EQ(kit_key_test(0), 0);
}

// Both Ctrl keys answer to code 29, so the held state has to follow each physical key. Were it a
// single flag that any Ctrl release cleared, the first check would read 0 while the right key is
// still down.
TEST_F(SdlWindow, EitherCtrlHoldsTwentyNine)
{
    push_key(SDL_SCANCODE_LCTRL, true);
    push_key(SDL_SCANCODE_RCTRL, true);
    push_key(SDL_SCANCODE_LCTRL, false);
    drain();
    EXPECT_EQ(kit_key_test(29), 1) << "right Ctrl still held";
    push_key(SDL_SCANCODE_RCTRL, false);
    drain();
    EXPECT_EQ(kit_key_test(29), 0);
}

// These inputs produce no message at all, so the held state is the one place the game can notice
// them. The left button is the counterexample: it must not register even as any key.
TEST_F(SdlWindow, KeysAndButtonsWithoutAPcCodeStillCountAsAnyKey)
{
    struct Case {
        const char* name;
        bool is_key;
        SDL_Scancode code;
        Uint8 button;
        int16_t any_key;
    } cases[] = {
        {"a media key", true, SDL_SCANCODE_AUDIOPLAY, 0, 1},
        {"the right button", false, SDL_SCANCODE_UNKNOWN, SDL_BUTTON_RIGHT, 1},
        {"the middle button", false, SDL_SCANCODE_UNKNOWN, SDL_BUTTON_MIDDLE, 1},
        {"the left button is not a key", false, SDL_SCANCODE_UNKNOWN, SDL_BUTTON_LEFT, 0},
    };
    for (const Case& c : cases) {
        if (c.is_key)
            push_key(c.code, true);
        else
            push_button(c.button, true);
        EXPECT_TRUE(drain().empty()) << c.name << ": no message";
        EXPECT_EQ(kit_key_test(0), c.any_key) << c.name;
        // The sum is 0 only when neither up (72) nor fire (29) is held, so an input without a code
        // of its own must not leak into a steering key.
        EXPECT_EQ(kit_key_test(72) + kit_key_test(29), 0) << c.name;
        if (c.is_key)
            push_key(c.code, false);
        else
            push_button(c.button, false);
        // Takes in the release before the check, and leaves the queue empty for the next case,
        // which expects no message.
        drain();
        EXPECT_EQ(kit_key_test(0), 0) << c.name << " released";
    }
}

// A release that happens while another window has the focus may not reach this one, so held keys
// must be let go when the focus is lost or they would stick.
TEST_F(SdlWindow, LosingTheFocusReleasesEveryKeyForGood)
{
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 1u) << "one focus message for SDL's two";
    EXPECT_EQ(got[0].message, WM_SETFOCUS);

    // One key and one mouse button are held, so the any-key check after the loss covers both kinds
    // of input.
    push_key(SDL_SCANCODE_RIGHT, true);
    push_button(SDL_BUTTON_RIGHT, true);
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    got = drain();
    ASSERT_FALSE(got.empty());
    // Just the last message is pinned down; whatever comes before it, such as the key's own press,
    // is left open.
    EXPECT_EQ(got.back().message, WM_KILLFOCUS);
    EXPECT_EQ(kit_key_test(77), 0);
    EXPECT_EQ(kit_key_test(0), 0);

    // Back in the window with the key still held, it repeats: that does not press it again.
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The third argument marks the event as a repeat. Its WM_KEYDOWN still reaches the game, but
    // the held state stays 0: a message and a held key are separate things here.
    push_key(SDL_SCANCODE_RIGHT, true, true);
    got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_SETFOCUS);
    EXPECT_EQ(got[1].message, WM_KEYDOWN);
    EXPECT_EQ(kit_key_test(77), 0);
}

// The steps run on one window and each starts from the state the last one left, so their order
// matters. A repeated 640 x 400 is silent because that size was just reported, and the last row
// says SIZE_MAXIMIZED because the row before it maximised the window.
TEST_F(SdlWindow, SizeChangesBecomeOneWmSizeEach)
{
    struct Step {
        const char* name;
        SDL_WindowEventID event;
        int32_t width, height;
        // When this is false, the kind and client size of the row are not looked at.
        bool expect_message;
        WPARAM kind;
        int32_t client_w, client_h;
    } steps[] = {
        {"resized", SDL_WINDOWEVENT_SIZE_CHANGED, 640, 400, true, SIZE_RESTORED, 640, 400},
        {"the same size again", SDL_WINDOWEVENT_RESIZED, 640, 400, false, 0, 0, 0},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, 0, 0, true, SIZE_MINIMIZED, 0, 0},
        // SDL's own idea of the size, which on the dummy driver never changed.
        {"restored", SDL_WINDOWEVENT_RESTORED, 0, 0, true, SIZE_RESTORED, 392, 223},
        {"maximised", SDL_WINDOWEVENT_MAXIMIZED, 0, 0, true, SIZE_MAXIMIZED, 392, 223},
        {"resized while maximised", SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600, true, SIZE_MAXIMIZED,
         800, 600},
    };
    for (const Step& s : steps) {
        push_window_event(s.event, s.width, s.height);
        std::vector<MSG> got = drain();
        if (!s.expect_message) {
            EXPECT_TRUE(got.empty()) << s.name;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << s.name;
        EXPECT_EQ(got[0].message, WM_SIZE) << s.name;
        EXPECT_EQ(got[0].wParam, s.kind) << s.name;
        // WM_SIZE carries the client width in the low word of lParam and the height in the high
        // word.
        EXPECT_EQ(LOWORD(got[0].lParam), s.client_w) << s.name;
        EXPECT_EQ(HIWORD(got[0].lParam), s.client_h) << s.name;
    }
}

TEST_F(SdlWindow, ClosingTheWindowEndsWithQuit)
{
    // SDL reports a close as a window event and then as a quit: the game hears it once.
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].message, WM_CLOSE);
    // The close is a request until it is dispatched: handling WM_CLOSE destroys the window, and
    // the WM_QUIT checked below turns up in the drain after it.
    DispatchMessage(&got[0]);
    EXPECT_EQ(sdl_window(), nullptr) << "the default procedure destroyed the window";
    got = drain();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].message, WM_QUIT);
    EXPECT_EQ(got[0].wParam, 0);
}

TEST_F(SdlWindow, AKeyFloodDuringTheIntroNeverSwallowsTheClose)
{
    // 5,000 presses while the intro draws without reading the queue, then the close button
    // (or a signal: SDL makes both a quit): the game's loop, once it reads its queue, closes.
    TinyView view;
    // An ASSERT inside a helper returns from that helper alone. This wrapper ends the test too, so
    // nothing is presented from a view that was not set up.
    ASSERT_NO_FATAL_FAILURE(view.make());
    // Makes 10,000 key events. A present follows every 500 presses, ten in all, and each brings
    // about 1,000 events over from SDL while the game takes none.
    for (int i = 0; i < 5000; ++i) {
        push_key(SDL_SCANCODE_A, true);
        push_key(SDL_SCANCODE_A, false);
        if (i % 500 == 499)
            kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    }
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    // Checks the test's own premise: if no message was dropped, a surviving close would prove
    // nothing.
    EXPECT_GT(core_dropped_messages(), 0u) << "the flood was to overflow the queue";

    bool quit_seen = false;
    MSG m{};
    // The limit keeps a lost quit from looping without end. It leaves room for the 10,000 key
    // messages and for one character message from each of the 5,000 presses. The quit flag is
    // tested before PeekMessage, so nothing is taken after the quit.
    for (int taken = 0; taken < 20000 && !quit_seen && PeekMessage(&m, 0, 0, 0, PM_REMOVE);
         ++taken) {
        quit_seen = m.message == WM_QUIT;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_TRUE(quit_seen) << "the close was lost in the flood";
    EXPECT_EQ(sdl_window(), nullptr);
}

// kit_present takes the source columns and rows, then the target columns and rows, each as a first
// and last value with both included. One 4 x 2 surface with eight different colours is drawn at
// several targets, so a single pixel tells which source pixel landed there.
TEST_F(SdlWindow, PresentStretchesTheViewOverTheClientRectangle)
{
    HPALETTE palette = kit_default_palette();
    PALETTEENTRY* entries = kit_palette_entries(palette);
    ASSERT_NE(entries, nullptr);
    // Every entry differs from the others in all three parts. Entry 10, for example, is red 5,
    // green 200, blue 0, and entry 11 is red 15, green 180, blue 1.
    for (int i = 0; i < 8; ++i)
        entries[10 + i] = PALETTEENTRY{static_cast<uint8_t>(10 * i + 5),
                                       static_cast<uint8_t>(200 - 20 * i), static_cast<uint8_t>(i),
                                       PC_RESERVED};
    // Packs a palette entry as 0xRRGGBB, the form shown() returns. It reads the entry at the time
    // of the call, so it follows later palette changes.
    auto colour = [&](int index) {
        return (static_cast<uint32_t>(entries[index].red) << 16) |
               (static_cast<uint32_t>(entries[index].green) << 8) | entries[index].blue;
    };
    kit_realize_palette(palette);
    kit_surface_init();
    int16_t handle = kit_surface_alloc(4, 2);
    // 0 is a valid handle; a negative one means there is no surface.
    ASSERT_GE(handle, 0);
    kit_surface_open(handle);
    kit_surface_colours();
    uint8_t* pixels = kit_surface_pixels(handle);
    for (int i = 0; i < 8; ++i)
        pixels[i] = static_cast<uint8_t>(10 + i);       // row 0: 10-13, row 1: 14-17

    // Doubled into an 8 x 4 corner; the rest of the window is black.
    kit_present(0, 3, 0, 1, 0, 7, 0, 3);
    // Halving the target position gives the source pixel. At (5, 3) that is row 1, column 2, which
    // is index 10 + 4 + 2 = 16.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(shown(x, y), colour(10 + (y / 2) * 4 + x / 2)) << x << "," << y;
    EXPECT_EQ(shown(8, 0), 0u);
    EXPECT_EQ(shown(0, 4), 0u);
    EXPECT_EQ(shown(391, 222), 0u);

    // One to one at an offset.
    kit_present(0, 3, 0, 1, 100, 103, 50, 51);
    // The two opposite corners, indices 10 and 17, fix both the offset and the direction of each
    // axis.
    EXPECT_EQ(shown(100, 50), colour(10));
    EXPECT_EQ(shown(103, 51), colour(17));
    EXPECT_EQ(shown(99, 50), 0u);
    EXPECT_EQ(shown(0, 0), 0u) << "the earlier frame is gone";

    // Over the whole 392 x 223 client area, each axis on its own.
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), colour(10));
    EXPECT_EQ(shown(97, 111), colour(10)) << "97 * 4 / 392 = 0, 111 * 2 / 223 = 0";
    EXPECT_EQ(shown(98, 112), colour(15)) << "98 * 4 / 392 = 1, 112 * 2 / 223 = 1";
    EXPECT_EQ(shown(391, 222), colour(17));

    // A minimised window's empty client rectangle shows nothing new: the last frame stays,
    // even though its colours changed since.
    uint32_t before = shown(0, 0);
    entries[10] = PALETTEENTRY{1, 2, 3, PC_RESERVED};
    // With both ends included, a last value of -1 after a first of 0 is a width and height of 0.
    kit_present(0, 3, 0, 1, 0, -1, 0, -1);
    EXPECT_EQ(shown(0, 0), before);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), 0x010203u) << "the new colour shows at the next real present";
    kit_surface_close();
    kit_surface_free(handle);
}

TEST_F(SdlWindow, WindowKeysSwitchFullscreenAndScalingAndStillCountAsKeys)
{
    ASSERT_FALSE(sdl_window_look().fullscreen);
    auto fullscreen_flag = [] {
        // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit and shares one with plain
        // fullscreen, so a test for non-zero would accept the wrong mode. All its bits have to
        // match.
        return (SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    };

    push_key(SDL_SCANCODE_F11, true);
    drain();
    EXPECT_TRUE(sdl_window_look().fullscreen);
    EXPECT_TRUE(fullscreen_flag());
    EXPECT_EQ(kit_key_test(87), 1) << "F11 is a key to the game all the same";
    push_key(SDL_SCANCODE_F11, true, true);
    drain();
    EXPECT_TRUE(sdl_window_look().fullscreen) << "a held key's repeats switch nothing";
    push_key(SDL_SCANCODE_F11, false);
    drain();

    push_key(SDL_SCANCODE_LALT, true, false, KMOD_LALT);
    // F11 left the window fullscreen, so Alt+Enter has to turn it off: both shortcuts flip the
    // same setting. The last argument gives the modifiers held during the event.
    push_key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
    drain();
    EXPECT_FALSE(sdl_window_look().fullscreen) << "Alt+Enter";
    EXPECT_FALSE(fullscreen_flag());
    EXPECT_EQ(kit_key_test(56), 1) << "Alt";
    EXPECT_EQ(kit_key_test(28), 1) << "Enter";
    push_key(SDL_SCANCODE_RETURN, false, false, KMOD_LALT);
    push_key(SDL_SCANCODE_LALT, false);
    // Fullscreen is off by now, so an Enter that wrongly switched it would show as true below.
    push_key(SDL_SCANCODE_RETURN, true);
    drain();
    EXPECT_FALSE(sdl_window_look().fullscreen) << "Enter alone switches nothing";
    push_key(SDL_SCANCODE_RETURN, false);

    std::vector<ScaleMode> modes;
    std::vector<std::string> notes;
    // Four presses go once round the cycle and end on stretch. Mode and note are read after each
    // press, since the next press replaces them, and the key is released each time so that the
    // next one is a fresh press and not a repeat.
    for (int i = 0; i < 4; ++i) {
        push_key(SDL_SCANCODE_F10, true);
        drain();
        modes.push_back(sdl_window_look().scale);
        notes.push_back(sdl_note());
        EXPECT_EQ(kit_key_test(68), 1) << "F10 is a key to the game";
        push_key(SDL_SCANCODE_F10, false);
        drain();
    }
    EXPECT_EQ(modes, (std::vector<ScaleMode>{ScaleMode::aspect, ScaleMode::integer,
                                             ScaleMode::sharp, ScaleMode::stretch}));
    // Each switch names the mode it went to, as the settings file names it.
    EXPECT_EQ(notes, (std::vector<std::string>{"Scaling: aspect (4:3, black bars)",
                                               "Scaling: integer (whole multiples, black bars)",
                                               "Scaling: sharp (whole multiples, smoothed to 4:3)",
                                               "Scaling: stretch (the whole window)"}));
}

TEST_F(SdlWindow, TheScalingsLeaveBlackBarsAroundTheView)
{
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    // The 392 x 223 client area: aspect gives 297 x 223 at x 47; integer, for this 4 x 2 view,
    // 98 times: 392 x 196 at y 13.
    struct Case {
        const char* name;
        ScaleMode mode;
        int x, y, width, height;
    } cases[] = {
        {"aspect", ScaleMode::aspect, 47, 0, 297, 223},
        {"integer", ScaleMode::integer, 0, 13, 392, 196},
        {"stretch", ScaleMode::stretch, 0, 0, 392, 223},
    };
    // The expected boxes come from whole-number division. Aspect: 223 * 4 / 3 = 297, and (392 -
    // 297) / 2 = 47. Integer: the smaller of 392 / 4 = 98 and 223 / 2 = 111 is 98, so the height
    // is 196, and (223 - 196) / 2 = 13.
    for (const Case& c : cases) {
        sdl_set_scale_mode(c.mode);
        kit_present(0, 3, 0, 1, 0, 391, 0, 222);
        int right = c.x + c.width - 1, bottom = c.y + c.height - 1;
        EXPECT_EQ(shown(c.x, c.y), view.colour(10)) << c.name;
        EXPECT_EQ(shown(right, c.y), view.colour(13)) << c.name;
        EXPECT_EQ(shown(c.x, bottom), view.colour(14)) << c.name;
        EXPECT_EQ(shown(right, bottom), view.colour(17)) << c.name;
        // Looks just outside the box where there is a bar at the sides. For aspect these are
        // columns 46 and 344. Without the condition, a box at x 0 would ask for column -1.
        if (c.x > 0) {
            EXPECT_EQ(shown(c.x - 1, c.y), 0u) << c.name;
            EXPECT_EQ(shown(right + 1, bottom), 0u) << c.name;
            EXPECT_EQ(shown(0, 0), 0u) << c.name;
            EXPECT_EQ(shown(391, 222), 0u) << c.name;
        }
        // The same for bars above and below; for integer these are rows 12 and 209.
        if (c.y > 0) {
            EXPECT_EQ(shown(c.x, c.y - 1), 0u) << c.name;
            EXPECT_EQ(shown(right, bottom + 1), 0u) << c.name;
        }
    }

    // Bars are cleared again whenever SDL may have made a new surface (here: one whose bar
    // holds something else), as it does after a size change.
    sdl_set_scale_mode(ScaleMode::aspect);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_window());
    ASSERT_NE(surface, nullptr);
    // Dirties the first pixel, which lies in the left bar of the aspect scaling. Without this,
    // black left by the earlier present would satisfy the last check even if nothing had been
    // cleared.
    std::memset(surface->pixels, 0x7F, 4);
    ASSERT_NE(shown(0, 0), 0u);
    // The size is the one the window already has, so it is the event itself, not a new size, that
    // must bring the clearing about.
    push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 392, 223);
    drain();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), 0u);
}

// A bound key has two identities. The held state reports it under the code of the action, 72 for
// up and 29 for fire, while the message keeps the key's own code, here 17 for W without the
// extended flag.
TEST_F(SdlWindow, TheKeysThePlayerNamedSteerAndFireAndTheirMessagesStayTheirOwn)
{
    // The defaults: W is up, Space fires; the key messages still name W and Space.
    push_key(SDL_SCANCODE_W, true);
    push_key(SDL_SCANCODE_SPACE, true);
    std::vector<MSG> got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>('W'));
    EXPECT_EQ(got[0].lParam, key_lparam(1u | 17u << 16));
    EXPECT_EQ(got[1].wParam, VK_SPACE);
    EXPECT_EQ(kit_key_test(72), 1);
    EXPECT_EQ(kit_key_test(29), 1);
    push_key(SDL_SCANCODE_W, false);
    push_key(SDL_SCANCODE_SPACE, false);
    drain();
    EXPECT_EQ(kit_key_test(72), 0);
    EXPECT_EQ(kit_key_test(0), 0);

    // The player's: only K goes down; the up arrow is any key.
    KeyBindings keys;
    // The two arrays are indexed by the same GameKey: given marks an action the player has bound
    // and names holds the key. Binding down to K takes the down arrow off code 80, but it still
    // counts as any key.
    keys.given[static_cast<int>(GameKey::down)] = true;
    keys.names[static_cast<int>(GameKey::down)] = "K";
    sdl_set_key_bindings(keys);
    push_key(SDL_SCANCODE_DOWN, true);
    drain();
    EXPECT_EQ(kit_key_test(80), 0);
    EXPECT_EQ(kit_key_test(0), 1) << "any key";
    push_key(SDL_SCANCODE_K, true);
    drain();
    EXPECT_EQ(kit_key_test(80), 1);
    push_key(SDL_SCANCODE_K, false);
    push_key(SDL_SCANCODE_DOWN, false);
    drain();
    EXPECT_EQ(kit_key_test(0), 0);
}

TEST_F(SdlWindow, WindowKeysActAtOnceWhileTheGameDrawsWithoutReadingItsQueue)
{
    // As in the intro: presents, and nothing takes a message.
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    push_key(SDL_SCANCODE_F10, true);
    push_key(SDL_SCANCODE_F10, false);
    // This present takes in the F10 events, so the mode has changed when it returns. The bar is
    // checked after one more present, not after this one.
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(sdl_window_look().scale, ScaleMode::aspect);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), 0u) << "the aspect scaling's bar at the next present";
    push_key(SDL_SCANCODE_F11, true);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_TRUE(sdl_window_look().fullscreen);

    // The game hears of the keys only when its loop reads the queue, in their order.
    std::vector<MSG> got = drain();
    std::vector<WPARAM> keys;
    // Keeps key messages alone, because switching to fullscreen may put others, such as size
    // messages, in the same queue.
    for (const MSG& m : got)
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
            keys.push_back(m.wParam);
    // 0x79 is the virtual key of F10 and 0x7A that of F11: F10 down, F10 up, then F11 down, which
    // has not been released.
    EXPECT_EQ(keys, (std::vector<WPARAM>{0x79, 0x79, 0x7A}));
    EXPECT_EQ(kit_key_test(87), 1) << "F11 is held, to the game too";
}

TEST_F(SdlWindow, WhileTheGameWaitsForTheClockWindowKeysRedrawTheLastFrame)
{
    // As under the opening picture: one present, then a wait of the clock.
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    ASSERT_EQ(shown(0, 0), view.colour(10));
    push_key(SDL_SCANCODE_F10, true);
    // No present follows the key press, so the wait itself has to take in the event and draw the
    // last frame again. Column 47 is where the aspect box begins.
    kit_tick_wait(1);
    EXPECT_EQ(sdl_window_look().scale, ScaleMode::aspect);
    EXPECT_EQ(shown(0, 0), 0u) << "drawn again with the aspect scaling's bars";
    EXPECT_EQ(shown(47, 0), view.colour(10));
}

// The rectangle a frame names is measured against the client size the game last heard of. If it
// covers that whole area, the picture must cover the whole real window, or a strip would stay
// unfilled until the game read its queue.
TEST_F(SdlWindow, ASizeTheGameHasNotHeardOfYetIsFilledAllTheSame)
{
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    // The window grows while the game draws without reading its queue: its frames still name
    // the 392 x 223 client area it knows of.
    SDL_SetWindowSize(sdl_window(), 640, 400);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 0), view.colour(10));
    EXPECT_EQ(shown(639, 399), view.colour(17)) << "the view reaches the new corner";
    // 320 * 4 / 640 = 2 and 200 * 2 / 400 = 1, so this is column 2 of row 1: index 10 + 4 + 2 =
    // 16.
    EXPECT_EQ(shown(320, 200), view.colour(16));
    // Once the game has read its queue, it presents over the size it now knows.
    std::vector<MSG> got = drain();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().message, WM_SIZE);
    EXPECT_EQ(LOWORD(got.back().lParam), 640);
    // The game now knows of 640 x 400, so the full area runs to 639 and 399. The old rectangle
    // would no longer stand for the whole window.
    kit_present(0, 3, 0, 1, 0, 639, 0, 399);
    EXPECT_EQ(shown(639, 399), view.colour(17));
    EXPECT_EQ(shown(160, 100), view.colour(11)) << "160 * 4 / 640 = 1: column 1";
    // One pixel short of both steps: 159 * 4 / 640 = 0 and 199 * 2 / 400 = 0, so it is still the
    // first source pixel.
    EXPECT_EQ(shown(159, 199), view.colour(10));
}

} // namespace
