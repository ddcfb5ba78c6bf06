// runner.cpp -- the headless runner's hold on the game: key script in, trace and snapshots out
//
// The game is not changed for the runner; it watches the game only through the back end's hooks.
// Nothing is taken from the message queue before the game's loop starts, so the first
// PeekMessage is the loop's. From then on the loop runs a tick only when PeekMessage found
// nothing, and a tick presents exactly once: a pump that follows a present is the end of a tick,
// after its flip and its sync.
#include "tools/run/runner.h"

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/run/keys.h"
#include "tools/run/trace.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct RunnerState {
    const RunPlan* plan = nullptr;
    bool loop_started = false;
    bool closing = false;
    int64_t ticks_seen = 0;
    uint32_t presents_at_last_pump = 0;
    uint32_t last_view = 0;           // CRC of the latest present in the loop
    uint8_t keys_down = 0;
    std::vector<bool> snap_written;
};

RunnerState state;

// key_id of scripted key k: any value unique per key and not 0.
int32_t key_id(int k)
{
    return 1 + k;
}

void set_keys(uint8_t keys)
{
    for (int k = 0; k < KEY_NAMES; ++k) {
        const KeyName& key = key_names[k];
        const bool now = (keys & key.bit) != 0;
        const bool before = (state.keys_down & key.bit) != 0;
        if (now != before)
            core_key_event(key.scan_code, key_id(k), now);
    }
    state.keys_down = keys;
}

void write_line(const std::string& line)
{
    std::FILE* trace = state.plan->trace;
    if (trace == nullptr)
        return;
    // One write and a flush per line, so whatever ends the process leaves whole lines only.
    std::fwrite(line.data(), 1, line.size(), trace);
    std::fflush(trace);
}

void close_window()
{
    state.closing = true;
    PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
}

void on_present(const HeadlessFrame& frame, void*)
{
    if (state.loop_started)
        state.last_view = view_crc(frame.indices);
    const std::vector<SnapRequest>& snaps = state.plan->snaps;
    for (size_t i = 0; i < snaps.size(); ++i) {
        if (snaps[i].present == frame.number) {
            headless_write_png(frame, snaps[i].path.c_str());
            state.snap_written[i] = true;
        }
    }
}

void on_pump(void*)
{
    const uint32_t presents = headless_present_count();
    if (!state.loop_started) {
        // The loop's first look at the queue: set-up and the intro are over, no tick has run.
        state.loop_started = true;
        state.presents_at_last_pump = presents;
        write_line(format_trace_header(capture_trace_header()));
        if (state.plan->ticks == 0)
            close_window();
        else
            set_keys(keys_at(state.plan->keys, 1));
        return;
    }
    if (presents == state.presents_at_last_pump || state.closing)
        return;
    state.presents_at_last_pump = presents;

    // A tick has ended since the last look.
    ++state.ticks_seen;
    write_line(format_trace_tick(capture_trace_tick(state.ticks_seen, state.last_view)));
    if (state.ticks_seen >= state.plan->ticks)
        close_window();
    else
        set_keys(keys_at(state.plan->keys, state.ticks_seen + 1));
}

} // namespace

void runner_install(const RunPlan& plan)
{
    state = RunnerState{};
    state.plan = &plan;
    state.snap_written.assign(plan.snaps.size(), false);
    headless_on_present(on_present, nullptr);
    headless_on_pump(on_pump, nullptr);
}

void runner_report_missing_snaps()
{
    if (state.plan == nullptr)
        return;
    const uint32_t presents = headless_present_count();
    for (size_t i = 0; i < state.plan->snaps.size(); ++i) {
        if (state.snap_written[i])
            continue;
        const SnapRequest& snap = state.plan->snaps[i];
        std::fprintf(stderr,
                     "skyrake-run: warning: --snap %u: the game made only %u presents; "
                     "%s not written\n",
                     snap.present, presents, snap.path.c_str());
    }
}
