// sdl_host.h -- what the SDL back end does its own way on each system
//
// sdl_host_unix.cpp (X11, Wayland and the console of a Unix desktop) and
// windows/sdl_host_windows.cpp implement these; the back end's CMakeLists builds the one of the
// system it builds for. This header names nothing of the game's seam (platform.h), so that a
// system's own headers can sit beside it.
#pragma once

#include <SDL_video.h>

#include <string>

// Tells SDL, before it starts, what it must know on this system: the video drivers the game
// may use (real displays only: where none can be opened SDL would fall back to its off-screen
// driver and the game would run unseen; SDL_VIDEODRIVER in the environment still wins), the
// name the desktop knows the program by (its desktop entry's name on Unix), and where the
// window's icon comes from.
void host_prepare_sdl(const char* app_id, const char* app_name);

// True where the window takes its icons from the program's file itself (Windows: its icon
// resource, drawn at every size the system asks for); the front end's PNG is then not set.
bool host_window_icon_from_program();

// The user's Pictures folder when there is one (a directory that exists), else "".
std::string pictures_dir();
// Where screenshots go without a Pictures folder: a folder of the user's data directory, made
// when a screenshot is taken; "" when the user has none.
std::string screenshot_fallback_dir();

// The folder this system keeps a user's settings for the program in, ending in a separator,
// made when missing; "" where the program's own rule holds (the XDG directories on Unix).
std::string host_settings_dir(const char* app_name);

// Shows text in the system's own message box, over owner when there is one (an error box or
// a plain one), and returns once it is closed; false when no box could be shown.
bool host_message_box(const char* text, const char* caption, bool error, SDL_Window* owner);

// From now on a connection to the display that breaks (the X server gone) calls lost, which
// does not return; elsewhere (Windows) nothing. Xlib's own answer is a line of its own and the
// end of the process.
void host_watch_display(void (*lost)());
