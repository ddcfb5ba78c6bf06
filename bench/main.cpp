// main.cpp -- skyrake-bench: runs the benchmarks and writes their figures as table rows
//
// Usage: skyrake-bench [--table=FILE] [Google Benchmark options]. The console shows the usual
// report; with --table each figure also goes to FILE as one tab-separated row: figure,
// measured, goal, "met" or "missed", and what it was measured against.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One row of the table file: a finished run is matched to its Goal by benchmark name, its "figure"
// counter is compared with goal in the direction at_most gives, and the texts are printed around
// the result. The texts play no part in the comparison, so a changed measurement needs its wording
// here changed by hand.
struct Goal {
    const char* benchmark;       // the benchmark's name
    const char* figure;          // the row's text
    const char* unit;            // printed after the measured figure
    double goal;
    bool at_most;                // the figure must be at most the goal (else at least)
    const char* floor;           // what the operation was measured against
};

// The first field must equal the registered name, which for a captured case is function/case, such
// as page_shift/down. The sizes in the texts follow from 16-pixel tiles: a shift right exposes 2
// columns of 15, so 30 tiles, a shift down one row of 22, and the combined shift 30 + 22 = 52.
constexpr Goal goals[] = {
    {"present_conversion", "present: 320 x 200 view to 0x00RRGGBB", "x memcpy", 3.0, true,
     "memcpy of 256,000 bytes"},
    {"dirty_repair/busy_play", "repair of a busy play frame, cheaper than all 330", "x", 5.0,
     false, "restore_dirty_tiles with all 330 marked"},
    {"dirty_repair/busy_scene", "repair of a topped-up scene frame, cheaper than all 330", "x",
     5.0, false, "restore_dirty_tiles with all 330 marked"},
    {"page_shift/right", "page shift right (320 x 240 block + 30 tiles)", "x memcpy", 1.5, true,
     "memcpy of 76,800 bytes"},
    {"page_shift/down", "page shift down (352 x 224 block + 22 tiles)", "x memcpy", 1.5, true,
     "memcpy of 78,848 bytes"},
    {"page_shift/up", "page shift up (352 x 224 block + 22 tiles)", "x memcpy", 1.5, true,
     "memcpy of 78,848 bytes"},
    {"page_shift/right_down", "page shift right+down (320 x 224 block + 52 tiles)", "x memcpy",
     1.5, true, "memcpy of 71,680 bytes"},
    {"page_shift/right_up", "page shift right+up (320 x 224 block + 52 tiles)", "x memcpy", 1.5,
     true, "memcpy of 71,680 bytes"},
    {"page_sync", "back-page sync (352 x 240)", "x memcpy", 1.5, true, "memcpy of 84,480 bytes"},
    {"sprite_draw", "transparent sprite draw", "ns/pixel", 0.5, true, "memcpy of the same pixels"},
    {"busy_tick", "busy game_tick (headless)", "x floor", 3.0, true,
     "memcpy of the bytes it must write"},
};

// Null means the benchmark has no goal, and then it gets no table row.
const Goal* goal_of(const std::string& name)
{
    for (const Goal& g : goals) {
        // The added slash keeps page_shift/right from claiming page_shift/right_down/manual_time,
        // so the order of the goals does not matter.
        std::string n = g.benchmark;
        // Names come with suffixes such as "/manual_time" or "/min_time:2.000".
        if (name == n || name.rfind(n + "/", 0) == 0)
            return &g;
    }
    return nullptr;
}

// A counter the run never set reads as 0, which would satisfy an at-most goal, so each benchmark
// with a goal has to report "figure".
double counter(const benchmark::BenchmarkReporter::Run& run, const char* name)
{
    auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : it->second.value;
}

// The console report as usual, and the table rows into a file.
class TableReporter : public benchmark::ConsoleReporter {
public:
    explicit TableReporter(std::FILE* table) : table_(table) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        if (table_ == nullptr)
            return;
        for (const Run& run : runs) {
            const Goal* g = goal_of(run.benchmark_name());
            // With repetitions the library also reports aggregates such as the mean; only the
            // measured runs become rows.
            if (g == nullptr || run.run_type != Run::RT_Iteration)
                continue;
            // A run stopped by SkipWithError has no figure to compare, so it counts as missed and
            // its message takes the last column.
            if (run.error_occurred) {
                std::fprintf(table_, "%s\t(failed)\t%s %.2f %s\tmissed\t%s\n", g->figure,
                             g->at_most ? "<=" : ">=", g->goal, g->unit, run.error_message.c_str());
                continue;
            }
            double figure = counter(run, "figure");
            // The unrounded figure decides: 3.004 against at most 3.0 prints as 3.00 but is
            // missed.
            bool met = g->at_most ? figure <= g->goal : figure >= g->goal;
            std::fprintf(table_, "%s\t%.2f %s\t%s %.2f %s\t%s\t%.0f ns vs %.0f ns (%s)%s\n",
                         g->figure, figure, g->unit, g->at_most ? "<=" : ">=", g->goal, g->unit,
                         met ? "met" : "missed", counter(run, "measured_ns"),
                         counter(run, "floor_ns"), g->floor, extra(run).c_str());
        }
        // Flushed after each batch, so finished rows are in the file even if a later benchmark
        // ends the process.
        std::fflush(table_);
    }

private:
    static std::string extra(const Run& run)
    {
        // Stays empty for benchmarks without a branch below, and the row then ends after the
        // floor.
        char text[256] = "";
        std::string name = run.benchmark_name();
        if (name.rfind("page_shift/", 0) == 0)
            std::snprintf(text, sizeof text, "; the block copy alone %.2f x memcpy",
                          counter(run, "block_ratio"));
        else if (name.rfind("dirty_repair", 0) == 0) {
            double marks = counter(run, "marks");
            // With 66 marks the bound is 330/66 = 5.00 x, the gain if repair time were
            // proportional to marked tiles.
            int n = std::snprintf(text, sizeof text, "; %.0f tiles marked, so at best 330/%.0f = %.2f x",
                                  marks, marks, 330.0 / marks);
            // Only the busy_play case sets this counter. The text is appended at offset n, which
            // must be positive because snprintf returns a negative value on failure.
            if (run.counters.count("median_marks") != 0 && n > 0)
                std::snprintf(text + n, sizeof text - static_cast<size_t>(n),
                              "; ordinary play's median tick marks %.0f", counter(run, "median_marks"));
        }
        else if (name.rfind("sprite_draw", 0) == 0)
            std::snprintf(text, sizeof text, "; %.0f pixels, memcpy %.3f ns/pixel",
                          counter(run, "pixels"),
                          counter(run, "floor_ns") / counter(run, "pixels"));
        else if (name.rfind("busy_tick", 0) == 0)
            std::snprintf(text, sizeof text,
                          "; per tick: %.0f bytes, %.1f dirty tiles, %.2f scrolls, %.1f enemies, "
                          "%.1f enemy shots, %.1f shots, %.1f blasts, %.2f operator new",
                          counter(run, "bytes"), counter(run, "dirty_tiles"),
                          counter(run, "scrolls"), counter(run, "enemies"),
                          counter(run, "enemy_shots"), counter(run, "shots"),
                          counter(run, "blasts"), counter(run, "new_calls"));
        return text;
    }

    // Borrowed from main, which closes it after the last report; null when no table was asked for.
    std::FILE* table_;
};

} // namespace

int main(int argc, char** argv)
{
    std::string table_path;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // Our own option is taken out here, since the library would reject it as unrecognized. The
        // last --table wins, and an empty name means no table.
        if (i > 0 && std::strncmp(argv[i], "--table=", 8) == 0)
            table_path = argv[i] + 8;
        else
            args.push_back(argv[i]);
    }
    // Counted before the closing null is added, as argc does not include it.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    std::FILE* table = nullptr;
    if (!table_path.empty()) {
        // Opened before any benchmark runs, so a bad path fails at once; an existing file is
        // overwritten.
        table = std::fopen(table_path.c_str(), "w");
        if (table == nullptr) {
            std::fprintf(stderr, "skyrake-bench: cannot write %s\n", table_path.c_str());
            return 2;
        }
    }
    TableReporter reporter(table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (table != nullptr)
        std::fclose(table);
    // Missed goals do not change the exit status; they show only in the table.
    return 0;
}
