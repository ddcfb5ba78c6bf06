// tracer.cpp -- the game's trace on any back end, from the pump and present hooks
#include "frontend/tracer.h"

#include "frontend/session.h"
#include "frontend/ticks.h"
#include "frontend/trace.h"
#include "platform/core/hooks.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Two hooks share this state: the present hook stores the CRC of the picture shown, and the pump
// hook, at the look that follows, writes it into that tick's line. Starting resets it all, so
// ticks and CRC never carry over from one trace to the next.
struct Tracer {
    std::FILE* file = nullptr;
    TickCounter counter;
    uint32_t last_view = 0;           // CRC of the latest present in the loop
};

Tracer tracer;
std::FILE* owned_file = nullptr;      // the file session_trace opened

void write_line(const std::string& line)
{
    if (tracer.file == nullptr)
        return;
    // A failed write isn't reported here; the stream's error flag keeps it until close_owned_file
    // asks.
    std::fwrite(line.data(), 1, line.size(), tracer.file);
    std::fflush(tracer.file);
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
    // Pictures shown before the loop starts belong to no tick, so they are left out.
    if (!tracer.counter.loop_started)
        return;
    uLong crc = crc32(0L, Z_NULL, 0);
    // Only width bytes of each row are summed, so padding doesn't count: with width 320 and stride
    // 328, the last 8 bytes of a row are skipped.
    for (int16_t y = 0; y < frame.height; ++y)
        crc = crc32(crc, frame.indices + static_cast<int64_t>(y) * frame.stride,
                    static_cast<uInt>(frame.width > 0 ? frame.width : 0));
    tracer.last_view = static_cast<uint32_t>(crc);
}

void close_owned_file()
{
    if (owned_file == nullptr)
        return;
    // Unhooks first, so that no later look writes to a closed file.
    tracer_start(nullptr);
    // Read before fclose, after which the stream may not be touched.
    const bool failed = std::ferror(owned_file) != 0;
    if (std::fclose(owned_file) != 0 || failed)
        std::fprintf(stderr, "skyrake: warning: the trace could not be written whole\n");
    owned_file = nullptr;
}

} // namespace

bool tracer_start(std::FILE* file)
{
    // Removing the hooks first keeps a restart from registering them twice.
    core_remove_pump_hook(tracer_look, nullptr);
    core_remove_present_hook(tracer_present, nullptr);
    tracer = Tracer{};
    if (file == nullptr)
        return true;
    if (!core_add_pump_hook(tracer_look, nullptr) ||
        !core_add_present_hook(tracer_present, nullptr)) {
        core_remove_pump_hook(tracer_look, nullptr);
        return false;
    }
    // Set only once both hooks are in; after a failure it stays null.
    tracer.file = file;
    return true;
}

bool session_trace(const char* path)
{
    if (owned_file != nullptr) {
        std::fprintf(stderr, "skyrake: --trace: a trace is already being written\n");
        return false;
    }
    // Empties an earlier file at path, even if the hooks then find no room.
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "skyrake: --trace: cannot write %s: %s\n", path,
                     std::strerror(errno));
        return false;
    }
    if (!tracer_start(file)) {
        std::fclose(file);
        std::fprintf(stderr, "skyrake: --trace: no room for another watcher of the game\n");
        return false;
    }
    // Owned only from here on, so the failures above leave nothing for the exit handler to close.
    owned_file = file;
    std::atexit(close_owned_file);
    return true;
}
