// bars.cpp -- window_bars: a picture's size, palette and black bars, as shell assignments
//
//   window_bars FILE.png
//       width=W height=H palette=N left=L right=R top=T bottom=B
//   N is the number of palette entries (0 for a picture without a palette); L, R, T and B are
//   how many whole columns at the left and right and whole rows at the top and bottom are
//   pure black: the bars a scaling leaves around the view. A picture that is black all over
//   has left=W and top=H, and right and bottom 0.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_bars FILE.png\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "window_bars: %s: %s\n", argv[1], image.message);
        return 1;
    }
    int palette = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0
                      ? static_cast<int>(image.colormap_entries)
                      : 0;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "window_bars: %s: %s\n", argv[1], image.message);
        return 1;
    }
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    auto black = [&](int x, int y) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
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
