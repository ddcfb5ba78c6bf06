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

#include "actors/intro.h"
#include "frontend/keys.h"
#include "frontend/recording.h"
#include "frontend/ticks.h"
#include "platform/core/hooks.h"
#include "platform/platform.h"
#include "support/random.h"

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
    std::FILE* file = nullptr;
    std::string path;
    TickCounter counter;
    int64_t ticks_presented = 0;
    uint8_t keys = 0;                 // no key is down before tick 1
    bool failed = false;
};

Recorder recorder;

void record_line(const std::string& line)
{
    if (recorder.file == nullptr || recorder.failed)
        return;
    // One write and a flush per line: whatever ends the process leaves whole lines only.
    if (std::fwrite(line.data(), 1, line.size(), recorder.file) != line.size() ||
        std::fflush(recorder.file) != 0) {
        recorder.failed = true;
        std::fprintf(stderr, "skyrake: warning: the recording %s could not be written whole\n",
                     recorder.path.c_str());
    }
}

void recorder_look(void*)
{
    if (tick_counter_look(recorder.counter, core_present_count()) == TickEvent::loop_started)
        record_line(recording_header(rng_state, frame_rate, pose_divisor));
}

void recorder_present(const PresentFrame&, uint32_t, void*)
{
    if (!recorder.counter.loop_started)
        return;
    const int64_t tick = ++recorder.ticks_presented;
    const uint8_t keys = keys_seen_now();
    if (keys != recorder.keys) {
        record_line(recording_key_line(tick, keys));
        recorder.keys = keys;
    }
}

// At the end of the process: a game that got to its loop gets its end line.
void recorder_finish()
{
    if (recorder.file == nullptr)
        return;
    if (recorder.counter.loop_started)
        record_line(recording_end_line(recorder.ticks_presented));
    if (std::fclose(recorder.file) != 0 && !recorder.failed)
        std::fprintf(stderr, "skyrake: warning: the recording %s could not be written whole\n",
                     recorder.path.c_str());
    recorder.file = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The player

struct Player {
    Recording recording;
    std::string path;
    TickCounter counter;
    uint8_t keys = 0;
    bool closing = false;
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
                 "skyrake: warning: %s: the game started with seed %d frame_rate %u "
                 "pose_divisor %d, not as recorded; it will not play the same\n",
                 player_state.path.c_str(), rng_state, frame_rate, pose_divisor);
}

void player_look(void*)
{
    Player& p = player_state;
    if (tick_counter_look(p.counter, core_present_count()) == TickEvent::loop_started)
        check_start(p.recording);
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

} // namespace

bool session_record(const char* path)
{
    if (recorder.file != nullptr) {
        std::fprintf(stderr, "skyrake: --record: a recording is already being made\n");
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "skyrake: --record: cannot write %s: %s\n", path,
                     std::strerror(errno));
        return false;
    }
    if (!core_add_pump_hook(recorder_look, nullptr) ||
        !core_add_present_hook(recorder_present, nullptr)) {
        core_remove_pump_hook(recorder_look, nullptr);
        std::fclose(file);
        std::fprintf(stderr, "skyrake: --record: no room for another watcher of the game\n");
        return false;
    }
    recorder = Recorder{};
    recorder.file = file;
    recorder.path = path;
    std::atexit(recorder_finish);
    return true;
}

bool session_play(const char* path)
{
    Recording recording;
    std::string error;
    if (!read_recording(path, recording, error)) {
        std::fprintf(stderr, "skyrake: %s\n", error.c_str());
        return false;
    }
    if (!recording.ended)
        std::fprintf(stderr,
                     "skyrake: warning: %s has no end line (its game did not close normally); "
                     "it plays to its last key line, tick %lld\n",
                     path, static_cast<long long>(recording.ticks));
    if (!core_add_pump_hook(player_look, nullptr)) {
        std::fprintf(stderr, "skyrake: no room for another watcher of the game\n");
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
