// screenshot_test.cpp -- F12's pictures of the view and the window, and the note that tells of them
#include "tests/common/picture.h"
#include "tests/common/temp_dir.h"
#include "tests/platform/sdl/pictures_folder.h"
#include "tests/platform/sdl/sdl_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST_F(SdlWindow, F12SavesTheViewInItsPaletteAndShiftF12TheWindow)
{
    TempDir pictures;
    PicturesFolder folder(pictures.path());
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    sdl_set_scale_mode(ScaleMode::aspect);

    auto shoot = [&](Uint16 mod) {
        push_key(SDL_SCANCODE_F12, true, false, mod);
        drain();
        EXPECT_EQ(kit_key_test(88), 1) << "F12 is a key to the game";
        testing::internal::CaptureStdout();
        kit_present(0, 3, 0, 1, 0, 391, 0, 222);
        kit_present(0, 3, 0, 1, 0, 391, 0, 222);
        std::string said = testing::internal::GetCapturedStdout();
        push_key(SDL_SCANCODE_F12, false);
        drain();
        return said;
    };

    std::string said = shoot(KMOD_NONE);
    // In the system's own separators throughout, as the player reads them in the note.
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    const std::string prefix = pictures.path() + separator + "skyrake-";
    ASSERT_EQ(said.compare(0, prefix.size(), prefix), 0) << said;
    EXPECT_EQ(said.find(separator == '/' ? '\\' : '/'), std::string::npos) << said;
    ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one picture, one line: " << said;
    std::string path = said.substr(0, said.size() - 1);
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    TestPicture png;
    std::string why;
    ASSERT_TRUE(read_png(path, &png, &why)) << why;
    EXPECT_EQ(png.width, 4);
    EXPECT_EQ(png.height, 2);
    EXPECT_TRUE(png.indexed());
    EXPECT_EQ(png.palette_entries, 256);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(png.rgb(i % 4, i / 4), view.colour(10 + i)) << "pixel " << i;

    std::string again = shoot(KMOD_NONE);
    EXPECT_NE(again, said) << "a second picture in the same second gets a name of its own";
    EXPECT_TRUE(std::filesystem::exists(path)) << "the first one is kept";

    // Either Shift: the window as it is shown.
    const std::pair<const char*, Uint16> shifts[] = {{"left shift", KMOD_LSHIFT},
                                                     {"right shift", KMOD_RSHIFT}};
    for (const auto& [name, mod] : shifts) {
        SCOPED_TRACE(name);
        std::string window_said = shoot(mod);
        ASSERT_FALSE(window_said.empty());
        std::string window_path = window_said.substr(0, window_said.size() - 1);
        EXPECT_NE(window_path.find("-window"), std::string::npos) << window_path;
        TestPicture shown_png;
        ASSERT_TRUE(read_png(window_path, &shown_png, &why)) << why;
        EXPECT_EQ(shown_png.width, 392);
        EXPECT_EQ(shown_png.height, 223);
        EXPECT_EQ(shown_png.palette_entries, 0);
        EXPECT_FALSE(shown_png.indexed());
        EXPECT_EQ(shown_png.rgb(0, 0), 0u) << "the aspect scaling's bar";
        EXPECT_EQ(shown_png.rgb(47, 0), view.colour(10));
        EXPECT_EQ(shown_png.rgb(343, 222), view.colour(17));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures.path()),
                            std::filesystem::directory_iterator()),
              4);
}

TEST_F(SdlWindow, TheNoteShowsOverThePictureNeverInTheGamesSurfaceAndGoes)
{
    TempDir pictures;
    PicturesFolder folder(pictures.path());
    TinyView view;
    ASSERT_NO_FATAL_FAILURE(view.make());
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 222), view.colour(14)) << "before: the view to the bottom-left corner";

    push_key(SDL_SCANCODE_F12, true);
    drain();
    // The note's time starts in this present, so it lasts at least until asked_at + its time.
    const int64_t asked_at = sdl_steady_ns();
    testing::internal::CaptureStdout();
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    std::string said = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(sdl_note(), "Screenshot saved: " + said.substr(0, said.size() - 1));

    // A band along the bottom-left: the picture darkened to a third, white letters on it.
    uint32_t dark = shown(0, 222);
    uint32_t under = view.colour(14);
    EXPECT_EQ(dark, (((under >> 16 & 0xFF) / 3) << 16) | (((under >> 8 & 0xFF) / 3) << 8) |
                        ((under & 0xFF) / 3));
    int white = 0;
    for (int y = 200; y < 223; ++y)
        for (int x = 0; x < 392; ++x)
            white += shown(x, y) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 100) << "the note's letters";
    EXPECT_EQ(shown(0, 0), view.colour(10)) << "the rest of the picture as it was";
    uint8_t* pixels = kit_surface_pixels(view.handle);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pixels[i], 10 + i) << "the game's surface is untouched";

    // Still there a moment later, gone after its time. (A machine so loaded that the next
    // present came after the note's time cannot tell "a moment later"; that present's picture
    // is then not judged.)
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    if (sdl_steady_ns() < asked_at + NOTE_NANOSECONDS) {
        EXPECT_EQ(shown(0, 222), dark);
    }
    SDL_Delay(static_cast<Uint32>(NOTE_NANOSECONDS / 1000000 + 50));
    EXPECT_EQ(sdl_note(), "");
    kit_present(0, 3, 0, 1, 0, 391, 0, 222);
    EXPECT_EQ(shown(0, 222), view.colour(14));
}

} // namespace
