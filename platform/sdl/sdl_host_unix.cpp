// sdl_host_unix.cpp -- the SDL back end on a Unix desktop: X11 or Wayland, the XDG directories
#include "platform/sdl/sdl_host.h"

#include "files/files.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

namespace {

// The desktop's user-dirs.dirs is a few lines; a file larger than this is none of its kind.
constexpr size_t MAX_USER_DIRS_BYTES = 65536;

bool is_directory(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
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
    // Without waiting, a regular file only, and no more than such a file holds: anything else
    // in its place is passed over.
    std::string text;
    if (read_input_text((config + "/user-dirs.dirs").c_str(), MAX_USER_DIRS_BYTES, &text).fault !=
        ReadFault::none)
        return "";
    std::istringstream in(text);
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

} // namespace

void host_prepare_sdl(const char* app_id, const char*)
{
    const char* drivers = video_driver_choice(set("DISPLAY"), set("WAYLAND_DISPLAY"));
    if (drivers != nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
    // The window's class on X11 and its app id on Wayland: the name of the desktop file, so
    // that desktops match the window with the game's entry and icon. SDL 2.26 reads both from
    // the environment when it makes the window.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", app_id, 1);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", app_id, 1);
}

// $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of the user-dirs.dirs file in the XDG config
// directory, else ~/Pictures; the first of them that is a directory.
std::string pictures_dir()
{
    std::string home = env("HOME");
    for (const std::string& dir : {env("XDG_PICTURES_DIR"), pictures_from_user_dirs(home),
                                   home.empty() ? std::string() : home + "/Pictures"})
        if (is_directory(dir))
            return dir;
    return "";
}

// $XDG_DATA_HOME/skyrake/screenshots, or ~/.local/share/skyrake/screenshots when XDG_DATA_HOME
// is unset or not absolute.
std::string screenshot_fallback_dir()
{
    std::string data = env("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/') {
        std::string home = env("HOME");
        if (home.empty() || home[0] != '/')
            return "";
        data = home + "/.local/share";
    }
    return data + "/skyrake/screenshots";
}

bool host_window_icon_from_program()
{
    return false;
}

std::string host_settings_dir(const char*)
{
    return "";
}

bool host_message_box(const char* text, const char* caption, bool error, SDL_Window* owner)
{
    Uint32 kind = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(kind, caption, text, owner) == 0;
}

namespace {

void (*display_lost)() = nullptr;

int x_connection_broken(void*)
{
    display_lost();
    return 0;                            // not reached: lost ends the process
}

} // namespace

void host_watch_display(void (*lost)())
{
    // SDL loads Xlib itself, at run time, for an X11 window: its handler for a broken
    // connection is set in that same library, without linking the game to it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (lost == nullptr || driver == nullptr || std::string(driver) != "x11")
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    auto set_handler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set_handler != nullptr) {
        display_lost = lost;
        set_handler(x_connection_broken);
    }
    dlclose(xlib);
}
