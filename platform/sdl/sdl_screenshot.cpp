// sdl_screenshot.cpp -- F12's pictures: the view in its palette, or the window as shown, as PNG
//
// The view is written as it is drawn, palette indices with the 256 colours they had at the
// present, so that the file is the game's own picture at its own size. The window is written as
// the window shows it, scaled and with any bars. Files go into the Pictures directory of the
// desktop (the one xdg-user-dir PICTURES names) or, without one, where the game was started.
#include "platform/sdl/sdl_backend.h"

#include "platform/core/picture.h"

#include <SDL.h>
#include <png.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string fallback_dir = ".";

bool is_directory(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// XDG_PICTURES_DIR from user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/Pictures" or with an
// absolute path. "" when the file or the line is missing, or names the home itself (which
// the file uses for "no such directory").
std::string pictures_from_user_dirs(const std::string& home)
{
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = home.empty() ? "" : home + "/.config";
    if (config.empty())
        return "";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    std::string found;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) {
            if (home.empty())
                continue;
            value = home + value.substr(5);
        }
        if (value.empty() || value[0] != '/')
            continue;
        found = value;                   // the last such line counts, as for the shell
    }
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    if (found == home)
        return "";
    return found;
}

// A new file in dir named by the local time: skyrake-YYYYMMDD-HHMMSS<suffix>.png, or with -2,
// -3, ... before the suffix when that is taken. Gives the open file and its path.
std::FILE* create_new_file(const std::string& dir, const char* suffix, std::string* path)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 1000; ++n) {
        std::string name = "skyrake-" + std::string(stamp) +
                           (n > 1 ? "-" + std::to_string(n) : "") + suffix + ".png";
        *path = dir + "/" + name;
        int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::FILE* file = fdopen(fd, "wb");
            if (file == nullptr)
                close(fd);
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    std::fprintf(stderr, "skyrake: cannot write a screenshot into %s: %s\n", dir.c_str(),
                 std::strerror(errno));
    return nullptr;
}

// Closes a new picture's file; gives its path, or "" (and no file) when it was not written
// whole. why says what went wrong with the writing, when it knows.
std::string finish_file(std::FILE* file, const std::string& path, bool written, const char* why)
{
    if (std::fclose(file) != 0 && written) {
        written = false;
        why = std::strerror(errno);
    }
    if (!written) {
        std::fprintf(stderr, "skyrake: cannot write the screenshot %s: %s\n", path.c_str(),
                     why != nullptr ? why : "write error");
        std::remove(path.c_str());
        return "";
    }
    return path;
}

// Writes image with its pixels into a new file; gives the path or "".
std::string write_png(png_image& image, const void* pixels, int32_t row_stride,
                      const char* suffix)
{
    std::string path;
    std::FILE* file = create_new_file(screenshot_dir(), suffix, &path);
    if (file == nullptr)
        return "";
    bool written = png_image_write_to_stdio(&image, file, 0, pixels, row_stride, nullptr) != 0;
    std::string why = written ? "" : image.message;
    png_image_free(&image);
    return finish_file(file, path, written, why.c_str());
}

} // namespace

std::string pictures_dir()
{
    std::string home = env("HOME");
    for (const std::string& dir : {env("XDG_PICTURES_DIR"), pictures_from_user_dirs(home),
                                   home.empty() ? std::string() : home + "/Pictures"})
        if (is_directory(dir))
            return dir;
    return "";
}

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
    std::string path;
    std::FILE* file = create_new_file(screenshot_dir(), "", &path);
    if (file == nullptr)
        return "";
    const char* why = nullptr;
    bool written = core_write_indexed_png(file, frame, &why);
    return finish_file(file, path, written, why);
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
    return write_png(image, rgb.data(), surface->w * 3, "-window");
}
