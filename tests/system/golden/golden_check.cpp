// golden_check.cpp -- replays a golden game and compares its trace with the committed one
//
//   golden_check [--renew] --data DIR --trace FILE GAME.rec GAME.trace.gz
//
// The game is replayed in this process the way `skyrake-run --replay GAME.rec --trace FILE`
// replays it: the same runner, the same recorded-game player, the same tracer, the unchanged
// WinMain on the headless back end. No other process is started, so the check runs as it stands
// wherever the game's tests run (under an emulator too). The trace of the replay is left in FILE.
//
// Without --renew: status 0 when the trace is the expected one; 1, with the first tick and field
// that differ, when it is not; 2 when something needed is missing or damaged.
// With --renew: GAME.trace.gz is written anew from the replay (whole or not at all), after a line
// saying whether and where it changed.
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/system/golden/golden_trace.h"
#include "frontend/runner.h"
#include "frontend/recording.h"
#include "frontend/session.h"
#include "frontend/trace_writer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int EXIT_DIFFERS = 1;
constexpr int EXIT_BAD = 2;

const char* const usage =
    "usage: golden_check [--renew] --data DIR --trace FILE GAME.rec GAME.trace.gz\n";

struct CheckOptions {
    bool renew = false;
    std::string data_dir, trace_path, recording_path, expected_path;
};

int bad(const std::string& message)
{
    std::fprintf(stderr, "golden_check: %s\n", message.c_str());
    return EXIT_BAD;
}

bool parse_options(int argc, char** argv, CheckOptions& options, std::string& error)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--renew") {
            options.renew = true;
        } else if (arg == "--data" || arg == "--trace") {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            (arg == "--data" ? options.data_dir : options.trace_path) = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            files.push_back(arg);
        }
    }
    if (options.data_dir.empty() || options.trace_path.empty() || files.size() != 2) {
        error = "--data, --trace, a recording and an expected trace are all needed";
        return false;
    }
    options.recording_path = files[0];
    options.expected_path = files[1];
    return true;
}

// The game's name: the recording's file name without its extension.
std::string game_name(const std::string& recording_path)
{
    return std::filesystem::path(recording_path).stem().string();
}

bool make_absolute(std::string& path, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) {
        error = "bad file name " + path;
        return false;
    }
    path = absolute.string();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    CheckOptions options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "golden_check: %s\n%s", error.c_str(), usage);
        return EXIT_BAD;
    }
    const std::string game = game_name(options.recording_path);
    if (!make_absolute(options.recording_path, error) ||
        !make_absolute(options.expected_path, error) || !make_absolute(options.trace_path, error))
        return bad(error);

    Recording recording;
    if (!read_recording(options.recording_path, recording, error))
        return bad(error);
    if (!recording.ended)
        return bad(options.recording_path + ": a golden game's recording needs its end line");

    // The expected trace is read before the game runs: a missing one is a failure, not a pass.
    std::string expected;
    bool have_expected = false;
    {
        std::string data;
        if (read_whole_file(options.expected_path, GOLDEN_MAX_FILE, data, error)) {
            if (!gunzip_text(data, GOLDEN_MAX_TRACE, expected, error))
                return bad(options.expected_path + ": " + error);
            have_expected = true;
        } else if (!options.renew) {
            return bad(error + " (the expected trace of golden game " + game + ")");
        }
    }

    std::error_code ec;
    if (!std::filesystem::is_directory(options.data_dir, ec))
        return bad("--data: no such directory: " + options.data_dir);

    // As skyrake-run --replay: the plan's ticks are the recording's, the keys its player's.
    static RunPlan plan;
    plan.ticks = recording.ticks;
    std::filesystem::current_path(options.data_dir, ec);
    if (ec)
        return bad("--data: cannot enter " + options.data_dir + ": " + ec.message());
    runner_install(plan);
    // The trace is written whole or not at all (a temporary file beside it, then renamed).
    if (!tracer_start(options.trace_path.c_str()))
        return EXIT_BAD;
    if (!session_play(options.recording_path.c_str()))
        return EXIT_BAD;
    const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);
    if (!tracer_finish())
        return bad("--trace: " + options.trace_path + " could not be written whole");
    if (status != 0)
        return bad("golden game " + game + ": the game ended with status " +
                   std::to_string(status));

    std::string got;
    if (!read_whole_file(options.trace_path, GOLDEN_MAX_TRACE, got, error))
        return bad(error);

    if (options.renew) {
        if (have_expected && expected == got) {
            std::printf("golden game %s: unchanged\n", game.c_str());
            return 0;
        }
        if (have_expected)
            std::printf("golden game %s: renewed; it changed here:\n%s", game.c_str(),
                        describe_difference(game, first_trace_difference(expected, got)).c_str());
        else
            std::printf("golden game %s: written\n", game.c_str());
        const std::string packed = gzip_text(got);
        if (packed.empty())
            return bad("zlib could not compress the trace");
        if (!write_whole_file(options.expected_path, packed, error))
            return bad(error);
        return 0;
    }

    const TraceDifference difference = first_trace_difference(expected, got);
    if (difference.line == 0) {
        std::printf("%s", describe_difference(game, difference).c_str());
        return 0;
    }
    std::fprintf(stderr, "%s  the replay's whole trace is in %s\n",
                 describe_difference(game, difference).c_str(), options.trace_path.c_str());
    return EXIT_DIFFERS;
}
