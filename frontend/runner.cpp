// runner.cpp -- the headless runner's hold on the game: key script in, snapshots out, the close
//
// The game is not changed for the runner; it watches the game only through the back end's hooks
// and counts its ticks as frontend/ticks.h says: the first PeekMessage is the loop's, and a
// pump that follows a present is the end of a tick, after its flip and its sync.
#include "frontend/runner.h"

#include "files/files.h"
#include "files/shown.h"
#include "frontend/key_script.h"
#include "frontend/ticks.h"
#include "platform/backend.h"
#include "platform/core/hooks.h"
#include "platform/core/picture.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct RunnerState {
    const RunPlan* plan = nullptr;
    TickCounter counter;
    bool closing = false;
    uint8_t keys_down = 0;
    std::vector<bool> snap_written;
};

RunnerState state;

void set_keys(uint8_t keys)
{
    change_keys(state.keys_down, keys, core_key_event);
    state.keys_down = keys;
}

void close_window()
{
    state.closing = true;
    PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
}

void on_present(const PresentFrame& frame, uint32_t number, void*)
{
    const std::vector<SnapRequest>& snaps = state.plan->snaps;
    for (size_t i = 0; i < snaps.size(); ++i) {
        if (snaps[i].present == number) {
            // The run ends with a status that tells.
            std::string why;
            if (!core_write_indexed_png_file(frame, snaps[i].path.c_str(), &why)) {
                std::fprintf(stderr, "skyrake-run: cannot write %s: %s\n",
                             printable(snaps[i].path).c_str(), why.c_str());
                ++failed_outputs;
            }
            state.snap_written[i] = true;
        }
    }
}

void on_pump(void*)
{
    if (state.closing)
        return;
    const TickEvent event = tick_counter_look(state.counter, core_present_count());
    if (event == TickEvent::loop_started) {
        // Set-up and the intro are over, no tick has run.
        if (state.plan->ticks == 0)
            close_window();
        else
            set_keys(keys_at(state.plan->keys, 1));
        return;
    }
    if (event != TickEvent::tick_ended)
        return;
    const int64_t tick = state.counter.ticks;
    if (tick >= state.plan->ticks)
        close_window();
    else
        set_keys(keys_at(state.plan->keys, tick + 1));
}

} // namespace

void runner_install(const RunPlan& plan)
{
    state = RunnerState{};
    state.plan = &plan;
    state.snap_written.assign(plan.snaps.size(), false);
    core_add_present_hook(on_present, nullptr);
    core_add_pump_hook(on_pump, nullptr);
}

void runner_report_missing_snaps()
{
    if (state.plan == nullptr)
        return;
    const uint32_t presents = core_present_count();
    for (size_t i = 0; i < state.plan->snaps.size(); ++i) {
        if (state.snap_written[i])
            continue;
        const SnapRequest& snap = state.plan->snaps[i];
        std::fprintf(stderr,
                     "skyrake-run: warning: --snap %u: the game made only %u presents; "
                     "%s not written\n",
                     snap.present, presents, printable(snap.path).c_str());
    }
}
