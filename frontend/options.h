// options.h -- the real game's command line and the window settings it keeps between runs
//
// The original game had neither: it ignored its command line and kept nothing. Both are ours,
// and neither touches the game's course: they only say where the data is, how the window looks
// and whether the game is recorded or played back.
#pragma once

#include "platform/backend.h"

#include <cstddef>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The scaling modes' names, as the command line and the settings file write them

// "stretch", "aspect", "integer", "sharp".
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
    std::string trace_path;            // --trace FILE: the game's course, as skyrake-run traces
    std::string play_path;             // --play FILE or --watch FILE
    bool watch = false;                // --watch: in the viewer, driven from outside (the page)
    int64_t at = -1;                   // --at T: the tick a recording opens at, paused; -1 none
};

// The largest window side an option or the settings file may ask for.
constexpr int32_t MAX_WINDOW_SIDE = 16384;

// Reads argv[1 .. argc-1]. Options take their value as the next word or after '='; a later
// option overrides an earlier one of its kind. False with a one-line reason in *error for an
// unknown option, a missing or bad value, a stray word, --record with --play, or --at
// without a recording to play.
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
// Plain text, one key=value a line; blank lines and lines starting with '#' or ';' are comments:
//   width=640           the window's size when not fullscreen, 1 to MAX_WINDOW_SIDE
//   height=400
//   fullscreen=0        1 for borderless desktop fullscreen (also true/false, yes/no, on/off)
//   scale=stretch       stretch, aspect, integer or sharp
//   pause_unfocused=0   1: the game pauses (the menu opens) when the window loses the focus
//   [keys]              the game keys from here on, each a list of key names separated by
//   up=Up, W            commas (GAME_KEY_WORDS, DEFAULT_KEY_NAMES in platform/backend.h), a
//   fire=",", Space     name that holds a comma in double quotes (key_list_names, pc_keys.h)
//   key.fire=Space      the same, above any section
//   [pad]               the pad's buttons from here on, lists of their names the same way:
//   fire=A, RT          the buttons that fire
//   menu=Start          the buttons that open and close the menu
// What a player plainly means is read as meant: spaces and tabs around a line, its key, its '='
// and its value; section and key names in any case; CRLF line ends; a UTF-8 byte-order mark.
// When a key is given twice, the later line counts. A key left out keeps its default. A
// comment is a line of its own: a '#' or ';' after a line's start is part of its value (SDL
// names a key "Keypad #"), so `fire=Space # mine` names the key "Space # mine".
//
// The file is the player's: the game changes only the lines it owns, in place, and keeps every
// other line (comments, keys and sections it does not know, the player's order and spelling)
// byte for byte. An unknown key or section is named in a warning and kept. A file that does
// not read as settings (a line that is no comment, section or key=value, a bad value for one of
// the keys above, a zero byte, more than MAX_CONF_BYTES, not a regular file) is passed over
// whole: the game plays with its defaults, says so once, and never writes over it. So is a
// file none of whose lines is the game's (a window's key, a game key, [keys]) while some are
// another program's (a dotfile linked in by mistake: `export PATH=...`); one that is empty or
// only comments is the game's to write. Whether the key names are keys' names is the back
// end's to say; a bad one is passed over on its own.

// The section of the game's keys.
constexpr const char* KEYS_SECTION = "keys";
// The section of the pad's buttons: fire= and menu=, each a list of button names (A, B, X, Y,
// Back, Guide, Start, LB, RB, LT, RT, LS, RS; PAD_ROLE_WORDS, DEFAULT_PAD_NAMES in
// platform/backend.h).
constexpr const char* PAD_SECTION = "pad";

// The largest settings file read: a hundred times what the game writes with every key bound,
// room for any hand-kept file of comments. A larger one is no settings file (a log linked in
// by mistake, say): it is said, passed over and kept, never cut or written over.
constexpr size_t MAX_CONF_BYTES = 65536;

// The settings file's path: window.conf in the system's own folder for the program's settings
// when it has one (backend_settings_dir: %APPDATA%\SkyRake on Windows), else
// $XDG_CONFIG_HOME/skyrake/window.conf, or ~/.config/skyrake/... when XDG_CONFIG_HOME is unset
// or not absolute; empty when there is no home either.
std::string window_conf_path();

// Reads the settings from text over *look (and the key lists over *keys, when given); false
// with a one-line reason "line N: ..." (and both unchanged) when the text does not read as
// settings. Each line passed over (an unknown key or section) is named in *passed_over.
bool parse_window_conf(const std::string& text, WindowLook* look, std::string* error,
                       KeyBindings* keys = nullptr,
                       std::vector<std::string>* passed_over = nullptr);
// The text of a new settings file that parse_window_conf reads back as look and keys: the
// window's lines, then [keys] with the defaults as comments and the keys given.
std::string format_window_conf(const WindowLook& look, const KeyBindings& keys = KeyBindings{});

// One line of a section for set_conf_lines to set.
struct ConfSetting {
    std::string key;             // its name in the section ("width", "fire"), in any case
    std::string value;           // its value: one line, no leading or trailing blanks
    bool drop = false;           // instead, every line of the key becomes a comment ("# ...")
};

// The settings text with these lines of a section set, everything else kept byte for byte.
// section is "" for the lines above any section, KEYS_SECTION for the game's keys (where a
// key.NAME line above the sections counts as a line of NAME). The line that counts for each key (its
// last) takes the new value in place, keeping the player's spelling and spacing; a key without
// a line gets one after the last line of the section, which is added at the text's end when
// missing. A value that is already there changes nothing. False with a reason (and *result
// untouched) when the text does not read as settings, a value is no single line, or the result
// would not read back as set.
bool set_conf_lines(const std::string& text, const std::string& section,
                    const std::vector<ConfSetting>& settings, std::string* result,
                    std::string* error);
// The window's lines for look: those of width, height, fullscreen and scale whose meaning in
// text differs from look (all four when text has none); none for a look without a size.
std::vector<ConfSetting> look_settings(const std::string& text, const WindowLook& look);
// The [keys] lines for keys: each game key given is set, every other dropped, so that its
// default stands; with only, just the game keys k with only[k].
std::vector<ConfSetting> key_settings(const KeyBindings& keys, const bool* only = nullptr);
// The [pad] lines for keys' pad buttons, the same way.
std::vector<ConfSetting> pad_settings(const KeyBindings& keys, const bool* only = nullptr);

// The game keys as a back end that keeps them itself holds them (the page, in its storage):
// [keys] and the line of each key given, then [pad] and the line of each pad role given, as
// the settings file has them; and read back.
std::string format_keys_text(const KeyBindings& keys);
bool parse_keys_text(const std::string& text, KeyBindings* keys);

// What load_window_conf made of the file.
struct ConfLoad {
    bool passed_over = false;    // it is there but did not read as settings: defaults stand,
                                 // the warning is said, and the file is never written over
    std::string note;            // then, the line for the window to show about it
    bool fullscreen_said = false; // it has a fullscreen line that counts
    bool scale_said = false;      // it has a scale line that counts
};

// Reads the file over *look and *keys. A missing file changes nothing, silently; one that does
// not read as settings changes nothing and is named in one warning on standard error. Each line
// passed over is named in a warning of its own.
ConfLoad load_window_conf(const std::string& path, WindowLook* look, KeyBindings* keys = nullptr);
// Sets these lines of a section in the file at path: the file is read again now, so that what
// was edited in it meanwhile stands, and only these lines change (set_conf_lines). A file not
// there is made (its directory too), headed as format_window_conf's; a file unchanged is not
// written; a changed one is written whole through a temporary file and keeps its mode, and a
// symbolic link is written through to its target. A file that does not read as settings, a
// link to no file and a read-only file are left as they are and named in a warning on standard
// error (a file that did not read as settings not again when said_already: load_window_conf
// said it). True when the file holds the lines.
bool save_window_conf_lines(const std::string& path, const std::string& section,
                            const std::vector<ConfSetting>& settings, bool said_already = false);
// What the menu saves at each change of the keys: the lines of the game keys it changed
// (changed[k]) and no other, so that a line the player edited meanwhile stands. True when the
// file holds them (or nothing changed).
bool save_menu_key_lines(const std::string& path, const KeyBindings& keys,
                         const bool (&changed)[GAME_KEY_COUNT], bool said_already = false);
// The same for the pad's buttons: the [pad] lines of the roles changed.
bool save_menu_pad_lines(const std::string& path, const KeyBindings& keys,
                         const bool (&changed)[PAD_ROLE_COUNT], bool said_already = false);
// save_window_conf_lines with the window's lines for look (look_settings, against the file as
// it is now): what the game writes at its end. False for a look without a size.
bool save_window_conf(const std::string& path, const WindowLook& look, bool said_already = false);
