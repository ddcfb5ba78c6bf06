// sdl_screenshot.cpp -- F12's pictures: the view in its palette, or the window as shown, as PNG
//
// The view is written as it is drawn, palette indices with the 256 colours they had at the
// present, so that the file is the game's own picture at its own size. The window is written as
// the window shows it, scaled and with any bars. Files go into the user's Pictures folder
// (pictures_dir, the system's own: sdl_host.h) or, without one, where the game was started.
#include "platform/host.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::string fallback_dir = ".";

// A new file in dir named by the local time: skyrake-YYYYMMDD-HHMMSS<suffix>.png, or with -2,
// -3, ... before the suffix when that is taken. Gives the open file and its path.
std::FILE* create_new_file(const std::string& dir, const char* suffix, std::string* path)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    host_local_time(now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 1000; ++n) {
        std::string name = "skyrake-" + std::string(stamp) +
                           (n > 1 ? "-" + std::to_string(n) : "") + suffix + ".png";
        *path = dir + "/" + name;
        std::FILE* file = host_create_new_file(*path);
        if (file != nullptr)
            return file;
        if (errno != EEXIST)
            break;
    }
    std::fprintf(stderr, "skyrake: cannot write a screenshot into %s: %s\n", dir.c_str(),
                 std::strerror(errno));
    return nullptr;
}

// Writes image with its pixels (and colour map) into a new file; gives the path or "".
std::string write_png(png_image& image, const void* pixels, int32_t row_stride,
                      const void* colour_map, const char* suffix)
{
    std::string path;
    std::FILE* file = create_new_file(screenshot_dir(), suffix, &path);
    if (file == nullptr)
        return "";
    bool written = png_image_write_to_stdio(&image, file, 0, pixels, row_stride, colour_map) != 0;
    const char* why = written ? nullptr : image.message;
    png_image_free(&image);
    if (std::fclose(file) != 0 && written) {
        written = false;
        why = std::strerror(errno);
    }
    if (!written) {
        std::fprintf(stderr, "skyrake: cannot write the screenshot %s: %s\n", path.c_str(), why);
        std::remove(path.c_str());
        return "";
    }
    return path;
}

} // namespace

void set_screenshot_fallback_dir(const std::string& dir)
{
    fallback_dir = dir.empty() ? "." : dir;
}

std::string screenshot_dir()
{
    std::string dir = pictures_dir();
    return dir.empty() ? fallback_dir : dir;
}

std::string save_view_screenshot(const PresentFrame& frame)
{
    if (frame.indices == nullptr || frame.width <= 0 || frame.height <= 0)
        return "";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    uint8_t colour_map[256 * 3];
    for (int i = 0; i < 256; ++i) {
        colour_map[i * 3] = frame.colours[i].red;
        colour_map[i * 3 + 1] = frame.colours[i].green;
        colour_map[i * 3 + 2] = frame.colours[i].blue;
    }
    return write_png(image, frame.indices, frame.stride, colour_map, "");
}

std::string save_window_screenshot(SDL_Surface* surface)
{
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0)
        return "";
    std::vector<uint8_t> rgb(static_cast<size_t>(surface->w) * surface->h * 3);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_RGB24, rgb.data(), surface->w * 3) !=
        0) {
        std::fprintf(stderr, "skyrake: cannot read the window for a screenshot: %s\n",
                     SDL_GetError());
        return "";
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface->w);
    image.height = static_cast<png_uint_32>(surface->h);
    image.format = PNG_FORMAT_RGB;
    return write_png(image, rgb.data(), surface->w * 3, nullptr, "-window");
}
