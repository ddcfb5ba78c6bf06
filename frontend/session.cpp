// session.cpp -- recorded games: the recorder and the player, on the platform's hooks
//
// The recorder writes the header when the message loop starts (the seed and the intro's
// measure are known by then and nothing has played yet) and, at each tick's present, the keys
// that tick saw: the key table changes only while events are collected at a look at the queue,
// never inside a tick, so at its present it still holds what the tick's key tests read. The
// player runs the game on the virtual clock from the recorded seed at a pace that makes the
// intro measure the recorded frame rate, and feeds the key table from the recording at every
// look at the queue; the keyboard no longer reaches the game, closing the window still works,
// and once the recorded ticks are played the player closes the window.
#include "frontend/session.h"

#include "game/actors/intro.h"
#include "files/files.h"
#include "files/shown.h"
#include "frontend/course_check.h"
#include "frontend/key_script.h"
#include "frontend/recording.h"
#include "frontend/ticks.h"
#include "frontend/trace_format.h"
#include "frontend/trace_writer.h"
#include "frontend/words.h"
#include "platform/core/hooks.h"
#include "platform/platform.h"
#include "game/support/random.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------------
// The recorder

struct Recorder {
    std::string path;                 // empty: no recording
    OutputFile file;
    bool open = false;                // the file is in place and being written
    bool failed = false;              // not written whole: named at the end
    bool cut = false;                 // it ends early, at cut_tick
    int64_t cut_tick = 0;
    int64_t whole = 0;                // bytes of whole lines; the reserve line follows them
    TickCounter counter;
    int64_t ticks_presented = 0;
    uint8_t keys = 0;                 // no key is down before tick 1
    uint32_t check_view = 0;          // CRC of the latest present of a checkpoint's tick
};

Recorder recorder;

// Tick t has a checkpoint.
bool checked_tick(int64_t t)
{
    return t > 0 && t % COURSE_CHECK_TICKS == 0;
}

// While the game runs, the file ends with this comment line, which holds the room that the end
// line will take; so a recording that cannot go on can always be marked as ended, even on a
// full disk. A game killed while it plays leaves it behind: whole lines, and no end line.
constexpr const char* RESERVE_LINE = "# game in progress\n";
static_assert(sizeof("# game in progress\n") >= sizeof("# end 2147483647\n"));

// A device or a pipe takes lines as they come: there is nothing to keep room in or to cut.
std::string reserve()
{
    return recorder.file.straight ? "" : RESERVE_LINE;
}

// The game went on past what the file could take: the recording ends after tick last, its
// last whole one, and says so with its end line in the room kept for it. Should even that fail,
// it ends with its last whole line.
void cut_recording(int64_t last)
{
    recorder.cut = true;
    recorder.failed = true;
    recorder.cut_tick = last;
    if (recorder.file.straight)
        return;
    const std::string end = recording_end_line(last);
    if (!output_write_at(&recorder.file, recorder.whole, end.data(), end.size()) ||
        !output_cut(&recorder.file, recorder.whole + static_cast<int64_t>(end.size())))
        output_cut(&recorder.file, recorder.whole);
}

// The line, then the reserve again after it; the tick the line belongs to.
void record_line(const std::string& line, int64_t tick)
{
    if (!recorder.open || recorder.cut)
        return;
    const std::string text = line + reserve();
    if (output_write_at(&recorder.file, recorder.whole, text.data(), text.size()))
        recorder.whole += static_cast<int64_t>(line.size());
    else
        cut_recording(tick - 1);
}

// When the loop starts: the header into a new file beside the recording's, which then takes the
// recording's name. Until now an earlier file of that name is untouched, so a start that fails
// (no display, no SR.LEV) loses nothing.
void begin_recording()
{
    // The data the game is played on (it reads its files from here) goes with the header.
    const std::string text = recording_header(rng_state, frame_rate, pose_divisor) +
                             recording_data_text("");
    if (!output_open(&recorder.file, recorder.path) ||
        !output_write(&recorder.file, text.data(), text.size()) ||
        !output_write(&recorder.file, reserve().data(), reserve().size()) ||
        !output_place(&recorder.file)) {
        recorder.failed = true;
        output_abandon(&recorder.file);
        return;
    }
    recorder.open = true;
    recorder.whole = static_cast<int64_t>(text.size());
}

// At the look after a checkpoint's tick: where the game is, as its trace line says.
void recorder_look(void*)
{
    switch (tick_counter_look(recorder.counter, core_present_count())) {
    case TickEvent::loop_started:
        begin_recording();
        break;
    case TickEvent::tick_ended:
        if (checked_tick(recorder.counter.ticks)) {
            const TraceTick t = capture_trace_tick(recorder.counter.ticks, recorder.check_view);
            record_line(recording_check_line(course_checkpoint(t.t, t.score,
                                                               format_trace_tick(t))),
                        recorder.counter.ticks + 1);
        }
        break;
    case TickEvent::nothing:
        break;
    }
}

void recorder_present(const PresentFrame& frame, uint32_t, void*)
{
    if (!recorder.counter.loop_started)
        return;
    if (checked_tick(recorder.counter.ticks + 1))
        recorder.check_view = present_view_crc(frame);
    const int64_t tick = ++recorder.ticks_presented;
    const uint8_t keys = keys_seen_now();
    if (keys != recorder.keys) {
        record_line(recording_key_line(tick, keys), tick);
        recorder.keys = keys;
    }
}

// A game that got to its loop gets its end line in the room kept for it.
bool recorder_finish()
{
    if (recorder.path.empty())
        return true;
    core_remove_pump_hook(recorder_look, nullptr);
    core_remove_present_hook(recorder_present, nullptr);
    if (recorder.open && !recorder.cut) {
        const std::string end = recording_end_line(recorder.ticks_presented);
        if (!output_write_at(&recorder.file, recorder.whole, end.data(), end.size()) ||
            (!recorder.file.straight &&
             !output_cut(&recorder.file, recorder.whole + static_cast<int64_t>(end.size())))) {
            recorder.failed = true;
            output_cut(&recorder.file, recorder.whole);
        }
    }
    // Another game recording to the same name took it when its loop started (or the name was
    // removed or moved meanwhile): this game's lines are in a file no name leads to any more.
    const bool lost = recorder.open && !output_still_named(recorder.file);
    if (lost)
        recorder.failed = true;
    if (recorder.open && !output_close(&recorder.file))
        recorder.failed = true;
    const std::string name = printable(recorder.path);
    const std::string why = output_error_text(recorder.file);
    if (lost)
        std::fprintf(stderr, "%s: the recording %s was lost: while the game ran, another file "
                     "took its name (another game recording to it?) or it was removed\n",
                     program_name, name.c_str());
    else if (recorder.failed && !recorder.open && recorder.file.straight)
        std::fprintf(stderr, "%s: the recording %s could not be written (%s)\n", program_name,
                     name.c_str(), why.c_str());
    else if (recorder.failed && !recorder.open)
        std::fprintf(stderr, "%s: the recording %s could not be written (%s); %s is as it "
                     "was\n", program_name, name.c_str(), why.c_str(), name.c_str());
    else if (recorder.cut)
        std::fprintf(stderr, "%s: the recording %s could not be written whole (%s): it "
                     "ends at tick %lld of %lld\n", program_name, name.c_str(), why.c_str(),
                     static_cast<long long>(recorder.cut_tick),
                     static_cast<long long>(recorder.ticks_presented));
    else if (recorder.failed)
        std::fprintf(stderr, "%s: the recording %s could not be written whole (%s): it "
                     "has no end line\n", program_name, name.c_str(), why.c_str());
    const bool whole = !recorder.failed;
    if (!whole)
        ++failed_outputs;
    recorder = Recorder{};
    return whole;
}

void finish_at_exit()
{
    session_finish();
}

// ---------------------------------------------------------------------------------------------
// The player

struct Player {
    Recording recording;
    std::string path;
    TickCounter counter;
    uint8_t keys = 0;
    bool closing = false;
    CourseCheck check;
    uint32_t check_view = 0;          // CRC of the latest present of a checkpoint's tick
};

Player player_state;

void hold_keys(uint8_t keys)
{
    change_keys(player_state.keys, keys, core_script_key);
    player_state.keys = keys;
}

void check_start(const Recording& r)
{
    if (rng_state == r.seed && frame_rate == r.frame_rate && pose_divisor == r.pose_divisor)
        return;
    std::fprintf(stderr,
                 "%s: warning: %s: the game started with seed %d frame_rate %u "
                 "pose_divisor %d, not as recorded; it will not play the same\n", program_name,
                 printable(player_state.path).c_str(), rng_state, frame_rate, pose_divisor);
}

void player_look(void*)
{
    Player& p = player_state;
    const TickEvent event = tick_counter_look(p.counter, core_present_count());
    if (event == TickEvent::loop_started) {
        check_start(p.recording);
        if (course_check_start(p.check, p.recording.checkpoints, p.recording.data))
            std::fprintf(stderr, "%s: warning: %s\n", program_name,
                         course_other_data_text(p.path).c_str());
    } else if (event == TickEvent::tick_ended && checked_tick(p.counter.ticks) && !p.closing) {
        const TraceTick t = capture_trace_tick(p.counter.ticks, p.check_view);
        if (course_check_tick(p.check, t.t, t.score, format_trace_tick(t)))
            std::fprintf(stderr, "%s: %s\n", program_name,
                         course_left_text(p.path, p.check).c_str());
    }
    if (!p.counter.loop_started || p.closing)
        return;
    if (p.counter.ticks >= p.recording.ticks) {
        hold_keys(0);
        p.closing = true;
        PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
        return;
    }
    // The keys of the tick that a quiet queue now starts.
    hold_keys(keys_at(p.recording.keys, p.counter.ticks + 1));
}

void player_present(const PresentFrame& frame, uint32_t, void*)
{
    Player& p = player_state;
    if (p.counter.loop_started && checked_tick(p.counter.ticks + 1))
        p.check_view = present_view_crc(frame);
}

} // namespace

bool session_record(const char* path)
{
    if (!recorder.path.empty()) {
        std::fprintf(stderr, "%s: --record: a recording is already being made\n", program_name);
        return false;
    }
    // Nothing is written until the game's loop starts; here only the room for it is checked.
    int error_number = 0;
    if (!output_possible(path, &error_number)) {
        std::fprintf(stderr, "%s: --record: cannot write %s: %s\n", program_name,
                     printable(path).c_str(), std::strerror(error_number));
        return false;
    }
    if (!core_add_pump_hook(recorder_look, nullptr) ||
        !core_add_present_hook(recorder_present, nullptr)) {
        core_remove_pump_hook(recorder_look, nullptr);
        std::fprintf(stderr, "%s: --record: no room for another watcher of the game\n",
                     program_name);
        return false;
    }
    recorder = Recorder{};
    recorder.path = path;
    static bool finish_registered = false;
    if (!finish_registered)
        finish_registered = std::atexit(finish_at_exit) == 0;
    return true;
}

bool session_play(const char* path)
{
    Recording recording;
    std::string error;
    if (!read_recording(path, recording, error)) {
        std::fprintf(stderr, "%s: %s\n", program_name, error.c_str());
        return false;
    }
    warn_of_an_unfinished_recording(path, recording);
    if (!core_add_pump_hook(player_look, nullptr) ||
        !core_add_present_hook(player_present, nullptr)) {
        core_remove_pump_hook(player_look, nullptr);
        std::fprintf(stderr, "%s: no room for another watcher of the game\n", program_name);
        return false;
    }
    player_state = Player{};
    player_state.recording = std::move(recording);
    player_state.path = path;
    core_use_virtual_clock(static_cast<uint32_t>(player_state.recording.seed),
                           player_state.recording.fps);
    core_script_keys(true);
    return true;
}

int64_t session_play_left_at()
{
    return player_state.check.left_at;
}

void warn_of_an_unfinished_recording(const char* path, const Recording& recording)
{
    const std::string name = printable(path);
    if (recording.cut_line != 0)
        std::fprintf(stderr,
                     "%s: warning: %s: line %lld is cut short (no line break ends it); it "
                     "is not played\n", program_name,
                     name.c_str(), static_cast<long long>(recording.cut_line));
    if (!recording.ended)
        std::fprintf(stderr,
                     "%s: warning: %s has no end line (its game did not close normally); "
                     "it plays to its last key line, tick %lld\n", program_name,
                     name.c_str(), static_cast<long long>(recording.ticks));
}

bool session_finish()
{
    const bool recorded = recorder_finish();
    const bool traced = tracer_finish();
    return recorded && traced;
}
