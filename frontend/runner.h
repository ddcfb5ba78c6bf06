// runner.h -- the headless runner's hold on the game: key script in, snapshots out, the close
#pragma once

#include "frontend/key_script.h"
#include "frontend/run_options.h"

#include <cstdint>
#include <vector>

// --- types ------------------------------------------------------------------------------------
struct RunPlan {
    int64_t ticks;                    // game ticks before the window is closed
    KeyScript keys;                   // the keys of each tick
    std::vector<SnapRequest> snaps;   // paths that stay valid after a change of directory
};

// --- public routines --------------------------------------------------------------------------
// Installs the runner's present and pump hooks (the core's, platform/core/hooks.h). From then on the
// first PeekMessage (the game's message loop starting) sets the keys of tick 1, each later one
// that follows a tick's present sets the keys of the next tick, and the one after tick `ticks`
// posts WM_CLOSE to the game's window. Snapshots are written as their presents happen. The
// trace is the tracer's (frontend/trace_writer.h). The plan must outlive the game.
void runner_install(const RunPlan& plan);
// Warns on standard error of every snapshot whose present never came; the status is unchanged.
void runner_report_missing_snaps();
