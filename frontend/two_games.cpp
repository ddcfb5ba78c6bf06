// two_games.cpp -- recorded games played one after the other from the state at the loop's start
#include "frontend/two_games.h"

#include "frontend/game_state.h"
#include "frontend/key_script.h"
#include "frontend/ticks.h"
#include "frontend/trace_format.h"
#include "game/app/tick.h"
#include "platform/core/hooks.h"
#include "platform/platform.h"

#include <cstdio>

namespace {

struct TwoGames {
    std::vector<const Recording*> games;
    std::vector<std::string>* traces = nullptr;
    TickCounter counter;
    uint8_t keys = 0;
    uint32_t view = 0;                 // CRC of the latest present
    bool played = false, done = false;
};

TwoGames two;

void hold_keys(uint8_t keys)
{
    change_keys(two.keys, keys, core_script_key);
    two.keys = keys;
}

// The same CRC the tracer takes of each present.
void two_present(const PresentFrame& frame, uint32_t, void*)
{
    two.view = present_view_crc(frame);
}

// Every tick of one recording, each as the game's loop runs it: the recorded keys, the tick.
void play_one(const Recording& game, std::string& trace)
{
    trace = format_trace_header(capture_trace_header());
    for (int64_t t = 1; t <= game.ticks; ++t) {
        hold_keys(keys_at(game.keys, t));
        game_tick();
        trace += format_trace_tick(capture_trace_tick(t, two.view));
    }
}

void two_look(void*)
{
    if (two.done || tick_counter_look(two.counter, core_present_count()) != TickEvent::loop_started)
        return;
    two.done = true;
    GameState start;
    save_game_state(start);
    core_quiet_presents(true);
    bool whole = true;
    for (size_t i = 0; i < two.games.size() && whole; ++i) {
        // The keys held came back with the core's part of the state: none at the start.
        if (i > 0 && !(whole = restore_game_state(start)))
            std::fprintf(stderr, "skyrake: the game's state at its start could not be put back\n");
        two.keys = 0;
        if (whole)
            play_one(*two.games[i], (*two.traces)[i]);
    }
    core_quiet_presents(false);
    hold_keys(0);
    two.played = whole;
    PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
}

} // namespace

bool two_games_install(const std::vector<const Recording*>& games, std::vector<std::string>* traces)
{
    if (games.empty())
        return false;
    for (const Recording* g : games)
        if (g->seed != games[0]->seed || g->frame_rate != games[0]->frame_rate ||
            g->pose_divisor != games[0]->pose_divisor) {
            std::fprintf(stderr, "skyrake: recorded games that start differently cannot be played "
                                 "in one run\n");
            return false;
        }
    if (!core_add_pump_hook(two_look, nullptr) || !core_add_present_hook(two_present, nullptr)) {
        core_remove_pump_hook(two_look, nullptr);
        std::fprintf(stderr, "skyrake: no room for another watcher of the game\n");
        return false;
    }
    two = TwoGames{};
    two.games = games;
    two.traces = traces;
    traces->assign(games.size(), std::string());
    core_use_virtual_clock(static_cast<uint32_t>(games[0]->seed), games[0]->fps);
    core_script_keys(true);
    return true;
}

bool two_games_played()
{
    return two.played;
}
