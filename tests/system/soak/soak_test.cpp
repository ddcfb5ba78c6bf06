// soak_test.cpp -- the whole game for a long time on the autopilot, checked after every tick
//
// The real program runs: WinMain on the headless back end from the default data directory, the
// opening picture, the intro flight, then ticks with no key pressed, so the autopilot flies and
// fights. Between two ticks (the loop's look at the queue after a present) every rule below is
// checked; the first broken one ends the run with its tick. At the end the resident size must
// not have grown since tick 10,000.
//
// SOAK_TICKS in the environment sets the length (soak_long runs a million ticks); the default
// comes from the build, shorter with the sanitizers.
#include "actors/actor.h"
#include "actors/blast.h"
#include "actors/enemy.h"
#include "actors/player.h"
#include "actors/shot.h"
#include "app/app.h"
#include "display/surface.h"
#include "display/tiles.h"
#include "level/camera.h"
#include "level/level.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sprites/score.h"
#include "sprites/sprites.h"
#include "support/memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr int64_t RSS_BASE_TICK = 10000;
constexpr int64_t RSS_SLACK_BYTES = 1 << 20;
// The most actors that can live at once: 5 enemies, each with a blast that may outlive it,
// up to 10 enemy shots, the ship's shots and the ship's blast. Far below it is fine; above it
// means the list grows.
constexpr int LIVE_ACTORS_LIMIT = 5 + 5 + 5 + 10 + 12 + 1;

struct SoakState {
    int64_t ticks_wanted = 0;
    int64_t ticks = 0;
    bool loop_started = false;
    bool closing = false;
    uint32_t presents_at_last_pump = 0;
    int64_t permanent_blocks = 0;      // game blocks alive at the loop's start, less listed actors
    std::string broken;                // the first broken rule, with its tick
    int32_t last_score = 0;
    int16_t last_cam_col = 0;
    // What the run did, to show it played a game.
    int64_t loops = 0;
    int most_live = 0;
    int64_t rss_base = 0, rss_end = 0;
};

SoakState soak;

int64_t resident_bytes()
{
#ifdef __EMSCRIPTEN__
    // Under node, /proc/self is node's own process; the program's memory is its heap, which
    // ends where sbrk stands.
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(sbrk(0)));
#else
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long size = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? int64_t(resident) * sysconf(_SC_PAGESIZE) : -1;
#endif
}

bool is_behaviour(ActorAction a)
{
    const ActorAction known[] = {shot_action,       remove_shot,       enemy_action,
                                 remove_enemy,      enemy_shot_action, remove_enemy_shot,
                                 blast_action,      remove_blast,      player_blast_action,
                                 remove_player_blast};
    for (ActorAction k : known)
        if (a == k)
            return true;
    return false;
}

int listed_actors()
{
    int n = 0;
    for (Actor* a = actor_head; a && n <= LIVE_ACTORS_LIMIT; a = a->next)
        ++n;
    return n;
}

// The first rule that does not hold now, between two ticks; empty when all hold.
std::string broken_rule()
{
    // The list: links both ways, a known behaviour each, not longer than the game allows.
    int listed = 0, shots = 0, enemy_shots = 0, enemies = 0;
    const Actor* before = nullptr;
    for (Actor* a = actor_head; a; a = a->next) {
        if (++listed > LIVE_ACTORS_LIMIT)
            return "more than " + std::to_string(LIVE_ACTORS_LIMIT) + " actors live at once";
        if (a->prev != before)
            return "an actor's prev link does not point back";
        if (!is_behaviour(a->action))
            return "a listed actor holds no actor behaviour";
        if (a->sprite == nullptr)
            return "a listed actor has no sprite";
        if (a->action == shot_action || a->action == remove_shot)
            ++shots;
        if (a->action == enemy_shot_action || a->action == remove_enemy_shot)
            ++enemy_shots;
        if (a->action == enemy_action || a->action == remove_enemy) {
            if (enemies >= MAX_ENEMIES || enemy_table[enemies] != a)
                return "enemy_table does not hold the listed enemies in their order";
            ++enemies;
        }
        before = a;
    }
    if (actor_head && actor_tail != before)
        return "actor_tail is not the last listed actor";
    if (shots != shot_count)
        return "shot_count " + std::to_string(shot_count) + " but " + std::to_string(shots) +
               " shots listed";
    if (enemy_shots != enemy_shot_count)
        return "enemy_shot_count " + std::to_string(enemy_shot_count) + " but " +
               std::to_string(enemy_shots) + " enemy shots listed";
    if (enemies != enemy_count)
        return "enemy_count " + std::to_string(enemy_count) + " but " + std::to_string(enemies) +
               " enemies listed";
    for (int i = enemy_count; i < MAX_ENEMIES; ++i)
        if (enemy_table[i] != nullptr)
            return "enemy_table has an entry past enemy_count";
    if (enemy_shot_count > 10)
        return "more than 10 enemy shots";
    if (shot_count > 11)
        return "more than 11 shots of the ship";

    // Memory: every block the game holds is a permanent one or a listed actor.
    int64_t held = alloc_count - free_count;
    if (held != soak.permanent_blocks + listed)
        return "game blocks held " + std::to_string(held) + " != permanent " +
               std::to_string(soak.permanent_blocks) + " + listed actors " +
               std::to_string(listed);

    // The ship, the camera, the pages.
    if (player->y < 32 || player->y > level_max_y - 3)
        return "the ship left the level's height (y " + std::to_string(player->y) + ")";
    if (player->frame < 0 || player->frame > 7 || player->sprite != ship_pose[player->frame])
        return "the ship's pose and sprite disagree";
    if (player->link && player->link->link != player)
        return "the ship's blast does not point back to the ship";
    if (pose_clock < 0 || pose_clock > 32000)
        return "pose_clock out of 0..32000";
    if (fire_burst < 0 || fire_burst > 7)
        return "fire_burst out of 0..7";
    if (cam_col % 2 != 0 || cam_col < 0 || cam_col > level_cols - 22)
        return "cam_col " + std::to_string(cam_col) + " out of the level";
    if (cam_row < 0 || cam_row > level_rows - 15)
        return "cam_row " + std::to_string(cam_row) + " out of the level";
    if (fine_x < 0 || fine_x > 32 || fine_y < 0 || fine_y > 40)
        return "a fine offset out of range";
    if (page_scrolled != 0)
        return "page_scrolled left set after the tick";
    if (front_top + back_top != 240 || (front_top != 0 && front_top != 240) ||
        front_bottom != front_top + 239 || back_bottom != back_top + 239)
        return "the page rows are not two pages";
    if (front_grid + back_grid != 1)
        return "the dirty grids are not one each";
    if (score < soak.last_score)
        return "the score went down";
    return "";
}

void close_game()
{
    soak.closing = true;
    PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
}

void on_pump(void*)
{
    const uint32_t presents = headless_present_count();
    if (!soak.loop_started) {
        // The loop's first look at the queue: set-up and the intro are over.
        soak.loop_started = true;
        soak.presents_at_last_pump = presents;
        soak.permanent_blocks = alloc_count - free_count - listed_actors();
        soak.last_cam_col = cam_col;
        return;
    }
    if (soak.closing || presents == soak.presents_at_last_pump)
        return;
    soak.presents_at_last_pump = presents;
    ++soak.ticks;

    std::string rule = broken_rule();
    if (!rule.empty()) {
        soak.broken = "tick " + std::to_string(soak.ticks) + ": " + rule;
        close_game();
        return;
    }
    soak.last_score = score;
    if (cam_col < soak.last_cam_col)
        ++soak.loops;
    soak.last_cam_col = cam_col;
    int live = listed_actors();
    if (live > soak.most_live)
        soak.most_live = live;
    if (soak.ticks == RSS_BASE_TICK)
        soak.rss_base = resident_bytes();
    if (soak.ticks >= soak.ticks_wanted) {
        soak.rss_end = resident_bytes();
        close_game();
    }
}

int64_t ticks_wanted()
{
    const char* text = std::getenv("SOAK_TICKS");
    if (text && *text) {
        char* end = nullptr;
        long long n = std::strtoll(text, &end, 10);
        if (*end == '\0' && n > 0)
            return n;
    }
    return SKYRAKE_SOAK_TICKS;
}

TEST(Soak, AutopilotTicksKeepEveryRuleAndFlatMemory)
{
    soak = SoakState{};
    soak.ticks_wanted = ticks_wanted();
    std::error_code ec;
    std::filesystem::current_path(SKYRAKE_DEFAULT_DATA, ec);
    ASSERT_FALSE(ec) << "cannot enter the data directory " << SKYRAKE_DEFAULT_DATA;
    // Seed 1000: enemies come (a seed of 0 would bring none).
    headless_set_clock(1000, 60);
    headless_on_pump(on_pump, nullptr);

    const int16_t status = WinMain(1, 0, "", SW_SHOWNORMAL);
    headless_on_pump(nullptr, nullptr);

    ASSERT_TRUE(soak.broken.empty()) << soak.broken;
    ASSERT_EQ(status, 0);
    ASSERT_EQ(soak.ticks, soak.ticks_wanted) << "the game ended before its ticks were done";
    std::printf("soak: %lld ticks, score %d, %lld level loops, at most %d actors at once\n",
                static_cast<long long>(soak.ticks), score, static_cast<long long>(soak.loops),
                soak.most_live);

    // It played: the autopilot fought, the level looped, actors came and went.
    EXPECT_GT(score, 0) << "the autopilot never hit an enemy";
    EXPECT_GT(soak.most_live, 0) << "no actor ever lived";
    if (soak.ticks > 20000) {
        EXPECT_GT(soak.loops, 0) << "the level never looped";
    }

#ifndef SOAK_UNDER_ASAN
    // AddressSanitizer holds freed blocks back on purpose, so its resident size grows; there the
    // leak checker and the block count above stand for this.
    if (soak.ticks > RSS_BASE_TICK) {
        ASSERT_GT(soak.rss_base, 0);
        EXPECT_LE(soak.rss_end - soak.rss_base, RSS_SLACK_BYTES)
            << "resident size grew from " << soak.rss_base << " bytes at tick " << RSS_BASE_TICK
            << " to " << soak.rss_end << " at the end";
    }
#endif
}

} // namespace
