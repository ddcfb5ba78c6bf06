// bars.cpp -- window_bars: a picture's size, palette and black bars, as shell assignments
//
//   window_bars FILE.png
//       width=W height=H palette=N left=L right=R top=T bottom=B
//   N is the number of palette entries (0 for a picture without a palette); L, R, T and B are
//   how many whole columns at the left and right and whole rows at the top and bottom are
//   pure black: the bars a scaling leaves around the view. A picture that is black all over
//   has left=W and top=H, and right and bottom 0.
//   window_bars note FILE.png
//       note_rows=R note_ink=N
//   the game's note at the bottom-left of a screenshot of the window: R rows up from the bottom
//   whose first 8 pixels are all dark (each channel 85 or less: the picture darkened to a third)
//   or white, and N pure white pixels (the letters) in those rows' left half.
//   window_bars icon FILE.png
//       W, H, P, P, ...
//   an RGBA picture as a window's _NET_WM_ICON holds it and xprop prints it: its size, then
//   every pixel as 0xAARRGGBB in decimal.
#include "tests/common/picture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int note(const TestPicture& picture)
{
    auto white = [&](int x, int y) { return picture.rgb(x, y) == 0xFFFFFF; };
    auto dark = [&](int x, int y) {
        uint32_t c = picture.rgb(x, y);
        return (c >> 16 & 0xFF) <= 85 && (c >> 8 & 0xFF) <= 85 && (c & 0xFF) <= 85;
    };
    int rows = 0, ink = 0;
    for (int y = picture.height - 1; y >= 0 && picture.width >= 8; --y) {
        bool band = true;
        for (int x = 0; x < 8 && band; ++x)
            band = dark(x, y) || white(x, y);
        if (!band)
            break;
        ++rows;
        for (int x = 0; x < picture.width / 2; ++x)
            ink += white(x, y) ? 1 : 0;
    }
    std::printf("note_rows=%d note_ink=%d\n", rows, ink);
    return 0;
}

int icon(const TestPicture& picture)
{
    std::string out = std::to_string(picture.width) + ", " + std::to_string(picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint32_t argb = uint32_t{picture.alpha(x, y)} << 24 | picture.rgb(x, y);
            out += ", " + std::to_string(argb);
        }
    std::printf("%s\n", out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc == 3 ? argv[1] : "";
    if (argc == 3 ? std::strcmp(mode, "note") != 0 && std::strcmp(mode, "icon") != 0 : argc != 2) {
        std::fprintf(stderr, "usage: window_bars [note | icon] FILE.png\n");
        return 2;
    }
    TestPicture picture;
    std::string why;
    if (!read_png(argv[argc - 1], &picture, &why)) {
        std::fprintf(stderr, "window_bars: %s\n", why.c_str());
        return 1;
    }
    if (std::strcmp(mode, "note") == 0)
        return note(picture);
    if (std::strcmp(mode, "icon") == 0)
        return icon(picture);
    const int palette = picture.palette_entries;
    const int width = picture.width, height = picture.height;
    auto black = [&](int x, int y) { return picture.rgb(x, y) == 0; };
    auto column_black = [&](int x) {
        for (int y = 0; y < height; ++y)
            if (!black(x, y))
                return false;
        return true;
    };
    auto row_black = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (!black(x, y))
                return false;
        return true;
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    while (left < width && column_black(left))
        ++left;
    while (right < width - left && column_black(width - 1 - right))
        ++right;
    while (top < height && row_black(top))
        ++top;
    while (bottom < height - top && row_black(height - 1 - bottom))
        ++bottom;
    std::printf("width=%d height=%d palette=%d left=%d right=%d top=%d bottom=%d\n", width,
                height, palette, left, right, top, bottom);
    return 0;
}
