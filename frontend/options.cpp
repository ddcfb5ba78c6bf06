// options.cpp -- the real game's command line and its window.conf
#include "frontend/options.h"

#include "files/files.h"
#include "files/shown.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

namespace {

// Digits only, 1 to MAX_WINDOW_SIDE.
bool parse_side(const std::string& text, int32_t* side)
{
    if (text.empty() || text.size() > 5)
        return false;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > MAX_WINDOW_SIDE)
        return false;
    *side = value;
    return true;
}

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Makes dir and its parents, as mkdir -p does; false with *error_number set.
bool make_directories(const std::string& dir, int* error_number)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        *error_number = error.value();
    return !error;
}

// Files larger than this are no settings file of ours.
constexpr size_t MAX_CONF_BYTES = 4096;

// A word of the command line or the settings file as a message shows it.
std::string shown(const std::string& word)
{
    return shown_text(word, 40);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The scaling modes' names

const char* scale_mode_name(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::aspect:
        return "aspect";
    case ScaleMode::integer:
        return "integer";
    case ScaleMode::stretch:
        break;
    }
    return "stretch";
}

bool scale_mode_from_name(const std::string& name, ScaleMode* mode)
{
    for (ScaleMode m : {ScaleMode::stretch, ScaleMode::aspect, ScaleMode::integer})
        if (name == scale_mode_name(m)) {
            *mode = m;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The command line

bool parse_window_size(const std::string& text, int32_t* width, int32_t* height)
{
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    int32_t w = 0, h = 0;
    if (!parse_side(text.substr(0, x), &w) || !parse_side(text.substr(x + 1), &h))
        return false;
    *width = w;
    *height = h;
    return true;
}

bool parse_command_line(int argc, const char* const* argv, GameOptions* options,
                        std::string* error)
{
    GameOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        std::string name = word, value;
        bool has_value = false;
        size_t equals = word.find('=');
        if (word.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
            has_value = true;
        }
        auto take_value = [&]() {
            if (has_value)
                return true;
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        auto no_value = [&]() {
            if (has_value)
                *error = name + " takes no value";   // one of our own names
            return !has_value;
        };

        if (name == "--help" || name == "-h") {
            if (!no_value())
                return false;
            o.help = true;
        } else if (name == "--version") {
            if (!no_value())
                return false;
            o.version = true;
        } else if (name == "--fullscreen" || name == "--windowed") {
            if (!no_value())
                return false;
            o.fullscreen_given = true;
            o.fullscreen = name == "--fullscreen";
        } else if (name == "--data") {
            if (!take_value() || value.empty()) {
                *error = "--data needs a directory";
                return false;
            }
            o.data_dir = value;            // the launcher's own comes first; the player's wins
        } else if (name == "--window") {
            if (!take_value()) {
                *error = "--window needs a size, such as 640x400";
                return false;
            }
            if (!parse_window_size(value, &o.width, &o.height)) {
                *error = "--window: " + shown(value) + " is not a size WxH from 1x1 to " +
                         std::to_string(MAX_WINDOW_SIDE) + "x" + std::to_string(MAX_WINDOW_SIDE);
                return false;
            }
            o.size_given = true;
        } else if (name == "--scale") {
            if (!take_value() || !scale_mode_from_name(value, &o.scale)) {
                *error = "--scale needs stretch, aspect or integer";
                return false;
            }
            o.scale_given = true;
        } else if (name == "--record" || name == "--play" || name == "--watch") {
            if (!take_value() || value.empty()) {
                *error = name + " needs a file";
                return false;
            }
            (name == "--record" ? o.record_path : o.play_path) = value;
            if (name != "--record")
                o.watch = name == "--watch";
        } else if (word.size() > 1 && word[0] == '-') {
            *error = "unknown option " + shown(name);
            return false;
        } else {
            *error = "unexpected argument " + shown(word);
            return false;
        }
    }
    if (!o.record_path.empty() && !o.play_path.empty() && !o.help && !o.version) {
        *error = o.watch ? "--record and --watch cannot go together"
                         : "--record and --play cannot go together";
        return false;
    }
    *options = o;
    return true;
}

const char* usage_text()
{
    static const std::string text = [] {
        std::string t =
            "usage: skyrake [--data DIR] [--window WxH] [--fullscreen | --windowed]\n"
            "               [--scale stretch|aspect|integer]\n"
            "               [--record FILE | --play FILE | --watch FILE]\n"
            "\n"
            "SkyRake, a side-scrolling shooter. The arrow keys or W A S D, or a gamepad's\n"
            "d-pad and left stick, steer; either Ctrl or Space, or the gamepad's south button\n"
            "or right trigger, fires. Left alone, the ship flies itself; any key takes it\n"
            "back. Close the window to end.\n"
            "\n"
            "  --data DIR       read SR.LEV, SR.BMP, SR.PCX and SR1.PCX from DIR (the last\n"
            "                   --data counts); without it, from the current directory\n"
            "  --window WxH     open the window with a client area of W x H pixels (392x223\n"
            "                   is the original's window); without it and without a\n"
            "                   remembered size, the largest whole multiple of 320 x 200\n"
            "                   within two thirds of the desktop, centred\n"
            "  --fullscreen     start in borderless desktop fullscreen\n"
            "  --windowed       start in a window\n"
            "  --scale MODE     stretch: the view over the whole window (the default);\n"
            "                   aspect: 4:3 with black bars; integer: whole multiples only\n"
            "  --record FILE    record the game's keys into FILE\n"
            "  --play FILE      play a recorded game back in the window\n"
            "  --watch FILE     play it in the viewer that can pause, step and seek (the web\n"
            "                   page's drives it; without a driver it plays to its end)\n"
            "  --help           this text\n"
            "  --version        the version\n"
            "\n"
            "Window keys: F11 or Alt+Enter switches fullscreen, F10 switches the scaling,\n"
            "F12 saves the view as a PNG (320 x 200 in the game's palette), Shift+F12 the\n"
            "window as shown, into the Pictures directory, else into\n"
            "$XDG_DATA_HOME/skyrake/screenshots (~/.local/share/skyrake/screenshots); the\n"
            "window and standard output say where. They act at once, and count as keys to\n"
            "the game, as every key does.\n"
            "\n"
            "The window's size, fullscreen and scaling are kept in\n"
            "$XDG_CONFIG_HOME/skyrake/window.conf (~/.config/skyrake/window.conf); options\n"
            "win over it. Its [keys] section names the keys of the game's five, as lists of\n"
            "SDL's key names separated by commas; the defaults are\n";
        for (int k = 0; k < GAME_KEY_COUNT; ++k)
            t += "  " + std::string(GAME_KEY_WORDS[k]) + "=" + DEFAULT_KEY_NAMES[k] + "\n";
        t += "\n"
             "Exit status: 0 when the window is closed; 1 when no display can be opened or\n"
             "the game ends with a fatal error (a missing or damaged data file, say); 2 for a\n"
             "bad command line (an output that is one of the game's files among them); 3 when\n"
             "the game closed but its recording or a screenshot could not be written whole.\n";
        return t;
    }();
    return text.c_str();
}

WindowLook apply_options(WindowLook look, const GameOptions& options)
{
    if (options.size_given) {
        look.width = options.width;
        look.height = options.height;
    }
    if (options.fullscreen_given)
        look.fullscreen = options.fullscreen;
    if (options.scale_given)
        look.scale = options.scale;
    return look;
}

// ---------------------------------------------------------------------------------------------
// window.conf

std::string window_conf_path()
{
    // A system with a place of its own for a user's settings (the application data folder on
    // Windows) keeps them there.
    std::string own = backend_settings_dir("SkyRake");
    if (!own.empty())
        return own + "window.conf";
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        std::string home = env("HOME");
        if (home.empty())
            return "";
        config = home + "/.config";
    }
    return config + "/skyrake/window.conf";
}

bool parse_window_conf(const std::string& text, WindowLook* look, std::string* error,
                       KeyBindings* keys)
{
    WindowLook read = *look;
    KeyBindings read_keys = keys != nullptr ? *keys : KeyBindings{};
    int number = 0;
    bool in_keys = false;                // after a [keys] line
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string where = "line " + std::to_string(number) + ": ";
        if (line[0] == '[') {
            if (line != "[keys]") {
                *error = where + "unknown section " + shown(line);
                return false;
            }
            in_keys = true;
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            *error = where + "not key=value";
            return false;
        }
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        std::string game_key = key.compare(0, 4, "key.") == 0 ? key.substr(4)
                               : in_keys                      ? key
                                                              : std::string();
        int which = -1;
        for (int k = 0; k < GAME_KEY_COUNT; ++k)
            if (!game_key.empty() && game_key == GAME_KEY_WORDS[k])
                which = k;
        bool good = true;
        if (which >= 0) {
            read_keys.given[which] = true;
            read_keys.names[which] = value;
        } else if (in_keys || !game_key.empty()) {
            *error = where + "unknown game key " + shown(key);
            return false;
        } else if (key == "width")
            good = parse_side(value, &read.width);
        else if (key == "height")
            good = parse_side(value, &read.height);
        else if (key == "fullscreen") {
            good = value == "0" || value == "1";
            read.fullscreen = value == "1";
        } else if (key == "scale")
            good = scale_mode_from_name(value, &read.scale);
        else {
            *error = where + "unknown key " + shown(key);
            return false;
        }
        if (!good) {
            *error = where + "bad value for " + key;
            return false;
        }
    }
    *look = read;
    if (keys != nullptr)
        *keys = read_keys;
    return true;
}

std::string format_window_conf(const WindowLook& look, const KeyBindings& keys)
{
    std::string text = "# SkyRake's window as it was when the game last ended\n"
                       "width=" + std::to_string(look.width) + "\n" +
                       "height=" + std::to_string(look.height) + "\n" +
                       "fullscreen=" + (look.fullscreen ? "1" : "0") + "\n" +
                       "scale=" + scale_mode_name(look.scale) + "\n" +
                       "\n"
                       "[keys]\n"
                       "# The keys that do what the arrows and Ctrl do: key names separated by\n"
                       "# commas (\"Up\", \"W\", \"Left Ctrl\", \"Space\", \"Keypad 8\": SDL's names\n"
                       "# of the keys, where they are on a US keyboard). Every other key is any\n"
                       "# key. A line left out, or as a comment, keeps its default, shown here.\n";
    for (int k = 0; k < GAME_KEY_COUNT; ++k)
        text += std::string(keys.given[k] ? "" : "# ") + GAME_KEY_WORDS[k] + "=" +
                (keys.given[k] ? keys.names[k] : std::string(DEFAULT_KEY_NAMES[k])) + "\n";
    return text;
}

void load_window_conf(const std::string& path, WindowLook* look, KeyBindings* keys)
{
    if (path.empty())
        return;
    // Without waiting, a regular file only, and no more than a settings file holds.
    std::string text;
    const InputRead read = read_input_text(path.c_str(), MAX_CONF_BYTES, &text);
    const std::string name = printable(path);
    if (read.fault == ReadFault::missing)
        return;
    std::string error;
    if (read.fault == ReadFault::too_large)
        error = "too long";
    else if (read.fault != ReadFault::none) {
        std::fprintf(stderr, "skyrake: warning: %s %s; it is passed over\n", name.c_str(),
                     read_fault_text(read, MAX_CONF_BYTES).c_str());
        return;
    } else if (text.find('\0') != std::string::npos)
        error = "not text";
    if (error.empty() && parse_window_conf(text, look, &error, keys))
        return;
    std::fprintf(stderr, "skyrake: warning: %s is damaged (%s); it is passed over\n",
                 name.c_str(), error.c_str());
}

bool save_window_conf(const std::string& path, const WindowLook& look, const KeyBindings& keys)
{
    if (path.empty() || look.width <= 0 || look.height <= 0)
        return false;
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty())
        dir = ".";
    // Whole or not at all: a temporary file beside it, renamed over it.
    int error_number = 0;
    const std::string text = format_window_conf(look, keys);
    bool saved = make_directories(dir, &error_number) &&
                 output_save(path, text.data(), text.size(), &error_number);
    if (!saved)
        std::fprintf(stderr, "skyrake: warning: cannot save the window's settings in %s: %s\n",
                     printable(path).c_str(), std::strerror(error_number));
    return saved;
}
