// main.cpp -- skyrake-run: the whole game on the headless back end, scripted, traced and snapped
//
// Reads the options and the keys script (or the recorded game), opens the trace and the
// recording, moves into the data directory, sets the virtual clock and hands over to the game's
// own WinMain. See options.cpp for the usage.
#include "files/files.h"
#include "files/shown.h"
#include "frontend/data_dir.h"
#include "frontend/key_script.h"
#include "frontend/outputs.h"
#include "frontend/recording.h"
#include "frontend/run_options.h"
#include "frontend/runner.h"
#include "frontend/session.h"
#include "frontend/trace_compare.h"
#include "frontend/two_games.h"
#include "frontend/trace_writer.h"
#include "frontend/words.h"
#include "platform/core/hooks.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/platform.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int EXIT_BAD_OPTIONS = 2;
constexpr int EXIT_OUTPUT_FAILED = 3;
// A replay that left its recording's checkpoints (a recording of other data, another version).
constexpr int EXIT_LEFT_ITS_RECORDING = 4;

const char* const DATA_FILES[] = {"SR.LEV", "SR.BMP", "SR.PCX", "SR1.PCX"};

int bad_options(const std::string& message)
{
    std::fprintf(stderr, "skyrake-run: %s\n%s\n", message.c_str(), run_usage_line());
    return EXIT_BAD_OPTIONS;
}

int bad_input(const std::string& message)
{
    std::fprintf(stderr, "skyrake-run: %s\n", message.c_str());
    return EXIT_BAD_OPTIONS;
}

// The system timer's count now: ticks since local midnight at 18.2 a second.
uint32_t time_of_day_ticks()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    host_local_time(seconds, &local);
    const int64_t since_midnight_ms =
        (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
        duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return static_cast<uint32_t>(since_midnight_ms * 182 / 10000);
}

void report_missing_snaps()
{
    runner_report_missing_snaps();
}

// Without --data: the current folder when it holds SR.LEV, else where the program's own
// layout keeps the data (beside it, its data/ folder, the installed one).
void find_data_dir(RunOptions& options)
{
    if (!options.data_dir.empty())
        return;
    std::error_code here_error;
    const std::filesystem::path here_path = std::filesystem::current_path(here_error);
    const std::string here = here_error ? std::string(".") : file_name(here_path);
    options.data_dir = data_dir_without_option("skyrake-run", here);
}

// ---------------------------------------------------------------------------------------------
// --compare A B

constexpr int EXIT_DIFFERENT = 1;
// A trace of a long game: an hour's is some 60 MB.
constexpr size_t MAX_TRACE_BYTES = size_t{1} << 30;

// One side of the comparison: a recording to play, or a trace as it stands.
struct Side {
    std::string name;
    bool is_recording = false;
    Recording recording;
    std::string trace;
};

bool read_side(const std::string& path, Side& side, std::string& error)
{
    side.name = printable(path);
    std::string text;
    const InputRead read = read_input_text(path.c_str(), MAX_TRACE_BYTES, &text);
    if (read.fault != ReadFault::none) {
        error = "--compare: " + side.name + " " + read_fault_text(read, MAX_TRACE_BYTES);
        return false;
    }
    // Read as written on any system: a trace checked out on Windows has CR LF line ends, and
    // an editor's byte-order mark may come first.
    drop_windows_line_ends(text);
    if (text.rfind(RECORDING_FIRST_LINE, 0) == 0) {
        side.is_recording = true;
        return read_recording(path, side.recording, error);
    }
    // A trace: a header line and tick lines, each a JSON object, each ended by a line break.
    if (text.empty() || text[0] != '{') {
        error = "--compare: " + side.name + " is neither a recording nor a trace";
        return false;
    }
    if (text.back() != '\n') {
        error = "--compare: " + side.name + ": its last line is cut short";
        return false;
    }
    std::vector<TraceField> fields;
    int64_t line = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        ++line;
        std::string why;
        if (!trace_fields(text.substr(at, end - at), fields, why)) {
            error = "--compare: " + side.name + ", line " + std::to_string(line) +
                    ": not a trace line (" + why + ")";
            return false;
        }
        at = end + 1;
    }
    side.trace = std::move(text);
    return true;
}

// The game ended itself with a fatal error, its message said why: the data it was given
// cannot play the recordings, and there is no answer.
int unplayable_data(int, void* data_dir)
{
    std::fprintf(stderr,
                 "skyrake-run: --compare: the recordings cannot be played on the data in %s\n",
                 printable(*static_cast<const std::string*>(data_dir)).c_str());
    return EXIT_BAD_OPTIONS;
}

// The traces of both, the recordings among them played in this one process, then the first
// difference; the header's, before anything is played, when the recordings start differently.
// Data that cannot play them is bad input, as a file that is no game is: status 2, never 1.
int compare_games(RunOptions& options)
{
    Side sides[2];
    std::string error;
    for (int i = 0; i < 2; ++i)
        if (!read_side(options.compare[i], sides[i], error))
            return bad_input(error);
    if (sides[0].is_recording && sides[1].is_recording) {
        const Recording& a = sides[0].recording;
        const Recording& b = sides[1].recording;
        const char* field = a.seed != b.seed                 ? "seed"
                            : a.frame_rate != b.frame_rate     ? "frame_rate"
                            : a.pose_divisor != b.pose_divisor ? "pose_divisor"
                                                               : nullptr;
        if (field != nullptr) {
            const auto value = [&](const Recording& r) {
                return std::to_string(field[0] == 's'   ? r.seed
                                      : field[0] == 'f' ? r.frame_rate
                                                        : r.pose_divisor);
            };
            std::printf("the header differs first in %s: %s in %s, %s in %s\n", field,
                        value(a).c_str(), sides[0].name.c_str(), value(b).c_str(),
                        sides[1].name.c_str());
            return EXIT_DIFFERENT;
        }
    }
    std::vector<const Recording*> games;
    for (const Side& side : sides)
        if (side.is_recording)
            games.push_back(&side.recording);
    if (!games.empty()) {
        find_data_dir(options);
        std::error_code ec;
        if (!std::filesystem::is_directory(file_path(options.data_dir), ec))
            return bad_input("--data: no such directory: " + printable(options.data_dir));
        std::filesystem::current_path(file_path(options.data_dir), ec);
        if (ec)
            return bad_input("--data: cannot enter " + printable(options.data_dir) + ": " +
                             ec.message());
        static std::vector<std::string> traces;
        if (!two_games_install(games, &traces))
            return EXIT_BAD_OPTIONS;
        core_on_failure(unplayable_data, &options.data_dir);
        const int status = WinMain(1, 0, "", SW_SHOWNORMAL);
        core_on_failure(nullptr, nullptr);
        if (status != 0 || !two_games_played()) {
            std::fprintf(stderr, "skyrake-run: --compare: the games could not be played to their "
                                 "ends\n");
            return EXIT_BAD_OPTIONS;
        }
        size_t next = 0;
        for (Side& side : sides)
            if (side.is_recording)
                side.trace = std::move(traces[next++]);
    }
    const TraceDifference d = first_trace_difference(sides[0].trace, sides[1].trace);
    std::printf("%s", describe_trace_comparison(sides[0].name, sides[1].name, d).c_str());
    return d.line == 0 ? 0 : EXIT_DIFFERENT;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // A file grown past the process's size limit is a failed write, reported as any other,
    // not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    program_name = "skyrake-run";
    // The words as they were typed, in UTF-8 on every system.
    std::vector<std::string> args = host_arguments(argc, argv);
    if (!args.empty())
        args.erase(args.begin());
    RunOptions options;
    std::string error;
    const RunCommand command = parse_run_options(args, options, error);
    switch (command) {
    case RunCommand::help:
        std::fputs(run_usage_text(), stdout);
        return 0;
    case RunCommand::bad:
        return bad_options(error);
    case RunCommand::run:
    case RunCommand::compare:
        break;
    }
    // Two traces are compared without any data.
    if (command == RunCommand::compare)
        return compare_games(options);
    find_data_dir(options);

    // Nothing this run writes may be a file it reads, or another file it writes: checked by
    // name before anything is opened for writing.
    std::vector<NamedFile> inputs, outputs;
    if (!options.keys_path.empty())
        inputs.push_back({"--keys", options.keys_path});
    if (!options.replay_path.empty())
        inputs.push_back({"--replay", options.replay_path});
    for (const char* name : DATA_FILES)
        inputs.push_back({std::string("the data file"), options.data_dir + "/" + name});
    if (!options.trace_path.empty())
        outputs.push_back({"--trace", options.trace_path});
    if (!options.record_path.empty())
        outputs.push_back({"--record", options.record_path});
    for (const SnapRequest& snap : options.snaps)
        outputs.push_back({"--snap " + std::to_string(snap.present), snap.path});
    const std::string clash = same_file_clash(inputs, outputs);
    if (!clash.empty())
        return bad_input(clash);

    // Built once, before the hooks and the exit handler that read it.
    static RunPlan plan;
    std::error_code ec;
    std::string warning;
    if (!options.keys_path.empty() &&
        !read_key_script(options.keys_path, plan.keys, error, &warning))
        return bad_input(error);
    if (!warning.empty())
        std::fprintf(stderr, "skyrake-run: warning: %s\n", warning.c_str());
    if (!options.replay_path.empty()) {
        // Read here for its errors and its length; the player reads it again when it starts.
        Recording recording;
        if (!read_recording(options.replay_path, recording, error))
            return bad_input(error);
        if (options.ticks < 0 || options.ticks > recording.ticks)
            options.ticks = recording.ticks;
        const std::filesystem::path path =
            std::filesystem::absolute(file_path(options.replay_path), ec);
        if (ec)
            return bad_input("--replay: bad file name " + printable(options.replay_path));
        options.replay_path = file_name(path);
    }
    plan.ticks = options.ticks;

    if (!std::filesystem::is_directory(file_path(options.data_dir), ec))
        return bad_input("--data: no such directory: " + printable(options.data_dir));

    // The files named on the command line are meant from here, not from the data directory.
    // A snapshot that could never be written is refused now, not after the game has run.
    for (const SnapRequest& snap : options.snaps) {
        const std::string path = file_name(std::filesystem::absolute(file_path(snap.path), ec));
        if (ec || path.empty())
            return bad_input("--snap: bad file name " + printable(snap.path));
        int error_number = 0;
        if (!output_possible(path, &error_number))
            return bad_input("--snap " + std::to_string(snap.present) + ": cannot write " +
                             printable(snap.path) + ": " + std::strerror(error_number));
        plan.snaps.push_back({snap.present, path});
    }
    // The trace and the recording are opened later, from the data directory: their names are
    // meant from here too, and refused now when no file could be made there.
    for (std::string* path : {&options.trace_path, &options.record_path}) {
        if (path->empty())
            continue;
        const char* what = path == &options.trace_path ? "--trace" : "--record";
        const std::string absolute = file_name(std::filesystem::absolute(file_path(*path), ec));
        if (ec || absolute.empty())
            return bad_input(std::string(what) + ": bad file name " + printable(*path));
        int error_number = 0;
        if (!output_possible(absolute, &error_number))
            return bad_input(std::string(what) + ": cannot write " + printable(*path) + ": " +
                             std::strerror(error_number));
        *path = absolute;
    }

    std::filesystem::current_path(file_path(options.data_dir), ec);
    if (ec)
        return bad_input("--data: cannot enter " + printable(options.data_dir) + ": " +
                         ec.message());

    runner_install(plan);
    // The player sets the clock and takes the keys, as it does in the window.
    if (!options.replay_path.empty()) {
        if (!session_play(options.replay_path.c_str()))
            return EXIT_BAD_OPTIONS;
    } else {
        headless_set_clock(options.seed_given ? options.seed : time_of_day_ticks(), options.fps);
    }
    // Each says why on standard error itself. The trace goes to a file beside its own until
    // the game has ended; the recording is written only once the game's loop has started.
    if (!options.record_path.empty() && !session_record(options.record_path.c_str()))
        return EXIT_BAD_OPTIONS;
    if (!options.trace_path.empty() && !tracer_start(options.trace_path.c_str()))
        return EXIT_BAD_OPTIONS;
    if (options.fingerprint && !tracer_fingerprint_start())
        return EXIT_BAD_OPTIONS;
    // Also after a fatal error, which ends the process from inside the game.
    std::atexit(report_missing_snaps);

    int status = WinMain(1, 0, "", SW_SHOWNORMAL);
    // A game that closed normally but left an output less than whole says so in its status.
    // The fingerprint of a game that closed: of its whole trace, as it ran.
    if (options.fingerprint && status == 0)
        std::printf("%s\n", tracer_fingerprint().c_str());
    session_finish();
    if (status == 0 && failed_outputs > 0)
        status = EXIT_OUTPUT_FAILED;
    // The replay played to its end but left its recording's course (said when it did).
    if (status == 0 && !options.replay_path.empty() && session_play_left_at() >= 0)
        status = EXIT_LEFT_ITS_RECORDING;
    return status;
}
