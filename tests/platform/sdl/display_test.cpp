// display_test.cpp -- the display and the window as they open: the video driver, the first
// window's size, the window's icon and the way its picture takes
#include "tests/common/temp_dir.h"
#include "tests/platform/sdl/sdl_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(SdlDisplay, TheVideoDriverIsTheOneTheDesktopSays)
{
    struct Case {
        const char* name;
        // Whether an X display and a Wayland display are there. With both, the answer is a list
        // that SDL tries from the left, X first.
        bool display, wayland_display;
        const char* drivers;     // null: SDL's own choice
    } cases[] = {
        {"an X server", true, false, "x11"},
        {"X beside Wayland (XWayland)", true, true, "x11,wayland"},
        {"Wayland only", false, true, "wayland"},
        {"neither: SDL's own choice", false, false, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = video_driver_choice(c.display, c.wayland_display);
        if (c.drivers == nullptr)
            EXPECT_EQ(got, nullptr) << c.name;
        else
            EXPECT_STREQ(got, c.drivers) << c.name;
    }
}

TEST(SdlDisplay, DriversThatShowNobodyAWindowAreNoDisplay)
{
    struct Case {
        // The null entry is the case of no driver running at all, for which SDL has no name to
        // give. It must count as showing nothing.
        const char* driver;
        bool shows;
    } cases[] = {
        {"x11", true}, {"wayland", true}, {"KMSDRM", true}, {"windows", true},
        {"offscreen", false}, {"dummy", false}, {"evdev", false}, {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(video_driver_shows_windows(c.driver), c.shows)
            << (c.driver != nullptr ? c.driver : "(null)");
}

// The view is 320 x 200, and the size is its largest whole multiple that stays within two thirds
// of both sides. For 1920 x 1080 that leaves 1280 x 720: four would fit the width but only three
// the height, hence 960 x 600.
TEST(SdlDisplay, FirstWindowIsTheLargestWholeViewWithinTwoThirdsOfTheDesktop)
{
    struct Case {
        const char* name;
        int32_t usable_w, usable_h;
        int32_t width, height;
    } cases[] = {
        {"1920 x 1080: three times", 1920, 1080, 960, 600},
        {"1920 x 1080 less a panel", 1920, 1040, 960, 600},
        {"1920 x 1200: four times, two thirds exactly", 1920, 1200, 1280, 800},
        {"2560 x 1440: the height decides", 2560, 1440, 1280, 800},
        {"3840 x 2160: seven times", 3840, 2160, 2240, 1400},
        {"1280 x 1024", 1280, 1024, 640, 400},
        {"1024 x 768", 1024, 768, 640, 400},
        {"800 x 600: never less than twice", 800, 600, 640, 400},
        {"nothing known", 0, 0, 640, 400},
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        // Two is the least multiple. Two thirds of 800 x 600 is 533 x 400, in which only one view
        // fits across, and the answer is still 640 x 400. An unknown desktop of 0 x 0 ends at the
        // same size.
        first_window_size(c.usable_w, c.usable_h, &w, &h);
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
    }
}

// A screen counts as a handheld's up to 1280 x 800, and one side beyond that is enough to rule it
// out: 1366 x 768 by its width, 1280 x 1024 by its height. An unknown size of 0 x 0 does not
// count.
TEST(SdlDisplay, AHandheldsScreenStartsFullscreen)
{
    struct Case {
        const char* name;
        int32_t width, height;
        bool fullscreen;
        ScaleMode scale;
    } cases[] = {
        {"Steam Deck, 1280 x 800: four times", 1280, 800, true, ScaleMode::integer},
        {"1280 x 720", 1280, 720, true, ScaleMode::aspect},
        {"800 x 480", 800, 480, true, ScaleMode::aspect},
        {"640 x 480", 640, 480, true, ScaleMode::aspect},
        {"640 x 400: twice", 640, 400, true, ScaleMode::integer},
        {"1366 x 768: wider", 1366, 768, false, ScaleMode::aspect},
        {"1280 x 1024: taller", 1280, 1024, false, ScaleMode::aspect},
        {"1920 x 1080", 1920, 1080, false, ScaleMode::aspect},
        {"nothing known", 0, 0, false, ScaleMode::aspect},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(starts_fullscreen_on(c.width, c.height), c.fullscreen) << c.name;
        // The scaling is asked for only where the game starts fullscreen, so the last column means
        // nothing in the other rows. It is integer where the screen is a whole multiple of the
        // view: 1280 x 800 is four times, while 1280 x 720 is four by 3.6 and takes aspect.
        if (c.fullscreen) {
            EXPECT_EQ(handheld_scale(c.width, c.height), c.scale) << c.name;
        }
    }
}

// Each side is raised to the view's 320 x 200 and then cut to the desktop, separately from the
// other: 1 x 16384 on 1280 x 1024 becomes 320 x 1024. The cut comes last, so a desktop of 300 x
// 180 wins over the view. With 0 x 0 there is no upper limit.
TEST(SdlDisplay, ASizeIsFittedToWhatCanBeSeenAndGrabbed)
{
    struct Case {
        const char* name;
        int32_t usable_w, usable_h, width, height;
        int32_t fitted_w, fitted_h;
        bool changed;
    } cases[] = {
        {"one that fits", 1920, 1080, 900, 500, 900, 500, false},
        {"the original's window", 1920, 1080, 392, 223, 392, 223, false},
        {"the view's own size", 1920, 1080, 320, 200, 320, 200, false},
        {"1 x 1: the view's size", 1920, 1080, 1, 1, 320, 200, true},
        {"too narrow only", 1920, 1080, 100, 600, 320, 600, true},
        {"larger than the desktop", 1920, 1040, 16384, 16384, 1920, 1040, true},
        {"tall and thin", 1280, 1024, 1, 16384, 320, 1024, true},
        {"the whole desktop", 1280, 1024, 1280, 1024, 1280, 1024, false},
        {"no desktop known: only the least", 0, 0, 16384, 1, 16384, 200, true},
        {"a desktop smaller than the view wins", 300, 180, 640, 400, 300, 180, true},
    };
    for (const Case& c : cases) {
        // Copies, because the function changes both sides in place. Its return value says whether
        // it changed either.
        int32_t w = c.width, h = c.height;
        EXPECT_EQ(fit_window_size(c.usable_w, c.usable_h, &w, &h), c.changed) << c.name;
        EXPECT_EQ(w, c.fitted_w) << c.name;
        EXPECT_EQ(h, c.fitted_h) << c.name;
    }
}

// The fixture's window, made again after the look (or the environment) changed.
class SdlNewWindow : public SdlWindow {
protected:
    // Gives back the new window's handle, or 0 if it could not be opened, which one test expects.
    // The old window, the messages it leaves and the registered class have to go first, in that
    // order, before the same class name can be registered again.
    HWND reopen(const WindowLook& look)
    {
        // After an opening that failed there is no SDL window left to destroy.
        if (sdl_window() != nullptr)
            DestroyWindow(hwnd);
        drain();
        core_reset();
        // Must be set before the window is made, because the opening takes its size and its way of
        // showing from the look.
        sdl_set_window_look(look);
        WNDCLASS wc{};
        wc.lpfnWndProc = test_procedure;
        wc.lpszClassName = "SdlTest";
        RegisterClass(&wc);
        // The 400 x 250 here does not decide the size: the tests expect the look's own, or one
        // worked out from the desktop when the look has none.
        hwnd = CreateWindow("SdlTest", "Skyrake!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 400, 250, 0, 0, 1, nullptr);
        if (hwnd != 0) {
            ShowWindow(hwnd, SW_SHOWNORMAL);
            drain();
        }
        return hwnd;
    }
};

TEST_F(SdlNewWindow, WithoutASizeTheFirstWindowFitsTheDesktopCentred)
{
    // The desktop's size depends on the machine, so the expected size and place are worked out
    // from the bounds SDL reports instead of being written down.
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    int32_t want_w = 0, want_h = 0;
    first_window_size(usable.w, usable.h, &want_w, &want_h);
    ASSERT_NE(reopen(WindowLook{}), 0);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(sdl_window(), &w, &h);
    SDL_GetWindowPosition(sdl_window(), &x, &y);
    EXPECT_EQ(w, want_w);
    EXPECT_EQ(h, want_h);
    // Half of what is left over goes on each side, counted from the usable area's own corner. A
    // 640 x 400 window on 1024 x 768 at 0,0 would stand at 192,184.
    EXPECT_EQ(x, usable.x + (usable.w - want_w) / 2);
    EXPECT_EQ(y, usable.y + (usable.h - want_h) / 2);
    EXPECT_EQ(sdl_window_look().width, want_w) << "remembered as the window's size";

    // A size given (remembered, or --window) wins.
    ASSERT_NE(reopen(WindowLook{700, 450, false, ScaleMode::stretch}), 0);
    SDL_GetWindowSize(sdl_window(), &w, &h);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 450);
}

TEST_F(SdlNewWindow, ASizeThatCannotBeSeenOrGrabbedOpensFittedAndSaysSoInOneLine)
{
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    // Part of the expected message, built from the real bounds so that the whole line can be
    // compared.
    const std::string desktop =
        std::to_string(usable.w) + " x " + std::to_string(usable.h) + " desktop";
    struct Case {
        const char* name;
        WindowLook look;
        int width, height;
        std::string says;
    } cases[] = {
        {"1 x 1, remembered or asked for", {1, 1, false, ScaleMode::stretch}, 320, 200,
         "skyrake: a 1 x 1 window cannot be seen whole and grabbed on this " + desktop +
             "; it opens at 320 x 200\n"},
        {"16384 x 16384", {16384, 16384, false, ScaleMode::stretch}, usable.w, usable.h,
         "skyrake: a 16384 x 16384 window cannot be seen whole and grabbed on this " + desktop +
             "; it opens at " + std::to_string(usable.w) + " x " + std::to_string(usable.h) +
             "\n"},
        {"fullscreen, to come back to", {16384, 16384, true, ScaleMode::stretch}, usable.w,
         usable.h, "it opens at"},
        {"one that fits", {400, 300, false, ScaleMode::stretch}, 400, 300, ""},
    };
    for (const Case& c : cases) {
        // The line is written while the window opens, so the capture has to surround reopen() and
        // nothing else.
        testing::internal::CaptureStderr();
        ASSERT_NE(reopen(c.look), 0) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        // `says` is read in three ways: empty means that nothing may be written, a text ending in
        // a line break is the whole output, and any other text need only occur in it.
        if (c.says.empty())
            EXPECT_EQ(said, "") << c.name;
        else if (c.says.back() == '\n')
            EXPECT_EQ(said, c.says) << c.name;
        else
            EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        // What is remembered is the fitted size, not the one asked for, also for a fullscreen
        // window that will come back to it.
        EXPECT_EQ(sdl_window_look().width, c.width) << c.name << ": remembered so";
        EXPECT_EQ(sdl_window_look().height, c.height) << c.name;
        // A fullscreen window does not have the size it will come back to, so there only the
        // remembered size can be checked.
        if (!c.look.fullscreen) {
            int w = 0, h = 0;
            SDL_GetWindowSize(sdl_window(), &w, &h);
            EXPECT_EQ(w, c.width) << c.name;
            EXPECT_EQ(h, c.height) << c.name;
        }
    }
}

TEST_F(SdlNewWindow, TheStartsNoteShowsOnceTheWindowIsShown)
{
    const std::string note = "Settings not read, file left as it is: window.conf line 2: ...";
    // The text is only held at first. Showing the window inside reopen() brings it up, so it has
    // to be handed over before that.
    sdl_note_when_shown(note);
    EXPECT_EQ(sdl_note(), "") << "not before the window shows";
    ASSERT_NE(reopen(WindowLook{640, 400, false, ScaleMode::stretch}), 0);
    EXPECT_EQ(sdl_note(), note);
}

TEST_F(SdlNewWindow, OnTheDummyDriverThePictureTakesTheWindowSurface)
{
    // Asks about the window as the fixture opened it, with no choice made by this test.
    EXPECT_EQ(sdl_present_way(), PresentWay::surface);
}

TEST_F(SdlNewWindow, SkyrakePresentAllowsOneWayOnly)
{
    {
        // SDL's renderer (its software one, on this driver) shows the same picture.
        EnvVar way("SKYRAKE_PRESENT", "renderer");
        // The choice of way is made as the window opens, so the variable has to be set before
        // reopen(). Changing it under an open window would test nothing.
        ASSERT_NE(reopen(WindowLook{392, 223, false, ScaleMode::aspect}), 0);
        EXPECT_EQ(sdl_present_way(), PresentWay::renderer);
        TinyView view;
        ASSERT_NO_FATAL_FAILURE(view.make());
        kit_present(0, 3, 0, 1, 0, 391, 0, 222);
        EXPECT_EQ(shown(0, 0), 0u) << "the aspect scaling's bar";
        // The picture spans columns 47 to 343, which is 297, or 223 * 4 / 3 rounded down. The
        // other 95 of the 392 columns are bars, 47 on the left and 48 on the right. Its first and
        // last pixels are looked at, so a shift or a wrong width shows at one end.
        EXPECT_EQ(shown(47, 0), view.colour(10));
        EXPECT_EQ(shown(343, 222), view.colour(17));
    }
    {
        // No way at all: the window cannot be opened, and says why.
        EnvVar way("SKYRAKE_PRESENT", "wayland");
        testing::internal::CaptureStderr();
        // A known way that cannot work here is an error, without falling back to another one: the
        // handle is 0 and no SDL window stays behind.
        EXPECT_EQ(reopen(WindowLook{392, 223, false, ScaleMode::stretch}), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sdl_window(), nullptr);
        // The Wayland way's own reason: the window is elsewhere, or (Windows) there is none.
        const std::string why = "skyrake: no way to show a picture in the window on SDL's dummy "
                                "driver (wayland: ";
        EXPECT_TRUE(err.find(why + "the window is not on Wayland)") != std::string::npos ||
                    err.find(why + "this build has no Wayland)") != std::string::npos)
            << err;
    }
    {
        EnvVar way("SKYRAKE_PRESENT", "fast");
        testing::internal::CaptureStderr();
        // A word that names no way is only reported. The window opens all the same and the usual
        // choice is made, unlike the case above.
        ASSERT_NE(reopen(WindowLook{392, 223, false, ScaleMode::stretch}), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("SKYRAKE_PRESENT=fast is none of wayland, surface, renderer"),
                  std::string::npos)
            << err;
        EXPECT_EQ(sdl_present_way(), PresentWay::surface) << "the usual choice";
    }
}

// A small RGBA PNG in memory.
std::vector<uint8_t> png_of(int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no memory given, libpng only works out how many bytes the file needs; the second call
    // writes them. A row stride of 0 means rows packed without gaps, so `rgba` must hold width *
    // height * 4 bytes.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> bytes(size);
    // Either call failing gives an empty result, which the caller has to check for.
    if (size == 0 ||
        !png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        bytes.clear();
    return bytes;
}

TEST(SdlIcon, TheIconIsReadFromItsPngAndGarbageIsRefused)
{
    // Three by two, so that swapped sides would show, and with alphas from 0 to 255, so that
    // colours multiplied by their alpha or lost under a transparent pixel would show too.
    std::vector<uint8_t> rgba = {255, 0, 0, 255,   0, 255, 0, 128,   0, 0, 255, 0,
                                 10, 20, 30, 40,   50, 60, 70, 80,   90, 100, 110, 120};
    std::vector<uint8_t> png = png_of(3, 2, rgba);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(sdl_set_window_icon_png(png.data(), png.size()));
    SDL_Surface* icon = sdl_window_icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 3);
    EXPECT_EQ(icon->h, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            Uint32 pixel = 0;
            // Rows lie `pitch` bytes apart, which may be more than three pixels of four bytes. The
            // copy avoids reading a Uint32 through a byte pointer.
            std::memcpy(&pixel, static_cast<uint8_t*>(icon->pixels) + y * icon->pitch + x * 4, 4);
            Uint8 r, g, b, a;
            // Taking the pixel apart by the surface's own format keeps the check independent of
            // the channel order in memory.
            SDL_GetRGBA(pixel, icon->format, &r, &g, &b, &a);
            // The pixel at 2,1 starts at byte (1 * 3 + 2) * 4 = 20, the values 90, 100, 110, 120.
            const uint8_t* want = &rgba[static_cast<size_t>(y * 3 + x) * 4];
            // Vectors let one check compare and print all four channels. The outer parentheses
            // keep the macro from splitting its arguments at the commas in the braces.
            EXPECT_EQ((std::vector<int>{r, g, b, a}),
                      (std::vector<int>{want[0], want[1], want[2], want[3]}))
                << x << "," << y;
        }

    // Half of a good file still begins like a PNG, so looking at its start is not enough to refuse
    // it.
    std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<ptrdiff_t>(png.size() / 2));
    const uint8_t garbage[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(sdl_set_window_icon_png(garbage, sizeof garbage));
    EXPECT_FALSE(sdl_set_window_icon_png(cut.data(), cut.size()));
    EXPECT_FALSE(sdl_set_window_icon_png(nullptr, 0));
    // Compares the pointer: a refused picture must leave the surface itself in place, not just one
    // that looks the same.
    EXPECT_EQ(sdl_window_icon(), icon) << "the icon set before stays";
}

} // namespace
