// trace_writer.cpp -- the game's trace on any back end, from the pump and present hooks
#include "frontend/trace_writer.h"

#include "files/files.h"
#include "files/shown.h"
#include "frontend/ticks.h"
#include "frontend/sha256.h"
#include "frontend/trace_format.h"
#include "frontend/words.h"
#include "platform/core/hooks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Tracer {
    OutputFile file;
    bool open = false;                // a file is being written
    bool hashing = false;             // the fingerprint is being summed
    bool watching = false;            // the hooks are in
    bool fed = false;                 // the file's lines come from tracer_line
    int64_t lines = 0;                // lines written into the file
    bool place_empty = true;          // a trace without a line still takes its name
    TickCounter counter;
    uint32_t last_view = 0;           // CRC of the latest present in the loop
    Sha256 sha;
};

Tracer tracer;

// A line that cannot be written ends the trace there: the file is not put in place. The
// fingerprint sums the same bytes.
void write_line(const std::string& line)
{
    if (tracer.open && !tracer.fed && !tracer.file.failed) {
        output_write(&tracer.file, line.data(), line.size());
        ++tracer.lines;
    }
    if (tracer.hashing)
        sha256_add(tracer.sha, line);
}

void tracer_look(void*)
{
    switch (tick_counter_look(tracer.counter, core_present_count())) {
    case TickEvent::loop_started:
        write_line(format_trace_header(capture_trace_header()));
        break;
    case TickEvent::tick_ended:
        write_line(format_trace_tick(capture_trace_tick(tracer.counter.ticks, tracer.last_view)));
        break;
    case TickEvent::nothing:
        break;
    }
}

// The CRC of the indices shown, rows top to bottom, as view_crc gives for them in one piece.
void tracer_present(const PresentFrame& frame, uint32_t, void*)
{
    if (!tracer.counter.loop_started)
        return;
    tracer.last_view = present_view_crc(frame);
}

void finish_at_exit()
{
    tracer_finish();
}

} // namespace

namespace {

// The hooks go in once, for the file, the fingerprint or both; before the game starts.
bool watch_the_game(const char* option)
{
    if (tracer.watching)
        return true;
    tracer.counter = TickCounter{};
    tracer.last_view = 0;
    if (!core_add_pump_hook(tracer_look, nullptr) ||
        !core_add_present_hook(tracer_present, nullptr)) {
        core_remove_pump_hook(tracer_look, nullptr);
        std::fprintf(stderr, "%s: %s: no room for another watcher of the game\n", program_name,
                     option);
        return false;
    }
    tracer.watching = true;
    return true;
}

void stop_watching()
{
    if (!tracer.watching)
        return;
    core_remove_pump_hook(tracer_look, nullptr);
    core_remove_present_hook(tracer_present, nullptr);
    tracer.watching = false;
}

} // namespace

namespace {

bool open_trace(const char* path, bool fed, bool place_empty)
{
    if (tracer.open) {
        std::fprintf(stderr, "%s: --trace: a trace is already being written\n", program_name);
        return false;
    }
    tracer.file = OutputFile{};
    if (!output_open(&tracer.file, path)) {
        std::fprintf(stderr, "%s: --trace: cannot write %s: %s\n", program_name,
                     printable(path).c_str(), output_error_text(tracer.file).c_str());
        return false;
    }
    if (!fed && !watch_the_game("--trace")) {
        output_abandon(&tracer.file);
        return false;
    }
    tracer.open = true;
    tracer.fed = fed;
    tracer.place_empty = place_empty;
    tracer.lines = 0;
    static bool finish_registered = false;
    if (!finish_registered)
        finish_registered = std::atexit(finish_at_exit) == 0;
    return true;
}

} // namespace

bool tracer_start(const char* path)
{
    return open_trace(path, false, true);
}

bool tracer_start_played(const char* path, bool fed)
{
    return open_trace(path, fed, false);
}

void tracer_line(const std::string& line)
{
    if (tracer.open && tracer.fed && !tracer.file.failed) {
        output_write(&tracer.file, line.data(), line.size());
        ++tracer.lines;
    }
}

bool tracer_fingerprint_start()
{
    if (!watch_the_game("--fingerprint"))
        return false;
    sha256_start(tracer.sha);
    tracer.hashing = true;
    return true;
}

std::string tracer_fingerprint()
{
    return tracer.hashing ? sha256_hex(tracer.sha) : std::string();
}

bool tracer_finish()
{
    if (!tracer.open) {
        if (!tracer.hashing)
            stop_watching();
        return true;
    }
    tracer.open = false;
    if (!tracer.hashing)
        stop_watching();
    // A window game that never reached its loop (no display, a fatal error at its start) has
    // no course: an earlier file of that name stays as it was. The runner's trace is there
    // whatever happened, its lines whole.
    if (!tracer.place_empty && !tracer.file.straight && !tracer.file.failed &&
        tracer.lines == 0) {
        output_abandon(&tracer.file);
        return true;
    }
    if (output_close(&tracer.file))
        return true;
    ++failed_outputs;
    const std::string name = printable(tracer.file.path);
    std::fprintf(stderr, "%s: the trace %s could not be written whole (%s)%s%s%s\n", program_name,
                 name.c_str(), output_error_text(tracer.file).c_str(),
                 tracer.file.straight ? "" : "; ", tracer.file.straight ? "" : name.c_str(),
                 tracer.file.straight ? "" : " is as it was");
    return false;
}
