// soak_test.cpp -- the whole game for a long time on the autopilot, checked after every tick
//
// The real program runs: WinMain on the headless back end from the default data directory, the
// opening picture, the intro flight, then ticks with no key pressed, so the autopilot flies and
// fights. Between two ticks (the loop's look at the queue after a present) every rule of
// tests/common/world_rules.h is checked; the first broken one ends the run with its tick. At
// the end the resident size must not have grown since tick 10,000.
//
// SOAK_TICKS in the environment sets the length (soak_long runs a million ticks); the default
// comes from the build, shorter with the sanitizers.
#include "game/app/app.h"
#include "game/level/camera.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "game/sprites/score.h"
#include "tests/common/resident.h"
#include "tests/common/world_rules.h"

#include <gtest/gtest.h>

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

struct SoakState {
    int64_t ticks_wanted = 0;
    int64_t ticks = 0;
    bool loop_started = false;
    bool closing = false;
    uint32_t presents_at_last_pump = 0;
    WorldWatch watch;                  // what the rules compare with, from the loop's start
    std::string broken;                // the first broken rule, with its tick
    int16_t last_cam_col = 0;
    // What the run did, to show it played a game.
    int64_t loops = 0;
    int most_live = 0;
    int64_t rss_base = 0, rss_end = 0;
};

SoakState soak;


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
        soak.watch = world_watch_start();
        soak.last_cam_col = cam_col;
        return;
    }
    if (soak.closing || presents == soak.presents_at_last_pump)
        return;
    soak.presents_at_last_pump = presents;
    ++soak.ticks;

    std::string rule = world_broken_rule(soak.watch);
    if (!rule.empty()) {
        soak.broken = "tick " + std::to_string(soak.ticks) + ": " + rule;
        close_game();
        return;
    }
    if (cam_col < soak.last_cam_col)
        ++soak.loops;
    soak.last_cam_col = cam_col;
    int live = world_listed_actors();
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
