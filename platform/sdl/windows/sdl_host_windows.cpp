// sdl_host_windows.cpp -- the SDL back end on Windows: its video driver and icon, the user's
// folders, the system's message box and the console the program was started from
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/windows/resources.h"

#include "files/files.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The program's own text (UTF-8) as the system's wide text.
std::wstring widen(const char* text)
{
    int chars = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (chars <= 1)
        return L"";
    std::wstring wide(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), chars);
    wide.resize(static_cast<size_t>(chars) - 1);
    return wide;
}

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points stream (descriptor fd, standard handle which) at the console.
void to_console(std::FILE* stream, int fd, DWORD which)
{
    if (std::freopen("CONOUT$", "w", stream) == nullptr) {
        // Some C libraries (Wine's) will not reopen a stream that started without a file; the
        // stream then gets the console's descriptor itself.
        HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     0, nullptr);
        if (console == INVALID_HANDLE_VALUE)
            return;
        int copy = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
        if (copy < 0) {
            CloseHandle(console);
            return;
        }
        _dup2(copy, fd);
        _close(copy);
        stream->_file = fd;
    }
    SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
    std::setvbuf(stream, nullptr, _IONBF, 0);
}

// The game is a program of the window subsystem: started from a console it gets no standard
// streams of its own (started from Explorer there is none to get), so --help, --version and
// the command line's complaints would go nowhere. Before main runs, the streams that were not
// handed over (redirected to a file or a pipe) go to the console of the program that started
// the game, when it has one (some systems attach a window program to it by themselves).
struct StarterConsole {
    StarterConsole()
    {
        bool out = usable(GetStdHandle(STD_OUTPUT_HANDLE));
        bool err = usable(GetStdHandle(STD_ERROR_HANDLE));
        if (out && err)
            return;
        AttachConsole(ATTACH_PARENT_PROCESS);
        HANDLE probe = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            return;                      // no console at all
        CloseHandle(probe);
        if (!out)
            to_console(stdout, 1, STD_OUTPUT_HANDLE);
        if (!err)
            to_console(stderr, 2, STD_ERROR_HANDLE);
    }
};
StarterConsole starter_console;

} // namespace

void host_prepare_sdl(const char*, const char*)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "windows");
    // The window class's icons, large and small, are the program's own resource.
    const std::string icon = std::to_string(SKYRAKE_ICON_RESOURCE);
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, icon.c_str());
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON_SMALL, icon.c_str());
}

bool host_window_icon_from_program()
{
    return true;
}

std::string pictures_dir()
{
    PWSTR path = nullptr;
    std::string dir;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path)))
        dir = file_name(std::filesystem::path(path));
    CoTaskMemFree(path);
    std::error_code error;
    return !dir.empty() && std::filesystem::is_directory(file_path(dir), error) ? dir : "";
}

std::string host_settings_dir(const char* app_name)
{
    // The roaming application data folder: %APPDATA%\<app_name>\, made when missing. SDL
    // gives it as UTF-8, as the program's names are.
    char* path = SDL_GetPrefPath("", app_name);
    if (path == nullptr)
        return "";
    std::string dir = path;
    SDL_free(path);
    return dir;
}

std::string screenshot_fallback_dir()
{
    std::string dir = host_settings_dir("SkyRake");
    return dir.empty() ? "" : dir + "screenshots";
}

bool host_message_box(const char* text, const char* caption, bool error, SDL_Window* owner)
{
    HWND window = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (owner != nullptr && SDL_GetWindowWMInfo(owner, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_WINDOWS)
        window = info.info.win.window;
    UINT type = MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION) | MB_SETFOREGROUND;
    return MessageBoxW(window, widen(text).c_str(), widen(caption).c_str(), type) != 0;
}

void host_watch_display(void (*)())
{
    // The desktop does not go away under a Windows program.
}
