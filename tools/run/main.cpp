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
#include "frontend/trace_writer.h"
#include "frontend/words.h"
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
    switch (parse_run_options(args, options, error)) {
    case RunCommand::help:
        std::fputs(run_usage_text(), stdout);
        return 0;
    case RunCommand::bad:
        return bad_options(error);
    case RunCommand::run:
        break;
    }
    // Without --data: the current folder when it holds SR.LEV, else where the program's own
    // layout keeps the data (beside it, its data/ folder, the installed one).
    if (options.data_dir.empty()) {
        std::error_code here_error;
        const std::filesystem::path here_path = std::filesystem::current_path(here_error);
        const std::string here = here_error ? std::string(".") : file_name(here_path);
        options.data_dir = data_dir_without_option("skyrake-run", here);
    }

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
    // Also after a fatal error, which ends the process from inside the game.
    std::atexit(report_missing_snaps);

    int status = WinMain(1, 0, "", SW_SHOWNORMAL);
    // A game that closed normally but left an output less than whole says so in its status.
    session_finish();
    if (status == 0 && failed_outputs > 0)
        status = EXIT_OUTPUT_FAILED;
    return status;
}
