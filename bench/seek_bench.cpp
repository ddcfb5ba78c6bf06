// seek_bench.cpp -- skyrake-bench-seek: the viewer's seeks in a long recorded game
//
// Usage: skyrake-bench-seek --data DIR --recording FILE [--summed] [--table=FILE] [Google
// Benchmark options]. Plays the recording in the viewer on the headless back end: first straight
// through to its end in one seek, as `skyrake --play FILE --at END` does (the window's viewer
// sums no fingerprint; --summed sums it, as the page's viewer does, and times only that first
// pass), which keeps the states a seek goes back to, then seeks to ticks drawn at random (the
// same ones every run), each timed whole. Writes, as skyrake-bench does, one row a figure to the
// table: the first pass, the longest seek, the median seek and the kept states' bytes, each
// against its goal (--at anywhere in an hour's game in 1 s, a seek in 50 ms, its kept states in
// 64 MB).
#include "frontend/crc32.h"
#include "frontend/viewer.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double FIRST_PASS_GOAL_MS = 1000;
constexpr double SEEK_GOAL_MS = 50;
constexpr double KEPT_GOAL_MB = 64;

std::string table_path;
bool summed = false;
std::vector<double> seek_ms;
double first_pass_s = 0;
int64_t game_ticks = 0;

double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void seek_anywhere(benchmark::State& state)
{
    std::mt19937 draw(20270101);
    std::uniform_int_distribution<int64_t> any(0, game_ticks);
    for (auto _ : state) {
        const int64_t target = any(draw);
        const double t0 = now_ms();
        const bool ok = viewer_seek(target);
        const double t1 = now_ms();
        if (!ok) {
            state.SkipWithError("a seek failed");
            return;
        }
        seek_ms.push_back(t1 - t0);
        state.SetIterationTime((t1 - t0) / 1000);
    }
    state.counters["kept_states"] = static_cast<double>(viewer_keyframe_count());
    state.counters["kept_MB"] = static_cast<double>(viewer_keyframe_bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(seek_anywhere)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

void row(FILE* out, const char* figure, double measured, const char* unit, double goal,
         const char* against)
{
    std::fprintf(out, "%s\t%.2f %s\t<= %.0f %s\t%s\t%s\n", figure, measured, unit, goal, unit,
                 measured <= goal ? "met" : "missed", against);
}

int benchmark_argc = 0;
char** benchmark_argv = nullptr;

// At the loop's start: straight to the end, then the benchmarks, then the close.
void drive(void*)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    game_ticks = viewer_recording().ticks;
    const double t0 = now_ms();
    viewer_seek(game_ticks);
    first_pass_s = (now_ms() - t0) / 1000;
    if (summed) {
        viewer_close();
        return;
    }
    benchmark::Initialize(&benchmark_argc, benchmark_argv);
    benchmark::RunSpecifiedBenchmarks();
    viewer_close();
}

} // namespace

int main(int argc, char** argv)
{
    std::string data, recording;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc)
            data = argv[++i];
        else if (a == "--recording" && i + 1 < argc)
            recording = argv[++i];
        else if (a == "--summed")
            summed = true;
        else if (a.rfind("--table=", 0) == 0)
            table_path = a.substr(8);
        else
            rest.push_back(argv[i]);
    }
    if (data.empty() || recording.empty()) {
        std::fprintf(stderr, "usage: skyrake-bench-seek --data DIR --recording FILE [--table=FILE]\n");
        return 2;
    }
    recording = std::filesystem::absolute(recording).string();
    rest.push_back(nullptr);
    benchmark_argc = static_cast<int>(rest.size()) - 1;
    benchmark_argv = rest.data();
    if (!viewer_open(recording.c_str()))
        return 2;
    viewer_set_driver(drive, nullptr);
    viewer_sum_course(summed);
    std::error_code ec;
    std::filesystem::current_path(data, ec);
    if (ec) {
        std::fprintf(stderr, "skyrake-bench-seek: cannot enter %s\n", data.c_str());
        return 2;
    }
    const int status = WinMain(1, 0, "", SW_SHOWNORMAL);
    if (status != 0 || (!summed && seek_ms.empty()) || (summed && viewer_fingerprint().empty()))
        return 1;
    char ticks_text[96];
    std::snprintf(ticks_text, sizeof ticks_text, "%lld ticks in one seek, one core, %s",
                  static_cast<long long>(game_ticks),
                  summed ? "the fingerprint summed (the page's viewer)" : "as the window's viewer");
    const double us_a_tick = first_pass_s * 1e6 / static_cast<double>(std::max<int64_t>(game_ticks, 1));
    std::fprintf(stderr, "the first pass: %.2f s, %.2f us a tick (%s; CRC by %s)\n", first_pass_s,
                 us_a_tick, ticks_text, crc32_folds() ? "carry-less fold" : "zlib");
    if (summed) {
        if (!table_path.empty()) {
            FILE* out = std::fopen(table_path.c_str(), "a");
            if (out == nullptr)
                return 1;
            row(out, "viewer: --at the end of an hour's game, fingerprint summed", first_pass_s * 1000,
                "ms", FIRST_PASS_GOAL_MS, ticks_text);
            std::fclose(out);
        }
        return 0;
    }
    std::sort(seek_ms.begin(), seek_ms.end());
    const double longest = seek_ms.back(), median = seek_ms[seek_ms.size() / 2];
    const double kept_mb = static_cast<double>(viewer_keyframe_bytes()) / (1024.0 * 1024.0);
    std::fprintf(stderr, "%lld ticks played straight through in %.2f s; %zu states kept, %.1f MB\n",
                 static_cast<long long>(game_ticks), first_pass_s, viewer_keyframe_count(), kept_mb);
    if (!table_path.empty()) {
        FILE* out = std::fopen(table_path.c_str(), "a");
        if (out == nullptr) {
            std::fprintf(stderr, "skyrake-bench-seek: cannot write %s\n", table_path.c_str());
            return 1;
        }
        char against[96];
        std::snprintf(against, sizeof against, "%zu seeks at random in %lld ticks", seek_ms.size(),
                      static_cast<long long>(game_ticks));
        row(out, "viewer: --at the end of an hour's game", first_pass_s * 1000, "ms",
            FIRST_PASS_GOAL_MS, ticks_text);
        row(out, "viewer: the longest seek", longest, "ms", SEEK_GOAL_MS, against);
        row(out, "viewer: the median seek", median, "ms", SEEK_GOAL_MS, against);
        row(out, "viewer: the kept states of the game", kept_mb, "MB", KEPT_GOAL_MB,
            "every state the viewer keeps, packed");
        std::fclose(out);
    }
    return 0;
}
