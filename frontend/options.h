// options.h -- the real game's command line and the window settings it keeps between runs
//
// The original game had neither: it ignored its command line and kept nothing. Both are ours,
// and neither touches the game's course: they only say where the data is, how the window looks
// and whether the game is recorded or played back.
#pragma once

#include "platform/backend.h"

#include <string>

// ---------------------------------------------------------------------------------------------
// The scaling modes' names, as the command line and the settings file write them

// "stretch", "aspect", "integer".
const char* scale_mode_name(ScaleMode mode);
// The mode of that name; false for any other text.
bool scale_mode_from_name(const std::string& name, ScaleMode* mode);

// ---------------------------------------------------------------------------------------------
// The command line

struct GameOptions {
    bool help = false;
    bool version = false;
    std::string data_dir;              // the last --data; empty when none was given
    bool size_given = false;           // --window WxH
    int32_t width = 0, height = 0;
    bool fullscreen_given = false;     // --fullscreen or --windowed, whichever came last
    bool fullscreen = false;
    bool scale_given = false;          // --scale
    ScaleMode scale = ScaleMode::stretch;
    std::string record_path;           // --record FILE
    std::string play_path;             // --play FILE or --watch FILE
    bool watch = false;                // --watch: in the viewer, driven by its player
};

// The largest window side an option or the settings file may ask for.
constexpr int32_t MAX_WINDOW_SIDE = 16384;

// Reads argv[1 .. argc-1]. Options take their value as the next word or after '='; a later
// option overrides an earlier one of its kind. False with a one-line reason in *error for an
// unknown option, a missing or bad value, a stray word, or --record with --play.
bool parse_command_line(int argc, const char* const* argv, GameOptions* options,
                        std::string* error);
// The text of --help, ending in a newline.
const char* usage_text();

// "640x400" as width and height, each 1 to MAX_WINDOW_SIDE; false for anything else.
bool parse_window_size(const std::string& text, int32_t* width, int32_t* height);

// The settings as the options leave them: each option given replaces the setting it names.
WindowLook apply_options(WindowLook look, const GameOptions& options);

// ---------------------------------------------------------------------------------------------
// window.conf: the window as it was when the game last ended, and the player's keys
//
// Plain text, one key=value a line; blank lines and lines starting with '#' are passed over:
//   width=640           the window's size when not fullscreen, 1 to MAX_WINDOW_SIDE
//   height=400
//   fullscreen=0        1 for borderless desktop fullscreen
//   scale=stretch       stretch, aspect or integer
//   [keys]              the game keys from here on, each a list of key names separated by
//   up=Up, W            commas (GAME_KEY_WORDS, DEFAULT_KEY_NAMES in platform/backend.h)
//   key.fire=Space      the same, anywhere in the file
// A key left out keeps its default. The game never writes a key list the player did not give:
// the defaults stand in the file as comments. Whether the names are keys' names is the back
// end's to say; a bad one is passed over on its own, the file stays good.

// The settings file's path: window.conf in the system's own folder for the program's settings
// when it has one (backend_settings_dir: %APPDATA%\SkyRake on Windows), else
// $XDG_CONFIG_HOME/skyrake/window.conf, or ~/.config/skyrake/... when XDG_CONFIG_HOME is unset
// or not absolute; empty when there is no home either.
std::string window_conf_path();

// Reads the settings from text over *look (and the key lists over *keys, when given); false
// with a one-line reason (and both unchanged) when the text is damaged in any way.
bool parse_window_conf(const std::string& text, WindowLook* look, std::string* error,
                       KeyBindings* keys = nullptr);
// The text that parse_window_conf reads back as look and keys.
std::string format_window_conf(const WindowLook& look, const KeyBindings& keys = KeyBindings{});

// Reads the file over *look and *keys. A missing file changes nothing, silently; a damaged or
// unreadable one changes nothing and is named in a warning on standard error.
void load_window_conf(const std::string& path, WindowLook* look, KeyBindings* keys = nullptr);
// Writes look and keys to the file, making its directory if needed, through a temporary file
// so that a crash never leaves half a file; a failure is a warning on standard error.
bool save_window_conf(const std::string& path, const WindowLook& look,
                      const KeyBindings& keys = KeyBindings{});
