// sdl_screenshot.cpp -- F12's pictures: the view in its palette, or the window as shown, as PNG
//
// The view is written as it is drawn, palette indices with the 256 colours they had at the
// present, so that the file is the game's own picture at its own size. The window is written as
// the window shows it, scaled and with any bars. Files go into the user's Pictures folder or,
// without one, into a folder of the user's data directory (each system's own: sdl_host.h): an
// installed game runs in its data directory, which is not writable.
#include "platform/sdl/sdl_backend.h"

#include "files/files.h"
#include "files/shown.h"
#include "platform/core/picture.h"
#include "platform/core/watch.h"
#include "platform/host.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::string last_failure;

// Makes dir and its parents, as mkdir -p does; false with errno set.
bool make_directories(const std::string& dir)
{
    std::error_code error;
    std::filesystem::create_directories(file_path(dir), error);
    if (!error && std::filesystem::is_directory(file_path(dir), error))
        return true;
    errno = error && error.category() == std::generic_category() ? error.value() : ENOTDIR;
    return false;
}

// Names the failure on standard error and keeps it for the window's note.
void failed(const std::string& text)
{
    last_failure = text;
    std::fprintf(stderr, "skyrake: %s\n", printable(text).c_str());
    ++failed_outputs;
}

// The picture's bytes into a new file in dir named by the local time:
// skyrake-YYYYMMDD-HHMMSS<suffix>.png (the suffix: -tick-T for a recording's view, -window), or with -2, -3, ... before the suffix when that is taken;
// never over a file. They go to a temporary file first, which takes the name only when all of
// it is written. Gives the path, or "" after a line on standard error.
std::string save_new_file(const std::string& dir, const char* suffix,
                          const std::vector<uint8_t>& bytes)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    host_local_time(now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The host's own separator, as in the folder the system named: the note shows the path with
    // one kind of separator, not C:\Users\me\Pictures/skyrake-...
    const std::string base =
        dir + static_cast<char>(std::filesystem::path::preferred_separator) + "skyrake-" + stamp;
    const std::string first = base + suffix + ".png";
    OutputFile out;
    bool named = false;
    std::string path;
    if (output_open(&out, first) && output_write(&out, bytes.data(), bytes.size())) {
        for (int n = 1; n < 1000 && !named; ++n) {
            path = base + (n > 1 ? "-" + std::to_string(n) : "") + suffix + ".png";
            named = output_close_as_new(&out, path);
            if (!named && out.error_number != EEXIST)
                break;
        }
    }
    if (named) {
        last_failure.clear();
        return path;
    }
    failed("cannot write a screenshot into " + dir + ": " + output_error_text(out));
    output_abandon(&out);
    return "";
}

// The picture's bytes into a new file in screenshot_dir(), whose fallback is made when it is
// missing; the path, or "" after naming the failure.
std::string save_screenshot(const char* suffix, const std::vector<uint8_t>& bytes)
{
    std::string dir = screenshot_dir();
    if (dir.empty()) {
        failed("no directory for screenshots: no Pictures directory and no home");
        return "";
    }
    if (dir == screenshot_fallback_dir() && !make_directories(dir)) {
        failed("cannot make " + dir + " for screenshots: " + std::strerror(errno));
        return "";
    }
    return save_new_file(dir, suffix, bytes);
}

// Writes image with its pixels into a new file; gives the path or "".
std::string write_png(png_image& image, const void* pixels, int32_t row_stride,
                      const char* suffix)
{
    png_alloc_size_t size = 0;
    std::vector<uint8_t> bytes;
    bool encoded =
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels, row_stride, nullptr) != 0;
    if (encoded) {
        bytes.resize(size);
        encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, row_stride,
                                            nullptr) != 0;
        bytes.resize(size);
    }
    if (!encoded) {
        failed(std::string("cannot make a screenshot: ") + image.message);
        png_image_free(&image);
        return "";
    }
    png_image_free(&image);
    return save_screenshot(suffix, bytes);
}

} // namespace

std::string screenshot_dir()
{
    std::string dir = pictures_dir();
    return dir.empty() ? screenshot_fallback_dir() : dir;
}

std::string screenshot_failure()
{
    return last_failure;
}

std::string save_view_screenshot(const PresentFrame& frame)
{
    if (frame.indices == nullptr || frame.width <= 0 || frame.height <= 0)
        return "";
    std::vector<uint8_t> bytes;
    if (!core_encode_indexed_png(frame, &bytes)) {
        failed("cannot make a screenshot: out of memory");
        return "";
    }
    // A recording's picture names the tick it is of.
    const int64_t tick = watch_tick();
    const std::string suffix = tick >= 0 ? "-tick-" + std::to_string(tick) : std::string();
    return save_screenshot(suffix.c_str(), bytes);
}

std::string save_window_screenshot(SDL_Surface* surface)
{
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0)
        return "";
    std::vector<uint8_t> rgb(static_cast<size_t>(surface->w) * surface->h * 3);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_RGB24, rgb.data(), surface->w * 3) !=
        0) {
        failed(std::string("cannot read the window for a screenshot: ") + SDL_GetError());
        return "";
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface->w);
    image.height = static_cast<png_uint_32>(surface->h);
    image.format = PNG_FORMAT_RGB;
    return write_png(image, rgb.data(), surface->w * 3, "-window");
}
