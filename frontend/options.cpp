// options.cpp -- the real game's command line and its window.conf
#include "frontend/options.h"

#include "files/files.h"
#include "files/shown.h"
#include "frontend/words.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Digits only, 1 to MAX_WINDOW_SIDE.
bool parse_side(const std::string& text, int32_t* side)
{
    // The number goes into a wide local first, so *side keeps its old value when the text is
    // refused. At most five digits are taken, so the cast below cannot overflow.
    int64_t value = 0;
    if (!parse_decimal(text, 5, 1, MAX_WINDOW_SIDE, value))
        return false;
    *side = static_cast<int32_t>(value);
    return true;
}

// Digits only, 0 up to 18 of them (a recording's ticks are far fewer).
bool parse_tick(const std::string& text, int64_t* tick)
{
    // The largest number of 18 digits, 999999999999999999, lies below INT64_MAX (about 9.2 times
    // 10 to the 18th), so the digit limit alone rules out overflow.
    return parse_decimal(text, 18, 0, INT64_MAX, *tick);
}

// An unset variable and an empty one both come back as "", so callers need to test only for empty.
std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Makes dir and its parents, as mkdir -p does; false with *error_number set.
bool make_directories(const std::string& dir, int* error_number)
{
    std::error_code error;
    std::filesystem::create_directories(file_path(dir), error);
    // The outcome is taken from the error code and not from the call's own result, which is false
    // as well when the directory is already there.
    if (error)
        *error_number = error.value();
    return !error;
}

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
    // The stretch case leaves the switch and shares the last return, so a value outside the
    // enumerators is named "stretch" too. These names are also what the options and the settings
    // file are matched against, so changing one changes what both accept.
    switch (mode) {
    case ScaleMode::aspect:
        return "aspect";
    case ScaleMode::integer:
        return "integer";
    case ScaleMode::sharp:
        return "sharp";
    case ScaleMode::stretch:
        break;
    }
    return "stretch";
}

// The lookup runs through scale_mode_name, so there is one table of names for both directions. The
// match is exact: the command line passes its word as typed and "Aspect" is refused there, while
// read_look_line lowers the word first. *mode is untouched on false.
bool scale_mode_from_name(const std::string& name, ScaleMode* mode)
{
    // A new scaling mode must be added to this list as well as to the switch above, or its name
    // will not be read back.
    for (ScaleMode m : {ScaleMode::stretch, ScaleMode::aspect, ScaleMode::integer, ScaleMode::sharp})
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
    // The text is split at the first 'x': "640x400" gives 640 and 400, while "640x400x2" leaves
    // "400x2" for the height, which is not digits only and is refused.
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    // Both sides are read into locals, so a good width beside a bad height changes neither output.
    int32_t w = 0, h = 0;
    if (!parse_side(text.substr(0, x), &w) || !parse_side(text.substr(x + 1), &h))
        return false;
    *width = w;
    *height = h;
    return true;
}

// Each argument is first split into a name and, for the --name=value form, a value; the chain of
// branches then asks for a value through take_value or refuses one through no_value. What depends
// on two options together is checked after the loop, so the order of the words does not matter to
// it.
bool parse_command_line(int argc, const char* const* argv, GameOptions* options,
                        std::string* error)
{
    // Everything is gathered in a local and copied out at the very end, so a refused command line
    // leaves *options as it was.
    GameOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        std::string name = word, value;
        bool has_value = false;
        size_t equals = word.find('=');
        // "--window=640x400" becomes the name "--window" and the value "640x400". The split is at
        // the first '=', so a directory such as a=b survives in "--data=a=b". A word with a single
        // dash is not split: "-h=1" stays whole and ends as an unknown option.
        if (word.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
            has_value = true;
        }
        // Takes the value after '=' if there was one, else the next argument, moving i past it so
        // that the loop does not see it again. It must therefore be called at most once for a
        // word. "--data=" succeeds with an empty value, which is why the options that need a name
        // test for empty themselves.
        auto take_value = [&]() {
            if (has_value)
                return true;
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };
        // Sets the error itself, unlike take_value, whose callers each word their own.
        auto no_value = [&]() {
            if (has_value)
                *error = name + " takes no value";   // one of our own names
            return !has_value;
        };

        // Help and version only set a flag here; the words after them are still read, so a later
        // unknown option is reported instead of the help.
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
            // Of --fullscreen and --windowed the last one given wins. The separate flag tells
            // "--windowed" from neither being given, so that apply_options can turn off a
            // remembered fullscreen.
            o.fullscreen_given = true;
            o.fullscreen = name == "--fullscreen";
        } else if (name == "--data") {
            // take_value has to come first in the condition, since it is what fills value.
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
                *error = "--scale needs stretch, aspect, integer or sharp";
                return false;
            }
            o.scale_given = true;
        } else if (name == "--record" || name == "--play" || name == "--watch" ||
                   name == "--trace") {
            if (!take_value() || value.empty()) {
                *error = name + " needs a file";
                return false;
            }
            (name == "--record"  ? o.record_path
             : name == "--trace" ? o.trace_path
                                 : o.play_path) = value;
            // --play and --watch share play_path, so the last of them decides both the file and
            // the mode: "--watch a --play b" plays b with watch off. --record and --trace pass
            // through this branch too and must leave the mode alone.
            if (name == "--play" || name == "--watch")
                o.watch = name == "--watch";
        } else if (name == "--at") {
            if (!take_value() || !parse_tick(value, &o.at)) {
                *error = "--at needs a tick, a whole number from 0";
                return false;
            }
        } else if (word.size() > 1 && word[0] == '-') {
            *error = "unknown option " + shown(name);
            return false;
        } else {
            *error = "unexpected argument " + shown(word);
            return false;
        }
    }
    // With --help or --version nothing is recorded or played, so combinations that would otherwise
    // be refused are let through.
    if (!o.record_path.empty() && !o.play_path.empty() && !o.help && !o.version) {
        *error = o.watch ? "--record and --watch cannot go together"
                         : "--record and --play cannot go together";
        return false;
    }
    // This relies on o.at being negative while no --at was read; parse_tick takes numbers from 0
    // up, so the option itself cannot give a negative one.
    if (o.at >= 0 && o.play_path.empty() && !o.help && !o.version) {
        *error = "--at goes with --play FILE (the tick of the recording to open at)";
        return false;
    }
    *options = o;
    return true;
}

const char* usage_text()
{
    // Built once, at the first call, and kept until the program ends, so the pointer returned
    // stays valid for every caller.
    static const std::string text = [] {
        std::string t =
            "usage: skyrake [--data DIR] [--window WxH] [--fullscreen | --windowed]\n"
            "               [--scale stretch|aspect|integer|sharp]\n"
            "               [--record FILE | --play FILE [--at TICK] | --watch FILE]\n"
            "               [--trace FILE]\n"
            "\n"
            "SkyRake, a side-scrolling shooter. The arrow keys or W A S D, or a gamepad's\n"
            "d-pad and left stick, steer; either Ctrl or Space, or the gamepad's south button\n"
            "or right trigger, fires. Left alone, the ship flies itself; any key takes it\n"
            "back. Esc opens the menu (the game pauses): the keys, the display, quit.\n"
            "Close the window to end, or choose Quit in the menu.\n"
            "\n"
            "  --data DIR       read SR.LEV, SR.BMP, SR.PCX and SR1.PCX from DIR (the last\n"
            "                   --data counts); without it, from the current directory,\n"
            "                   else the program's own directory, the data/ directory\n"
            "                   beside it, or the installed data\n"
            "  --window WxH     open the window with a client area of W x H pixels (392x223\n"
            "                   is the original's window); without it and without a\n"
            "                   remembered size, the largest whole multiple of 320 x 200\n"
            "                   within two thirds of the desktop, centred\n"
            "  --fullscreen     start in borderless desktop fullscreen\n"
            "  --windowed       start in a window\n"
            "  --scale MODE     stretch: the view over the whole window (the default);\n"
            "                   aspect: 4:3 with black bars; integer: whole multiples only;\n"
            "                   sharp: 4:3, a whole multiple smoothed to fit\n"
            "  --record FILE    record the game's keys into FILE\n"
            "  --play FILE      watch a recorded game: Space pauses, . steps, Left and Right\n"
            "                   seek 5 s, PageUp and PageDown 30 s, Home and End, - and +\n"
            "                   the speed (1/4x to 16x), Backspace held plays backwards; the\n"
            "                   bar at the bottom seeks with a click; at the end it holds\n"
            "  --at TICK        with --play: open at that tick, paused\n"
            "  --watch FILE     play it through to its end and close (the web page drives\n"
            "                   this one with its own bar)\n"
            "  --trace FILE     write the game's course into FILE as skyrake-run --trace\n"
            "                   does, a line a tick (with --play or --watch: each tick of\n"
            "                   the recording once, as the viewer first reaches it);\n"
            "                   skyrake-run --compare FILE GAME.rec holds it against the\n"
            "                   recording\n"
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
            "win over it. The game changes only those lines of it, and never a file it\n"
            "cannot read as settings. Its [keys] section names the keys of the game's five,\n"
            "as lists of SDL's key names separated by commas (a name that holds a comma in\n"
            "double quotes: up=Up, \",\", \"Keypad ,\"); the defaults are\n";
        // The defaults come from the same table that new_file_text uses, so the help and a new
        // settings file cannot disagree. The lines follow straight on from the last words of the
        // text above.
        for (int k = 0; k < GAME_KEY_COUNT; ++k)
            t += "  " + std::string(GAME_KEY_WORDS[k]) + "=" + DEFAULT_KEY_NAMES[k] + "\n";
        t += "\n"
             "Exit status: 0 when the window is closed; 1 when no display can be opened, the\n"
             "display goes away, or the game ends with a fatal error (a missing or damaged\n"
             "data file, say); 2 for a bad command line (an output that is one of the game's\n"
             "files among them); 3 when the game closed but its recording, its trace or a\n"
             "screenshot could not be written whole, or when another file took its\n"
             "recording's name.\n";
        return t;
    }();
    return text.c_str();
}

// look comes in as the remembered settings and leaves with only the given options laid over it. A
// remembered 800x600 window with just --fullscreen stays 800x600 and becomes fullscreen.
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
    // The file name is joined with no separator between, so this counts on the folder's name
    // ending in one.
    if (!own.empty())
        return own + "window.conf";
    std::string config = env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over like an unset one, since it would make the file's
    // place depend on the current directory. With "/cfg" the result is /cfg/skyrake/window.conf;
    // with HOME as /home/u and nothing else set it is /home/u/.config/skyrake/window.conf.
    if (config.empty() || config[0] != '/') {
        std::string home = env("HOME");
        // An empty path stands for having no settings file: loading then leaves the defaults and
        // saving returns false, both without a warning.
        if (home.empty())
            return "";
        config = home + "/.config";
    }
    return config + "/skyrake/window.conf";
}

// ---------------------------------------------------------------------------------------------
// window.conf's lines

namespace {

// Only an entry has a key and a value. Blank lines and comments are skipped on reading, and one
// bad line makes parse_window_conf refuse the whole text.
enum class LineKind : uint8_t { blank, comment, section, entry, bad };

// One line of a settings text, as the reader sees it. Offsets are into the whole text.
struct ConfLine {
    LineKind kind = LineKind::blank;
    int number = 0;              // from 1
    size_t begin = 0, end = 0;   // the line without its line end
    // For the last line this is the size of the text, with or without a line break at its end.
    size_t next = 0;             // where the next line begins
    bool crlf = false;           // it ends in "\r\n"
    // set_conf_lines replaces exactly this stretch, which is how the spacing around a value
    // survives a change. It is empty for "width=".
    size_t value_begin = 0, value_end = 0;   // an entry's value, without blanks around it
    // This is where the entry counts, not always where it stands: "key.up=W" above every heading
    // has "keys" here. Code that needs the place must follow the headings itself, as
    // insertion_point does.
    std::string section;         // the section it lies in, lower case ("" above any)
    std::string key;             // an entry's key, lower case (key.NAME above any section:
                                 // section "keys", key NAME)
    std::string written_key;     // an entry's key as written
    std::string fault;           // a bad line: why
};

// The sections the game reads; the lines of any other are kept and mean nothing to it.
constexpr const char* KNOWN_SECTIONS[] = {"", KEYS_SECTION, PAD_SECTION};
// The window's keys, above any section.
constexpr const char* LOOK_KEYS[] = {"width", "height", "fullscreen", "scale", "pause_unfocused"};

// A carriage return is not a blank here; split_lines takes the one at a line's end off itself.
bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string lower(std::string text)
{
    // Only A to Z are changed, whatever the locale, so the bytes of a UTF-8 name pass through
    // untouched.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// [from, to) without the blanks at either end.
void trim(const std::string& text, size_t* from, size_t* to)
{
    while (*from < *to && blank(text[*from]))
        ++*from;
    // The second loop stops at *from, so a stretch of nothing but blanks ends with the two equal
    // instead of crossing. Callers use that equality as the test for empty.
    while (*to > *from && blank(text[*to - 1]))
        --*to;
}

bool known_section(const std::string& name)
{
    for (const char* known : KNOWN_SECTIONS)
        if (name == known)
            return true;
    return false;
}

// The text's lines. A byte-order mark before the first is no part of it.
std::vector<ConfLine> split_lines(const std::string& text)
{
    // Each pass takes one line and moves to its next, so the lines cover the text without a gap
    // and their offsets can be used for editing it. A line break at the very end opens no further
    // line. A bad line is marked here and reported by the caller.
    std::vector<ConfLine> lines;
    // Carries the last good heading down to the lines below it.
    std::string section;
    size_t at = byte_order_mark_length(text);
    for (int number = 1; at < text.size(); ++number) {
        ConfLine line;
        line.number = number;
        line.begin = at;
        size_t end = text.find('\n', at);
        line.next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        if (end > at && text[end - 1] == '\r') {
            --end;
            // True only when a line feed follows the carriage return. In "ab\r\n" end drops to 2
            // and next is 4, so 4 > 3 holds; in a text that ends as "ab\r" next is 3 and 3 > 3
            // does not.
            line.crlf = line.next > end + 1;
        }
        line.end = end;
        at = line.next;

        size_t from = line.begin, to = line.end;
        trim(text, &from, &to);
        const std::string_view bytes(text.data() + from, to - from);
        line.section = section;
        // Tested before the line's kind, so a zero byte refuses the text even inside a comment.
        if (bytes.find('\0') != std::string_view::npos) {
            line.kind = LineKind::bad;
            line.fault = "not text (a zero byte)";
        } else if (from == to) {
            line.kind = LineKind::blank;
        } else if (text[from] == '#' || text[from] == ';') {
            line.kind = LineKind::comment;
        } else if (text[from] == '[') {
            // The second test catches a heading with nothing in it: in "[ ]" the first character
            // after the bracket that is not blank is at 2, which is also the last place. Text
            // after the closing bracket, as in "[keys] # mine", fails the first test.
            if (text[to - 1] != ']' || bytes.find_first_not_of(" \t", 1) == to - from - 1) {
                line.kind = LineKind::bad;
                line.fault = "not a [section]";
            } else {
                size_t name_from = from + 1, name_to = to - 1;
                trim(text, &name_from, &name_to);
                line.kind = LineKind::section;
                section = lower(text.substr(name_from, name_to - name_from));
                // A heading belongs to the section it opens, not to the one above it.
                line.section = section;
            }
        } else {
            const size_t found = bytes.find('=');
            // Without an '=' the key is made empty on purpose, so "width" alone and "=5" meet in
            // the same "not key=value" fault below.
            const size_t equals = found == std::string_view::npos ? to : from + found;
            size_t key_to = equals == to ? from : equals;
            size_t key_from = from;
            trim(text, &key_from, &key_to);
            if (key_from == key_to) {
                line.kind = LineKind::bad;
                line.fault = "not key=value";
            } else {
                line.kind = LineKind::entry;
                line.written_key = text.substr(key_from, key_to - key_from);
                line.key = lower(line.written_key);
                // The value starts after the first '=', so further ones are part of it.
                line.value_begin = equals + 1;
                line.value_end = to;
                trim(text, &line.value_begin, &line.value_end);
                // "key.up=W" above any section, or inside [keys], becomes the key "up" of "keys"
                // and so means the same as "up=W" under that heading. In other sections the prefix
                // stays part of the key. written_key keeps the full form for messages.
                if (line.key.compare(0, 4, "key.") == 0 &&
                    (section.empty() || section == KEYS_SECTION)) {
                    line.section = KEYS_SECTION;
                    line.key = line.key.substr(4);
                }
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Meant for entries; the other kinds leave both offsets at 0 and give an empty text.
std::string value_of(const std::string& text, const ConfLine& line)
{
    return text.substr(line.value_begin, line.value_end - line.value_begin);
}

std::string where(const ConfLine& line)
{
    return "line " + std::to_string(line.number) + ": ";
}

// Serves both on-or-off settings, fullscreen and pause_unfocused. Case does not matter, and *on is
// left alone when the word is neither.
bool fullscreen_from_word(const std::string& word, bool* on)
{
    const std::string w = lower(word);
    for (const char* yes : {"1", "true", "yes", "on"})
        if (w == yes) {
            *on = true;
            return true;
        }
    for (const char* no : {"0", "false", "no", "off"})
        if (w == no) {
            *on = false;
            return true;
        }
    return false;
}

// One of the window's lines over *look; false for a bad value.
bool read_look_line(const std::string& key, const std::string& value, WindowLook* look)
{
    if (key == "width")
        return parse_side(value, &look->width);
    if (key == "height")
        return parse_side(value, &look->height);
    if (key == "fullscreen")
        return fullscreen_from_word(value, &look->fullscreen);
    if (key == "pause_unfocused")
        return fullscreen_from_word(value, &look->pause_unfocused);
    // Whatever is not named above is read as the scale, so callers must ask is_look_key first. A
    // key added to LOOK_KEYS without a branch here would be taken for a scaling mode.
    return scale_mode_from_name(lower(value), &look->scale);
}

bool is_look_key(const std::string& key)
{
    for (const char* k : LOOK_KEYS)
        if (key == k)
            return true;
    return false;
}

int pad_role_of(const std::string& key)
{
    for (int r = 0; r < PAD_ROLE_COUNT; ++r)
        if (key == PAD_ROLE_WORDS[r])
            return r;
    return -1;
}

// The result is the index shared by the words table and by the names, given and changed arrays, so
// their order must stay the same. The key has to be in lower case already, as split_lines leaves
// it.
int game_key_of(const std::string& key)
{
    for (int k = 0; k < GAME_KEY_COUNT; ++k)
        if (key == GAME_KEY_WORDS[k])
            return k;
    return -1;
}

// Whether a key or a value can stand in a line as it is: no line break, zero byte or blank
// at either end, and for a key nothing that makes the line something else.
bool one_line(const std::string& word, bool is_key)
{
    // A '=' is refused in a key because the reader would end the key there; in a value it does no
    // harm.
    for (char c : word)
        if (c == '\n' || c == '\r' || c == '\0' || (is_key && c == '='))
            return false;
    // An empty key, or one starting with these marks, would read back as a fault, a heading or a
    // comment.
    if (is_key && (word.empty() || word[0] == '[' || word[0] == '#' || word[0] == ';'))
        return false;
    // The reader trims blanks, so a value "W " would come back as "W" and not as it was set. An
    // empty value is allowed.
    return word.empty() || (!blank(word.front()) && !blank(word.back()));
}

// Whether the line is the one that counts for (section, key): the last of it.
bool counts_for(const ConfLine& line, const std::string& section, const std::string& key)
{
    // This tests a single line; the callers go on through the rest and keep the last match. That
    // is the line whose value stands after parse_window_conf, where a later line writes over an
    // earlier one. Section and key must be given in lower case.
    return line.kind == LineKind::entry && line.section == section && line.key == key;
}

// The text of a new file: its heading, and the [keys] section with the defaults as comments.
std::string new_file_text()
{
    std::string text = "# SkyRake's window as it was when the game last ended\n"
                       "\n"
                       "[keys]\n"
                       "# The keys that do what the arrows and Ctrl do: key names separated by\n"
                       "# commas (\"Up\", \"W\", \"Left Ctrl\", \"Space\", \"Keypad 8\": SDL's names\n"
                       "# of the keys, where they are on a US keyboard). A name that holds a\n"
                       "# comma goes in double quotes: up=Up, \",\", \"Keypad ,\". A comment is a\n"
                       "# line of its own: a '#' after a name is part of it (\"Keypad #\"). Every\n"
                       "# other key is any key. A line left out, or as a comment, keeps its\n"
                       "# default, shown here.\n";
    // As comments these lines are not entries, so a key counts as not given until a real line is
    // added below them.
    for (int k = 0; k < GAME_KEY_COUNT; ++k)
        text += std::string("# ") + GAME_KEY_WORDS[k] + "=" + DEFAULT_KEY_NAMES[k] + "\n";
    text += "\n"
            "[pad]\n"
            "# The pad's buttons that fire and that open the menu, the same way: A B X Y,\n"
            "# Back, Guide, Start, LB RB (shoulders), LT RT (triggers), LS RS (sticks\n"
            "# pressed in). The d-pad and the left stick steer; in the menu A chooses and\n"
            "# B goes back.\n";
    for (int r = 0; r < PAD_ROLE_COUNT; ++r)
        text += std::string("# ") + PAD_ROLE_WORDS[r] + "=" + DEFAULT_PAD_NAMES[r] + "\n";
    return text;
}

// Where a new line of the section goes: after the last line of its last stretch that is not
// blank (after its heading at least); npos when the file has no such section.
size_t insertion_point(const std::string& text, const std::vector<ConfLine>& lines,
                       const std::string& section)
{
    const size_t start = byte_order_mark_length(text);
    // The part above any heading exists even in an empty file, so it has a place from the start,
    // after a byte-order mark. Any other section has none until its heading is met.
    size_t point = section.empty() ? start : std::string::npos;
    // Kept apart from line.section because a "key.up" line above every heading is filed under
    // "keys"; going by that, a new [keys] line could land outside the section.
    std::string in;                      // the section each line lies in, as headed
    for (const ConfLine& line : lines) {
        if (line.kind == LineKind::section)
            in = line.section;
        if (in != section)
            continue;
        // Blank lines do not move the point, so the gap before the next heading stays below the
        // new lines. In a new file the window's lines go right under the first comment, and the
        // blank line before [keys] remains. A section headed twice gets them in its last stretch,
        // as the loop runs to the end.
        if (line.kind == LineKind::section || line.kind != LineKind::blank)
            point = line.next;
    }
    return point;
}

} // namespace

// look and keys go in as well as out: a setting the text does not mention keeps the caller's
// value, which load_window_conf and look_settings both build on. On false none of the outputs but
// *error is changed. keys and passed_over may be null; look and error may not.
bool parse_window_conf(const std::string& text, WindowLook* look, std::string* error,
                       KeyBindings* keys, std::vector<std::string>* passed_over)
{
    WindowLook read = *look;
    KeyBindings read_keys = keys != nullptr ? *keys : KeyBindings{};
    std::vector<std::string> passed;
    // A text with neither a known line nor a foreign one, such as an empty file or one of comments
    // alone, is accepted.
    bool known = false;                  // a line of the game's: a key of its own, or [keys]
    std::string first_other;             // the first line of some other program's, if any
    for (const ConfLine& line : split_lines(text)) {
        switch (line.kind) {
        case LineKind::blank:
        case LineKind::comment:
            continue;
        case LineKind::bad:
            *error = where(line) + line.fault;
            return false;
        case LineKind::section:
            if (known_section(line.section)) {
                // The heading alone is enough, even with no line under it.
                known = true;
            } else {
                passed.push_back(where(line) + "unknown section " +
                                 shown(text.substr(line.begin, line.end - line.begin)));
                // Only the first foreign line is kept for the error; all of them are in the list.
                if (first_other.empty())
                    first_other = passed.back();
            }
            continue;
        case LineKind::entry:
            break;
        }
        const std::string value = value_of(text, line);
        if (line.section == KEYS_SECTION) {
            const int which = game_key_of(line.key);
            if (which < 0) {
                passed.push_back(where(line) + "unknown game key " + shown(line.written_key));
                continue;
            }
            known = true;
            // "up=" sets given with an empty name, which differs from no such line at all, where
            // given keeps the caller's value. The names themselves are not checked here.
            read_keys.given[which] = true;
            read_keys.names[which] = value;
        } else if (line.section == PAD_SECTION) {
            const int which = pad_role_of(line.key);
            if (which < 0) {
                passed.push_back(where(line) + "unknown pad button's role " +
                                 shown(line.written_key));
                continue;
            }
            known = true;
            read_keys.pad_given[which] = true;
            read_keys.pad_names[which] = value;
        } else if (line.section.empty() && is_look_key(line.key)) {
            // A bad value here refuses the whole file, while an unknown key is merely listed and
            // passed over.
            if (!read_look_line(line.key, value, &read)) {
                *error = where(line) + "bad value for " + line.key;
                return false;
            }
            known = true;
        } else if (line.section.empty()) {
            // Entries under an unknown heading match no branch and are dropped without a word,
            // since their heading is already in the list.
            passed.push_back(where(line) + "unknown key " + shown(line.written_key));
            if (first_other.empty())
                first_other = passed.back();
        }
    }
    // Settings of some other program's (a dotfile linked in by mistake) are not the game's.
    if (!known && !first_other.empty()) {
        *error = first_other + ", and no line is one of the game's";
        return false;
    }
    *look = read;
    if (keys != nullptr)
        *keys = read_keys;
    if (passed_over != nullptr)
        *passed_over = passed;
    return true;
}

// Builds the text by running a new file's text through set_conf_lines three times, each result
// being the next one's input. The results are not tested: a step that is refused leaves text as
// the step before made it.
std::string format_window_conf(const WindowLook& look, const KeyBindings& keys)
{
    std::string text = new_file_text(), error;
    std::vector<ConfSetting> lines = look_settings(text, look);
    // The same string is read and written here, which works because set_conf_lines assigns *result
    // as its last act.
    set_conf_lines(text, "", lines, &text, &error);
    lines = key_settings(keys);
    set_conf_lines(text, KEYS_SECTION, lines, &text, &error);
    lines = pad_settings(keys);
    set_conf_lines(text, PAD_SECTION, lines, &text, &error);
    return text;
}

// Changes single lines and leaves every other byte as it is. It checks the text and the settings,
// plans all edits against the offsets of the unchanged text, applies them, then reads the outcome
// back before handing it over. On false *result is untouched.
bool set_conf_lines(const std::string& text, const std::string& section,
                    const std::vector<ConfSetting>& settings, std::string* result,
                    std::string* error)
{
    WindowLook look;
    // A text that does not read as settings is not edited at all, so a foreign or damaged file
    // cannot be half changed.
    if (!parse_window_conf(text, &look, error))
        return false;
    const std::string name = lower(section);
    for (const ConfSetting& s : settings)
        if (!one_line(s.key, true) || !one_line(s.value, false)) {
            *error = "no line can hold " + shown(s.key) + "=" + shown(s.value);
            return false;
        }

    // Each change as a replacement of a stretch of the text, applied from the end backwards.
    // At one place, a value at the end of the last line comes before the lines added after it,
    // and those before a comment's mark at the start of the next line: the last goes in first.
    enum Order : uint8_t { value_edit, lines_added, comment_mark };
    struct Edit {
        // Equal offsets make a pure insertion; both are places in the unchanged text.
        size_t from, to;
        std::string with;
        Order order;
    };
    std::vector<Edit> edits;
    const std::vector<ConfLine> lines = split_lines(text);
    // The first line decides the line ends of everything added, so a file with "\r\n" throughout
    // stays that way.
    const std::string line_end = !lines.empty() && lines.front().crlf ? "\r\n" : "\n";
    std::string added;                   // the lines of keys the section has none of yet
    for (const ConfSetting& s : settings) {
        const std::string key = lower(s.key);
        const ConfLine* last = nullptr;
        for (const ConfLine& line : lines)
            if (counts_for(line, name, key)) {
                last = &line;
                // A drop marks every matching line, not just the last: with "up=W" and then
                // "up=E", marking only the second would bring the first back into force.
                if (s.drop)
                    edits.push_back({line.begin, line.begin, "# ", comment_mark});
            }
        if (s.drop)
            continue;
        // A new value goes into the last matching line, as that one counts, and earlier ones are
        // left. A value already right makes no edit, so the text can come out identical, which
        // save_lines looks for.
        if (last == nullptr)
            added += s.key + "=" + s.value + line_end;
        else if (value_of(text, *last) != s.value)
            edits.push_back({last->value_begin, last->value_end, s.value, value_edit});
    }
    if (!added.empty()) {
        size_t point = insertion_point(text, lines, name);
        std::string before;
        if (point == std::string::npos) {
            // The section is missing, so it is opened at the end, after a blank line unless there
            // is one. "width=640" with no line break, given up=W for "keys", ends as "width=640",
            // a blank line, "[keys]" and "up=W": one break closes the old line and one makes the
            // gap.
            point = text.size();
            if (!text.empty() && !lines.empty() && lines.back().kind != LineKind::blank)
                before = line_end;
            added = "[" + name + "]" + line_end + added;
        }
        // The last line gets its end first (a CR there is the first half of one).
        if (point > 0 && point == text.size() && text[point - 1] == '\r')
            before = "\n" + before;
        else if (point > 0 && point == text.size() && text[point - 1] != '\n')
            before = line_end + before;
        edits.push_back({point, point, before + added, lines_added});
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        // Both comparisons are descending. With "[keys]\nup=" and the settings up=W and down=S,
        // both edits sit at offset 10; the added line goes in first and the W is then put before
        // it, giving "up=W" followed by "down=S". The other way round the W would end up after the
        // new line.
        return a.from != b.from ? a.from > b.from : a.order > b.order;
    });
    // Working from the end, an edit does not shift the offsets of those still to come.
    std::string made = text;
    for (const Edit& e : edits)
        made.replace(e.from, e.to - e.from, e.with);

    // What was set reads back as set, and the rest as settings still.
    if (!parse_window_conf(made, &look, error)) {
        *error = "the lines set would not read back: " + *error;
        return false;
    }
    // A text can parse and still not mean what was asked. Setting "key.up" in the section ""
    // writes a line that reads back as "up" of "keys"; no line then counts for the pair asked for,
    // and the call fails.
    const std::vector<ConfLine> back = split_lines(made);
    for (const ConfSetting& s : settings) {
        const std::string key = lower(s.key);
        const ConfLine* last = nullptr;
        for (const ConfLine& line : back)
            if (counts_for(line, name, key))
                last = &line;
        // For a drop no matching line may be left; otherwise the last one must exist and hold the
        // value. Everything after the colon belongs to the second case.
        if (s.drop ? last != nullptr : last == nullptr || value_of(made, *last) != s.value) {
            *error = "the line of " + shown(s.key) + " would not read back as set";
            return false;
        }
    }
    *result = made;
    return true;
}

std::vector<ConfSetting> look_settings(const std::string& text, const WindowLook& look)
{
    std::vector<ConfSetting> settings;
    // A look without a size is taken as no look at all: not even its fullscreen or scale is
    // listed.
    if (look.width <= 0 || look.height <= 0)
        return settings;
    // What the file says now, each line on its own: a line left out differs from any look.
    // The pause on losing the focus is the menu's: a file without its line has it off.
    WindowLook now{0, 0, !look.fullscreen,
                   look.scale == ScaleMode::stretch ? ScaleMode::aspect : ScaleMode::stretch,
                   false};
    std::string error;
    // The starting values are picked to differ from look, so a setting the file lacks still
    // differs after the parse and gets a line. For a fullscreen look the start is false: a file
    // without the line leaves it false and "1" is written, while one saying "fullscreen=1" already
    // agrees.
    WindowLook said = now;
    if (!parse_window_conf(text, &said, &error))
        said = now;
    if (said.width != look.width)
        settings.push_back({"width", std::to_string(look.width)});
    if (said.height != look.height)
        settings.push_back({"height", std::to_string(look.height)});
    // The meanings are compared, not the words, so a player's "fullscreen=yes" stays as typed
    // while it still holds.
    if (said.fullscreen != look.fullscreen)
        settings.push_back({"fullscreen", look.fullscreen ? "1" : "0"});
    if (said.scale != look.scale)
        settings.push_back({"scale", scale_mode_name(look.scale)});
    if (said.pause_unfocused != look.pause_unfocused)
        settings.push_back({"pause_unfocused", look.pause_unfocused ? "1" : "0"});
    return settings;
}

// Turns bindings into lines to set; with only null all keys are listed, otherwise just those
// marked. A key that is not given becomes a drop, which comments its line out and so brings the
// default back.
std::vector<ConfSetting> key_settings(const KeyBindings& keys, const bool* only)
{
    std::vector<ConfSetting> settings;
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        if (only != nullptr && !only[k])
            continue;
        std::string names = keys.names[k];
        size_t from = 0, to = names.size();
        // one_line refuses a value with blanks at its ends, and one such name would make
        // set_conf_lines turn down the whole list.
        trim(names, &from, &to);
        settings.push_back({GAME_KEY_WORDS[k], names.substr(from, to - from), !keys.given[k]});
    }
    return settings;
}

// The same steps as key_settings, over the pad's arrays; a change to the trimming or the drop rule
// belongs in both.
std::vector<ConfSetting> pad_settings(const KeyBindings& keys, const bool* only)
{
    std::vector<ConfSetting> settings;
    for (int r = 0; r < PAD_ROLE_COUNT; ++r) {
        if (only != nullptr && !only[r])
            continue;
        std::string names = keys.pad_names[r];
        size_t from = 0, to = names.size();
        trim(names, &from, &to);
        settings.push_back({PAD_ROLE_WORDS[r], names.substr(from, to - from), !keys.pad_given[r]});
    }
    return settings;
}

// Starts from a bare heading and lets set_conf_lines fill it, so the text follows the file's own
// rules and parse_keys_text can read it. With only up given as W it is "[keys]" and "up=W"; keys
// not given leave no line. A name that no line can hold gives an empty text.
std::string format_keys_text(const KeyBindings& keys)
{
    std::string text, error;
    if (!set_conf_lines("[" + std::string(KEYS_SECTION) + "]\n", KEYS_SECTION, key_settings(keys),
                        &text, &error))
        return "";
    // The pad's section only when a role is given: a page's storage from before it reads the
    // same.
    bool pad = false;
    for (bool given : keys.pad_given)
        pad = pad || given;
    // The heading is put in by hand with a blank line before it, so set_conf_lines finds the
    // section and only adds its entries.
    if (pad && !set_conf_lines(text + "\n[" + PAD_SECTION + "]\n", PAD_SECTION, pad_settings(keys),
                               &text, &error))
        return "";
    return text;
}

// The settings file's own parser is used and the window's part thrown away. Keys the text does not
// mention keep what *keys held, and on false *keys is unchanged.
bool parse_keys_text(const std::string& text, KeyBindings* keys)
{
    WindowLook look;
    std::string error;
    return parse_window_conf(text, &look, &error, keys);
}

// ---------------------------------------------------------------------------------------------
// window.conf, the file

namespace {

// The file's name as the window's note shows it: its last part.
std::string last_part(const std::string& path)
{
    return printable(std::filesystem::path(path).filename().string());
}

// The settings file's text now: true with *text (empty and *missing for no file), or false
// with what is wrong with it, to follow its name.
bool read_conf_file(const std::string& path, std::string* text, bool* missing, std::string* why)
{
    *missing = false;
    const InputRead read = read_input_text(path.c_str(), MAX_CONF_BYTES, text);
    if (read.fault == ReadFault::missing) {
        // A link to no file is no file to make: the link would be replaced.
        std::error_code error;
        // symlink_status looks at the link itself and does not follow it, which is how a dangling
        // link is told from no file.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
            *why = "is a link to a file that is not there";
            return false;
        }
        // No file is a success: loading keeps the defaults and saving starts a new text. Every
        // other fault returns false, so the file is not written over.
        text->clear();
        *missing = true;
        return true;
    }
    if (read.fault == ReadFault::too_large) {
        *why = read_fault_text(read, MAX_CONF_BYTES) + ", more than a settings file holds";
        return false;
    }
    if (read.fault != ReadFault::none) {
        *why = read_fault_text(read, MAX_CONF_BYTES);
        return false;
    }
    return true;
}

// why is printed straight after the path, so it has to read on from a name, as "is a link to a
// file that is not there" does.
void warn_left_alone(const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "skyrake: warning: %s %s; it is passed over and left as it is\n",
                 printable(path).c_str(), why.c_str());
}

} // namespace

ConfLoad load_window_conf(const std::string& path, WindowLook* look, KeyBindings* keys)
{
    ConfLoad load;
    if (path.empty())
        return load;
    // Without waiting, a regular file only, and no more than a settings file holds.
    std::string text, why, error;
    bool missing = false;
    std::vector<std::string> passed_over;
    std::string detail;
    if (read_conf_file(path, &text, &missing, &why)) {
        // parse_window_conf writes over *look, and the comparison below needs the values from
        // before.
        const WindowLook before = *look;
        // missing must be tested first: text is empty then, and there is nothing to parse or to
        // report.
        if (missing || parse_window_conf(text, look, &error, keys, &passed_over)) {
            // A fullscreen or scale line counts when the file's reading of it does not hang
            // on what it was before.
            if (!missing) {
                // The text is read a second time from opposite starting values. If fullscreen was
                // off and the file says 1, both readings end on and agree, so the file said it. If
                // the file is silent, one stays off and the other on, so it did not. Comparing
                // with the old value alone would miss a line that repeats it.
                WindowLook other = before;
                other.fullscreen = !before.fullscreen;
                other.scale = before.scale == ScaleMode::stretch ? ScaleMode::aspect
                                                                 : ScaleMode::stretch;
                std::string ignored;
                if (parse_window_conf(text, &other, &ignored)) {
                    load.fullscreen_said = other.fullscreen == look->fullscreen;
                    load.scale_said = other.scale == look->scale;
                }
            }
            for (const std::string& line : passed_over)
                std::fprintf(stderr, "skyrake: warning: %s %s; it is passed over and kept\n",
                             printable(path).c_str(), line.c_str());
            return load;
        }
        // For a file that could not be read, why is already set and detail stays empty, so the
        // note uses why; for a parse fault the note takes the shorter detail.
        why = "does not read as settings (" + error + ")";
        detail = error;
    }
    warn_left_alone(path, why);
    // The caller hands this flag back to the save routines as said_already, which keeps the same
    // warning from being printed again.
    load.passed_over = true;
    load.note = "Settings not read, file left as it is: " + last_part(path) + " " +
                (detail.empty() ? why : detail);
    return load;
}

namespace {

// Sets the lines that settings_for gives for the file's text now, as save_window_conf_lines
// says.
template <typename SettingsFor>
bool save_lines(const std::string& path, const std::string& section, SettingsFor settings_for,
                bool said_already)
{
    if (path.empty())
        return false;
    // The file is read afresh at each save, so the lines are set in what it holds at that moment
    // and not in what was loaded at the start.
    std::string text, why, error;
    bool missing = false;
    if (!read_conf_file(path, &text, &missing, &why)) {
        if (!said_already)
            warn_left_alone(path, why);
        return false;
    }
    // A missing file skips the "nothing to change" return further down, so it is made even when no
    // setting differs from the new text.
    if (missing)
        text = new_file_text();
    WindowLook look;
    // set_conf_lines would refuse such a text too, but its warning is printed each time; testing
    // here lets said_already keep it quiet.
    if (!parse_window_conf(text, &look, &why)) {
        if (!said_already)
            warn_left_alone(path, "does not read as settings (" + why + ")");
        return false;
    }
    std::string made;
    if (!set_conf_lines(text, section, settings_for(text), &made, &error)) {
        std::fprintf(stderr, "skyrake: warning: cannot set the settings in %s: %s\n",
                     printable(path).c_str(), error.c_str());
        return false;
    }
    if (!missing && made == text)
        return true;                     // nothing to change: the file is not touched
    // A file over this limit would be turned down by read_conf_file at the next start, so it is
    // not written.
    if (made.size() > MAX_CONF_BYTES) {
        std::fprintf(stderr,
                     "skyrake: warning: %s would grow past %zu bytes; the settings are not "
                     "saved in it\n",
                     printable(path).c_str(), MAX_CONF_BYTES);
        return false;
    }
    std::error_code fs_error;
    const std::filesystem::perms mode = std::filesystem::status(path, fs_error).permissions();
    // The new file is renamed over the old one, and on POSIX systems that does not ask for write
    // permission on the file replaced, so the read-only mark has to be honoured by hand. When the
    // mode cannot be had, the save goes ahead and reports its own failure.
    if (!missing && !fs_error &&
        (mode & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
        std::fprintf(stderr, "skyrake: warning: %s is read-only; the settings are not saved\n",
                     printable(path).c_str());
        return false;
    }
    // A bare file name has no parent part, and an empty name cannot be made as a directory.
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty())
        dir = ".";
    // Whole or not at all: a temporary file beside it (beside a link's target), renamed over
    // it with the file's mode.
    int error_number = 0;
    // The directory comes first, as the temporary file is made in it. If that fails the save is
    // not tried, and error_number still tells why.
    const bool saved = make_directories(dir, &error_number) &&
                       output_save(path, made.data(), made.size(), &error_number);
    if (!saved)
        std::fprintf(stderr, "skyrake: warning: cannot save the settings in %s: %s\n",
                     printable(path).c_str(), std::strerror(error_number));
    return saved;
}

} // namespace

bool save_window_conf_lines(const std::string& path, const std::string& section,
                            const std::vector<ConfSetting>& settings, bool said_already)
{
    // The settings are fixed beforehand, so the file's text is ignored; save_window_conf, by
    // contrast, works its list out from that text.
    return save_lines(
        path, section, [&](const std::string&) { return settings; }, said_already);
}

bool save_menu_key_lines(const std::string& path, const KeyBindings& keys,
                         const bool (&changed)[GAME_KEY_COUNT], bool said_already)
{
    const std::vector<ConfSetting> settings = key_settings(keys, changed);
    // With no key marked as changed this is a success and the file is not even read.
    if (settings.empty())
        return true;
    return save_window_conf_lines(path, KEYS_SECTION, settings, said_already);
}

bool save_menu_pad_lines(const std::string& path, const KeyBindings& keys,
                         const bool (&changed)[PAD_ROLE_COUNT], bool said_already)
{
    const std::vector<ConfSetting> settings = pad_settings(keys, changed);
    // As for the keys: no role changed, nothing to do.
    if (settings.empty())
        return true;
    return save_window_conf_lines(path, PAD_SECTION, settings, said_already);
}

bool save_window_conf(const std::string& path, const WindowLook& look, bool said_already)
{
    // Without this test a look with no size would list no settings, and save_lines would still
    // make a new file when there is none.
    if (look.width <= 0 || look.height <= 0)
        return false;
    // The list is made from the text that save_lines has just read, so only the lines that differ
    // from the file as it is now are set.
    return save_lines(
        path, "", [&](const std::string& text) { return look_settings(text, look); },
        said_already);
}
