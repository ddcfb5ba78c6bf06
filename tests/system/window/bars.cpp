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
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool read(const char* path, png_uint_32 format, png_image* image, std::vector<uint8_t>* bytes)
{
    *image = png_image{};
    image->version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(image, path)) {
        std::fprintf(stderr, "window_bars: %s: %s\n", path, image->message);
        return false;
    }
    image->format = format;
    bytes->resize(PNG_IMAGE_SIZE(*image));
    if (!png_image_finish_read(image, nullptr, bytes->data(), 0, nullptr)) {
        std::fprintf(stderr, "window_bars: %s: %s\n", path, image->message);
        return false;
    }
    return true;
}

int note(const char* path)
{
    png_image image;
    std::vector<uint8_t> rgb;
    if (!read(path, PNG_FORMAT_RGB, &image, &rgb))
        return 1;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; };
    auto white = [&](int x, int y) {
        const uint8_t* p = at(x, y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    auto dark = [&](int x, int y) {
        const uint8_t* p = at(x, y);
        return p[0] <= 85 && p[1] <= 85 && p[2] <= 85;
    };
    int rows = 0, ink = 0;
    for (int y = height - 1; y >= 0 && width >= 8; --y) {
        bool band = true;
        for (int x = 0; x < 8 && band; ++x)
            band = dark(x, y) || white(x, y);
        if (!band)
            break;
        ++rows;
        for (int x = 0; x < width / 2; ++x)
            ink += white(x, y) ? 1 : 0;
    }
    std::printf("note_rows=%d note_ink=%d\n", rows, ink);
    return 0;
}

int icon(const char* path)
{
    png_image image;
    std::vector<uint8_t> rgba;
    if (!read(path, PNG_FORMAT_RGBA, &image, &rgba))
        return 1;
    std::string out = std::to_string(image.width) + ", " + std::to_string(image.height);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        uint32_t argb = uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 |
                        uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
        out += ", " + std::to_string(argb);
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "note") == 0)
        return note(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "icon") == 0)
        return icon(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_bars [note | icon] FILE.png\n");
        return 2;
    }
    png_image probe{};
    probe.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&probe, argv[1])) {
        std::fprintf(stderr, "window_bars: %s: %s\n", argv[1], probe.message);
        return 1;
    }
    int palette = (probe.format & PNG_FORMAT_FLAG_COLORMAP) != 0
                      ? static_cast<int>(probe.colormap_entries)
                      : 0;
    png_image_free(&probe);
    png_image image;
    std::vector<uint8_t> rgb;
    if (!read(argv[1], PNG_FORMAT_RGB, &image, &rgb))
        return 1;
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
