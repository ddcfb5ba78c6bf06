// bars.cpp -- window_bars: a picture's size, palette and black bars, as shell assignments
//
//   window_bars FILE.png
//       width=W height=H palette=N left=L right=R top=T bottom=B
//   N is the number of palette entries (0 for a picture without a palette); L, R, T and B are
//   how many whole columns at the left and right and whole rows at the top and bottom are
//   pure black: the bars a scaling leaves around the view. A picture that is black all over
//   has left=W and top=H, and right and bottom 0.
#include "tests/common/picture.h"

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_bars FILE.png\n");
        return 2;
    }
    TestPicture picture;
    std::string why;
    if (!read_png(argv[1], &picture, &why)) {
        std::fprintf(stderr, "window_bars: %s\n", why.c_str());
        return 1;
    }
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
