// timing.h -- side-by-side timing: a figure and its floor measured in the same loop
//
// These machines are shared, so no figure stands on an absolute time. Every benchmark times
// the game's operation and its floor (a memcpy of the same bytes) alternately in one loop and
// reports their ratio from the medians, which a neighbour's burst of work barely moves.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

// Nanoseconds on the steady clock.
inline int64_t bench_now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The times of one side of a comparison.
struct Samples {
    std::vector<double> ns;
    double total = 0;

    void add(double t)
    {
        ns.push_back(t);
        total += t;
    }
    double median()
    {
        if (ns.empty())
            return 0;
        auto mid = ns.begin() + static_cast<std::ptrdiff_t>(ns.size() / 2);
        std::nth_element(ns.begin(), mid, ns.end());
        return *mid;
    }
    double mean() const { return ns.empty() ? 0 : total / static_cast<double>(ns.size()); }
};

// The counters the table reads: the figure itself, the operation's and the floor's time.
inline void report_figure(benchmark::State& state, double figure, double measured_ns, double floor_ns)
{
    state.counters["figure"] = figure;
    state.counters["measured_ns"] = measured_ns;
    state.counters["floor_ns"] = floor_ns;
}
