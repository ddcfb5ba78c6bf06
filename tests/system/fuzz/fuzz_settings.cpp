// fuzz_settings.cpp -- libFuzzer target: any bytes as window.conf and as both programs' command
// lines, and through the one safe form of outside text
//
// window.conf: a refusal leaves the settings as they were and names a line; an accepted file
// gives settings within their bounds that read back the same once written. The bytes split at
// each zero byte are the words of a command line for skyrake and for skyrake-run: each is taken
// or refused with a reason, never more. The safe form of the bytes holds no control character
// and no broken UTF-8, and is its own safe form.
#include "files/shown.h"
#include "frontend/options.h"
#include "frontend/run_options.h"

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

void check_settings(const std::string& text)
{
    const WindowLook start{320, 200, false, ScaleMode::stretch};
    WindowLook look = start;
    std::string error;
    if (!parse_window_conf(text, &look, &error)) {
        check(same_look(look, start), "a refused window.conf changed the settings");
        check(error.rfind("line ", 0) == 0, "a refusal without its line number");
        check(printable(error) == error, "a refusal that shows unsafe text");
        return;
    }
    check(look.width >= 1 && look.width <= MAX_WINDOW_SIDE && look.height >= 1 &&
              look.height <= MAX_WINDOW_SIDE,
          "a window size out of bounds");
    WindowLook back{7, 9, true, ScaleMode::integer};
    check(parse_window_conf(format_window_conf(look), &back, &error),
          "written settings are refused");
    check(same_look(back, look), "written settings read back otherwise");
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
        break;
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
