// fuzz_settings.cpp -- libFuzzer target: any bytes as window.conf and as both programs' command
// lines, and through the one safe form of outside text
//
// window.conf: a refusal leaves the settings as they were and names a line; an accepted file
// gives settings within their bounds, reads the same in CRLF and after a byte-order mark, and
// takes the window's lines and the keys the bytes choose: read again, it holds what was set,
// and every other line of the player's stands unchanged and in its order (only lines of the
// keys set change, become comments, or are added; a second save changes nothing). The bytes
// split at each zero byte are the words of a command line for skyrake and for skyrake-run: each
// is taken or refused with a reason, never more. The bytes' lines as key names, written as a
// key list into a settings file and read back, are the same names. The safe form of the bytes
// holds no control character and no broken UTF-8, and is its own safe form.
#include "files/shown.h"
#include "frontend/options.h"
#include "frontend/run_options.h"
#include "platform/core/pc_keys.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_settings: %s\n", what);
        std::abort();
    }
}

bool same_look(const WindowLook& a, const WindowLook& b)
{
    return a.width == b.width && a.height == b.height && a.fullscreen == b.fullscreen &&
           a.scale == b.scale;
}

bool same_keys(const KeyBindings& a, const KeyBindings& b)
{
    for (int k = 0; k < GAME_KEY_COUNT; ++k)
        if (a.given[k] != b.given[k] || a.names[k] != b.names[k])
            return false;
    return true;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (true) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            return lines;
        at = end + 1;
    }
}

std::string lower_trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    std::string t = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    for (char& c : t)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return t;
}

// Which lines of a text (without its byte-order mark) are the game's to change: the window's
// four above any section, and the game keys in [keys] or as key.NAME above it. Told on its
// own, from the description of the file, not from the reader's code.
class OwnedLines {
public:
    explicit OwnedLines(const std::string& text) : lines_(lines_of(text))
    {
        std::string section;
        for (size_t i = 0; i < lines_.size(); ++i) {
            std::string line = lines_[i];
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string t = lower_trimmed(line);
            bool owned = false;
            if (!t.empty() && t[0] == '[' && t.back() == ']') {
                section = lower_trimmed(t.substr(1, t.size() - 2));
            } else if (!t.empty() && t[0] != '#' && t[0] != ';' &&
                       t.find('=') != std::string::npos) {
                const std::string key = lower_trimmed(t.substr(0, t.find('=')));
                const bool top = section.empty(), keys = section == "keys";
                if (top)
                    for (const char* k : {"width", "height", "fullscreen", "scale"})
                        owned = owned || key == k;
                for (const char* word : GAME_KEY_WORDS)
                    owned = owned || (keys && key == word) ||
                            ((top || keys) && key == std::string("key.") + word);
            }
            owned_.push_back(owned);
        }
    }
    size_t size() const { return lines_.size(); }
    const std::string& line(size_t i) const { return lines_[i]; }
    bool owned(size_t i) const { return owned_[i]; }
    // A line the writer may have added: one of the game's, a section's heading, a blank line.
    bool may_be_added(size_t i) const
    {
        const std::string t = lower_trimmed(lines_[i]);
        return owned_[i] || t.empty() || t == "\r" || t == "[keys]" || t == "[keys]\r";
    }

private:
    std::vector<std::string> lines_;
    std::vector<bool> owned_;
};

// Every line of the player's in before stands in after, in its order; what else after holds
// is the game's. A byte-order mark stays at the start, before whichever line is first.
void check_lines_kept(const std::string& with_mark_before, const std::string& with_mark_after)
{
    const std::string bom = "\xEF\xBB\xBF";
    const bool marked = with_mark_before.compare(0, 3, bom) == 0;
    check(marked == (with_mark_after.compare(0, 3, bom) == 0), "the byte-order mark moved");
    const OwnedLines was(with_mark_before.substr(marked ? 3 : 0));
    const OwnedLines now(with_mark_after.substr(marked ? 3 : 0));
    // A line of the game's that was set anew, or dropped (made a comment).
    auto set_anew = [&](size_t i, size_t j) {
        return was.owned(i) &&
               (now.owned(j) || now.line(j) == "# " + was.line(i) ||
                (i + 1 == was.size() && now.line(j) == "# " + was.line(i) + "\r"));
    };
    // The same line; the last, which had no line end, may have got the file's CRLF.
    auto same = [&](size_t i, size_t j) {
        return now.line(j) == was.line(i) ||
               (i + 1 == was.size() && now.line(j) == was.line(i) + "\r");
    };
    size_t j = 0;
    for (size_t i = 0; i < was.size(); ++i) {
        while (j < now.size() && !same(i, j) && !set_anew(i, j)) {
            check(now.may_be_added(j), "a line of the player's changed or went missing");
            ++j;
        }
        check(j < now.size(), "a line of the player's went missing");
        ++j;
    }
    for (; j < now.size(); ++j)
        check(now.may_be_added(j), "a line was added that is not the game's");
}

// What the game sets in a file: a look and keys the bytes choose.
void chosen_settings(const std::string& text, WindowLook* look, KeyBindings* keys)
{
    uint32_t h = 2166136261u;
    for (char c : text)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    look->width = static_cast<int32_t>(320 + h % 3000);
    look->height = static_cast<int32_t>(200 + (h >> 12) % 2000);
    look->fullscreen = (h >> 24) & 1;
    look->scale = static_cast<ScaleMode>((h >> 25) % 3);
    const char* lists[] = {"Space", "W, Up", "", "Left Ctrl, Keypad 8", "Up, \",\", \"Keypad ,\"",
                           "Keypad #, \"\"\"\""};
    for (int k = 0; k < GAME_KEY_COUNT; ++k) {
        const uint32_t pick = (h >> (3 * k)) % 7;
        keys->given[k] = pick < 6;
        keys->names[k] = pick < 6 ? lists[pick] : "";
    }
}

void check_settings(const std::string& text)
{
    const WindowLook start{320, 200, false, ScaleMode::stretch};
    WindowLook look = start;
    KeyBindings keys;
    std::string error;
    if (!parse_window_conf(text, &look, &error, &keys)) {
        check(same_look(look, start), "a refused window.conf changed the settings");
        check(error.rfind("line ", 0) == 0, "a refusal without its line number");
        check(printable(error) == error, "a refusal that shows unsafe text");
        std::string made;
        check(!set_conf_lines(text, "", {{"width", "640"}}, &made, &error),
              "lines set in a text that does not read as settings");
        return;
    }
    check(look.width >= 1 && look.width <= MAX_WINDOW_SIDE && look.height >= 1 &&
              look.height <= MAX_WINDOW_SIDE,
          "a window size out of bounds");
    WindowLook back{7, 9, true, ScaleMode::integer};
    check(parse_window_conf(format_window_conf(look), &back, &error),
          "written settings are refused");
    check(same_look(back, look), "written settings read back otherwise");

    // What is plainly meant reads the same in CRLF and after a byte-order mark.
    if (text.find('\r') == std::string::npos) {
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        WindowLook as_crlf = start;
        KeyBindings keys_crlf;
        check(parse_window_conf(crlf, &as_crlf, &error, &keys_crlf) && same_look(as_crlf, look) &&
                  same_keys(keys_crlf, keys),
              "the text in CRLF reads otherwise");
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) {
        WindowLook as_bom = start;
        KeyBindings keys_bom;
        check(parse_window_conf("\xEF\xBB\xBF" + text, &as_bom, &error, &keys_bom) &&
                  same_look(as_bom, look) && same_keys(keys_bom, keys),
              "the text after a byte-order mark reads otherwise");
    }

    // Saved with the window's lines and the keys, read again: what was set, and nothing else
    // of the player's changed.
    WindowLook set_look;
    KeyBindings set_keys;
    chosen_settings(text, &set_look, &set_keys);
    std::string saved;
    check(set_conf_lines(text, "", look_settings(text, set_look), &saved, &error),
          "a text that reads as settings does not take the window's lines");
    check(set_conf_lines(saved, "keys", key_settings(set_keys), &saved, &error),
          "a text that reads as settings does not take the keys");
    WindowLook read_look = start;
    KeyBindings read_keys;
    check(parse_window_conf(saved, &read_look, &error, &read_keys), "a saved text is refused");
    check(same_look(read_look, set_look), "the window's lines read back otherwise");
    check(same_keys(read_keys, set_keys), "the keys read back otherwise");
    check_lines_kept(text, saved);
    std::string again;
    check(set_conf_lines(saved, "", look_settings(saved, set_look), &again, &error) &&
              set_conf_lines(again, "keys", key_settings(set_keys), &again, &error) &&
              again == saved,
          "saving the same settings again changed the text");
}

// Any names as a key list, in a settings file and read back: the same names. The bytes'
// lines are the names (a name is no line break and no zero byte, and has no blanks at its
// ends, as a key's name).
void check_key_list(const std::string& text)
{
    std::vector<std::string> names;
    for (std::string line : lines_of(text)) {
        if (names.size() == 8)
            break;
        for (char& c : line)
            if (c == '\r' || c == '\0')
                c = '_';
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        names.push_back(line.substr(first, line.find_last_not_of(" \t") - first + 1));
    }
    const std::string list = key_list_text(names);
    check(key_list_names(list) == names, "a key list does not read back as its names");
    KeyBindings keys;
    const int fire = static_cast<int>(GameKey::fire);
    keys.given[fire] = true;
    keys.names[fire] = list;
    std::string saved, error;
    check(set_conf_lines("", "keys", key_settings(keys), &saved, &error),
          "a key list that no line can hold");
    WindowLook look;
    KeyBindings back;
    check(parse_window_conf(saved, &look, &error, &back) && back.given[fire] &&
              key_list_names(back.names[fire]) == names,
          "a key list saved does not read back as its names");
}

void check_command_lines(const std::vector<std::string>& words)
{
    std::vector<const char*> argv = {"skyrake"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    GameOptions game;
    std::string error;
    if (parse_command_line(static_cast<int>(argv.size()), argv.data(), &game, &error)) {
        check(!game.size_given || (game.width >= 1 && game.width <= MAX_WINDOW_SIDE &&
                                   game.height >= 1 && game.height <= MAX_WINDOW_SIDE),
              "a --window out of bounds");
        check(game.help || game.version || game.record_path.empty() || game.play_path.empty(),
              "--record with --play");
    } else {
        check(!error.empty(), "a refused command line without a reason");
        check(printable(error) == error, "a reason that shows unsafe text");
    }

    RunOptions run;
    error.clear();
    switch (parse_run_options(words, run, error)) {
    case RunCommand::run:
        check(run.ticks >= 0 || !run.replay_path.empty(), "a run without its length");
        check(run.fps >= RUN_MIN_FPS && run.fps <= RUN_MAX_FPS, "a pace out of 1..1000");
        check(run.replay_path.empty() || (run.keys_path.empty() && !run.seed_given),
              "a replay with keys or a seed of its own");
        check(run.compare[0].empty() && run.compare[1].empty(), "a run that holds a comparison");
        break;
    case RunCommand::compare: {
        // Two files named, and nothing of a game's run beside them (only --data).
        const RunOptions none;
        check(!run.compare[0].empty() && !run.compare[1].empty(), "a comparison without its files");
        check(run.ticks == none.ticks && !run.seed_given && run.fps == none.fps &&
                  run.keys_path.empty() && run.replay_path.empty() && run.record_path.empty() &&
                  run.trace_path.empty() && run.snaps.empty() && !run.fingerprint,
              "a comparison that holds a game's run");
        break;
    }
    case RunCommand::help:
        break;
    case RunCommand::bad:
        check(!error.empty(), "a refused run without a reason");
        check(printable(error) == error, "a reason that shows unsafe text");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_settings(text);
    check_key_list(text);

    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size() && words.size() < 64) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    check_command_lines(words);

    const std::string safe = printable(text);
    for (char c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        check(byte >= 0x20 && byte != 0x7F, "a control character in the safe form");
    }
    check(printable(safe) == safe, "the safe form is not its own safe form");
    const std::string quoted = shown_text(text, 40);
    check(printable(quoted) == quoted, "a quoted word that is not safe");
    return 0;
}
