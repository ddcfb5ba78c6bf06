// options.cpp -- the real game's command line and its window.conf
#include "frontend/options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Makes dir and its parents, as mkdir -p does.
bool make_directories(const std::string& dir)
{
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/')
            continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Files larger than this are no settings file of ours.
constexpr size_t MAX_CONF_BYTES = 4096;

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
                *error = name + " takes no value";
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
                *error = "--window: '" + value + "' is not a size WxH from 1x1 to " +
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
        } else if (name == "--record" || name == "--play") {
            if (!take_value() || value.empty()) {
                *error = name + " needs a file";
                return false;
            }
            (name == "--record" ? o.record_path : o.play_path) = value;
        } else if (word.size() > 1 && word[0] == '-') {
            *error = "unknown option '" + name + "'";
            return false;
        } else {
            *error = "unexpected argument '" + word + "'";
            return false;
        }
    }
    if (!o.record_path.empty() && !o.play_path.empty() && !o.help && !o.version) {
        *error = "--record and --play cannot go together";
        return false;
    }
    *options = o;
    return true;
}

const char* usage_text()
{
    return "usage: skyrake [--data DIR] [--window WxH] [--fullscreen | --windowed]\n"
           "               [--scale stretch|aspect|integer] [--record FILE | --play FILE]\n"
           "\n"
           "SkyRake, a side-scrolling shooter. Arrow keys or a gamepad's d-pad and left stick\n"
           "steer; Ctrl, the gamepad's south button or right trigger fires. Left alone, the\n"
           "ship flies itself; any key takes it back. Close the window to end.\n"
           "\n"
           "  --data DIR       read SR.LEV, SR.BMP, SR.PCX and SR1.PCX from DIR (the last\n"
           "                   --data counts); without it, from the current directory\n"
           "  --window WxH     open the window with a client area of W x H pixels\n"
           "  --fullscreen     start in borderless desktop fullscreen\n"
           "  --windowed       start in a window\n"
           "  --scale MODE     stretch: the view over the whole window (the default);\n"
           "                   aspect: 4:3 with black bars; integer: whole multiples only\n"
           "  --record FILE    record the game's keys into FILE\n"
           "  --play FILE      play a recorded game back in the window\n"
           "  --help           this text\n"
           "  --version        the version\n"
           "\n"
           "Keys: F11 or Alt+Enter switches fullscreen, F10 switches the scaling, F12 saves\n"
           "the view as a PNG (320 x 200 in the game's palette), Shift+F12 the window as\n"
           "shown, into the Pictures directory (or the starting one); the file's path is\n"
           "printed. These keys count as keys to the game, as every key does.\n"
           "\n"
           "The window's size, fullscreen and scaling are kept in\n"
           "$XDG_CONFIG_HOME/skyrake/window.conf (~/.config/skyrake/window.conf); options\n"
           "win over it. Exit status: 0 when the window is closed, 2 for a bad command line.\n";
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
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        std::string home = env("HOME");
        if (home.empty())
            return "";
        config = home + "/.config";
    }
    return config + "/skyrake/window.conf";
}

bool parse_window_conf(const std::string& text, WindowLook* look, std::string* error)
{
    WindowLook read = *look;
    int number = 0;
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
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            *error = where + "not key=value";
            return false;
        }
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        bool good = true;
        if (key == "width")
            good = parse_side(value, &read.width);
        else if (key == "height")
            good = parse_side(value, &read.height);
        else if (key == "fullscreen") {
            good = value == "0" || value == "1";
            read.fullscreen = value == "1";
        } else if (key == "scale")
            good = scale_mode_from_name(value, &read.scale);
        else {
            *error = where + "unknown key '" + key + "'";
            return false;
        }
        if (!good) {
            *error = where + "bad value for " + key;
            return false;
        }
    }
    *look = read;
    return true;
}

std::string format_window_conf(const WindowLook& look)
{
    return "# SkyRake's window as it was when the game last ended\n"
           "width=" + std::to_string(look.width) + "\n" +
           "height=" + std::to_string(look.height) + "\n" +
           "fullscreen=" + (look.fullscreen ? "1" : "0") + "\n" +
           "scale=" + scale_mode_name(look.scale) + "\n";
}

void load_window_conf(const std::string& path, WindowLook* look)
{
    if (path.empty())
        return;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        if (errno != ENOENT)
            std::fprintf(stderr, "skyrake: warning: cannot read %s: %s; it is passed over\n",
                         path.c_str(), std::strerror(errno));
        return;
    }
    std::string text(MAX_CONF_BYTES + 1, '\0');
    text.resize(std::fread(text.data(), 1, MAX_CONF_BYTES + 1, in));
    const bool bad = std::ferror(in) != 0;
    std::fclose(in);
    std::string error;
    if (bad)
        error = "cannot be read";
    else if (text.size() > MAX_CONF_BYTES)
        error = "too long";
    else if (text.find('\0') != std::string::npos)
        error = "not text";
    if (error.empty() && parse_window_conf(text, look, &error))
        return;
    std::fprintf(stderr, "skyrake: warning: %s is damaged (%s); it is passed over\n",
                 path.c_str(), error.c_str());
}

bool save_window_conf(const std::string& path, const WindowLook& look)
{
    if (path.empty() || look.width <= 0 || look.height <= 0)
        return false;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string temporary = path + ".new";
    bool saved = false;
    if (make_directories(dir)) {
        std::FILE* file = std::fopen(temporary.c_str(), "w");
        if (file != nullptr) {
            std::string text = format_window_conf(look);
            bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            saved = std::fclose(file) == 0 && written &&
                    std::rename(temporary.c_str(), path.c_str()) == 0;
        }
    }
    if (!saved) {
        std::fprintf(stderr, "skyrake: warning: cannot save the window's settings in %s: %s\n",
                     path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
    }
    return saved;
}
