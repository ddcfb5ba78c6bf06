// viewer.cpp -- a recorded game that can be sought: kept states, packed, and the ticks between
#include "frontend/viewer.h"

#include "files/shown.h"
#include "frontend/course_check.h"
#include "frontend/game_state.h"
#include "frontend/key_script.h"
#include "frontend/session.h"
#include "frontend/sha256.h"
#include "frontend/ticks.h"
#include "frontend/trace_format.h"
#include "frontend/trace_writer.h"
#include "game/app/tick.h"
#include "platform/backend.h"
#include "platform/core/hooks.h"
#include "platform/platform.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <cstring>
#include <string>

namespace {

constexpr int VIEW_W = 320, VIEW_H = 200;

// One kept state, packed with zlib: the game's state, the keys the viewer held and the picture
// that tick showed (a state restored without a tick after it shows that picture).
struct Keyframe {
    int64_t tick = -1;
    std::vector<uint8_t> packed;
    size_t game_bytes = 0, core_bytes = 0;
};

struct Viewer {
    Recording recording;
    std::string path;
    TickCounter counter;
    uint8_t keys = 0;
    bool open = false, closing = false, seeking = false;
    bool want_picture = true;              // the present of the tick being played is kept
    bool game_plays_on = false;            // the game's own next tick runs before the next look
    ViewerDriver driver = nullptr;
    void* context = nullptr;
    std::map<int64_t, Keyframe> keyframes; // by tick
    size_t kept_bytes = 0;
    size_t budget = VIEWER_KEYFRAME_BUDGET;
    int64_t dense = VIEWER_DENSE_TICKS;
    int thinning = 0;                      // past dense, states are 512 << thinning ticks apart
    ViewerSliceHook slice_hook = nullptr;
    void* slice_context = nullptr;
    int64_t seek_target = -1;
    int64_t slices = 0;
    int64_t slices_of_seek = 0;
    bool summing = true;                   // the fingerprint and a fed trace are wanted
    std::vector<uint8_t> picture = std::vector<uint8_t>(VIEW_W * VIEW_H, 0);
    PALETTEENTRY colours[256] = {};
    PresentFrame last{};
    // The fingerprint: the trace's lines summed as the game first reaches each tick in order,
    // whichever way it gets there (played, or played unseen by a seek).
    Sha256 course{};
    int64_t summed = -1;                   // the last tick whose line is in; -1: not the header
    CourseCheck check;                     // the course held against the recording's checkpoints
    std::string note;                      // what the player was told of it, "" for nothing
    uint32_t frontier_view = 0;            // CRC of the latest present of the tick after it
};

Viewer viewer;

void hold_keys(uint8_t keys)
{
    change_keys(viewer.keys, keys, core_script_key);
    viewer.keys = keys;
}

void keep_picture(const PresentFrame& frame)
{
    if (frame.indices == nullptr || frame.width != VIEW_W || frame.height != VIEW_H)
        return;
    for (int y = 0; y < VIEW_H; ++y)
        std::memcpy(&viewer.picture[size_t(y) * VIEW_W], frame.indices + ptrdiff_t(y) * frame.stride,
                    VIEW_W);
    std::memcpy(viewer.colours, frame.colours, sizeof viewer.colours);
    viewer.last = frame;
}

// Whether the recording holds a checkpoint of tick t (t at or past the last one asked).
bool checkpoint_at(int64_t t)
{
    const std::vector<CourseCheckpoint>& all = viewer.recording.checkpoints;
    size_t& next = viewer.check.next;
    while (next < all.size() && all[next].tick < t)
        ++next;
    return next < all.size() && all[next].tick == t;
}

void viewer_present(const PresentFrame& frame, uint32_t, void*)
{
    if (viewer.want_picture)
        keep_picture(frame);
    // A present of the tick after the last one summed: its CRC goes into that tick's line, as
    // the tracer takes it (when the line is wanted).
    if (viewer.summed >= 0 && viewer.counter.ticks == viewer.summed &&
        (viewer.summing || checkpoint_at(viewer.summed + 1)))
        viewer.frontier_view = present_view_crc(frame);
}

// The recording's checkpoints or its data said something: on standard error, in the window
// for a while, and to a page's viewer (viewer_note); the first word stands.
void tell_of_the_course(const std::string& text)
{
    std::fprintf(stderr, "skyrake: %s\n", text.c_str());
    if (viewer.note.empty() || viewer.check.left_at >= 0)
        viewer.note = text;
    backend_show_note(text);
}

// At the end of a tick (or at the loop's start): its trace line goes into the fingerprint
// when it is the next one.
void sum_course()
{
    const int64_t t = viewer.counter.ticks;
    if (t != viewer.summed + 1)
        return;
    if (t == 0) {
        const std::string line = format_trace_header(capture_trace_header());
        sha256_add(viewer.course, line);
        tracer_line(line);
        viewer.summed = t;
        if (course_check_start(viewer.check, viewer.recording.checkpoints, viewer.recording.data))
            tell_of_the_course(course_other_data_text(viewer.path));
        return;
    }
    viewer.summed = t;
    if (!viewer.summing && !checkpoint_at(t))
        return;
    const TraceTick tick = capture_trace_tick(t, viewer.frontier_view);
    const std::string line = format_trace_tick(tick);
    if (viewer.summing) {
        sha256_add(viewer.course, line);
        tracer_line(line);
    }
    if (course_check_tick(viewer.check, t, tick.score, line))
        tell_of_the_course(course_left_text(viewer.path, viewer.check));
}

bool pack(const std::vector<uint8_t>& raw, std::vector<uint8_t>& packed)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    packed.resize(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK)
        return false;
    packed.resize(size);
    packed.shrink_to_fit();
    return true;
}

bool unpack(const std::vector<uint8_t>& packed, size_t size, std::vector<uint8_t>& raw)
{
    raw.resize(size);
    uLongf got = static_cast<uLongf>(size);
    return uncompress(raw.data(), &got, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
           got == size;
}

// Whether a state of tick t is kept: every VIEWER_KEYFRAME_TICKS within the dense ticks, fewer
// past them as the budget asks.
bool kept_at(int64_t t)
{
    if (t % VIEWER_KEYFRAME_TICKS != 0)
        return false;
    return t <= viewer.dense || t % (VIEWER_KEYFRAME_TICKS << viewer.thinning) == 0;
}

// Past the budget: the states past the dense ticks are thinned, every other one at a time,
// until they fit (or none is left to thin).
void keep_within_budget()
{
    constexpr int MOST_THINNING = 40;
    while (viewer.kept_bytes > viewer.budget && viewer.thinning < MOST_THINNING) {
        ++viewer.thinning;
        for (auto it = viewer.keyframes.upper_bound(viewer.dense); it != viewer.keyframes.end();) {
            if (kept_at(it->first)) {
                ++it;
                continue;
            }
            viewer.kept_bytes -= it->second.packed.size();
            it = viewer.keyframes.erase(it);
        }
    }
}

void keep_state()
{
    const int64_t t = viewer.counter.ticks;
    if (!kept_at(t) || viewer.keyframes.count(t) != 0)
        return;
    GameState state;
    save_game_state(state);
    std::vector<uint8_t> raw;
    raw.reserve(game_state_size(state) + 1 + viewer.picture.size() + sizeof viewer.colours);
    raw.insert(raw.end(), state.game.begin(), state.game.end());
    raw.insert(raw.end(), state.core.bytes.begin(), state.core.bytes.end());
    raw.push_back(viewer.keys);
    raw.insert(raw.end(), viewer.picture.begin(), viewer.picture.end());
    const auto* colours = reinterpret_cast<const uint8_t*>(viewer.colours);
    raw.insert(raw.end(), colours, colours + sizeof viewer.colours);
    Keyframe kept;
    kept.tick = t;
    kept.game_bytes = state.game.size();
    kept.core_bytes = state.core.bytes.size();
    if (!pack(raw, kept.packed))
        return;                            // not kept: a seek plays from an earlier one
    viewer.kept_bytes += kept.packed.size();
    viewer.keyframes.emplace(t, std::move(kept));
    keep_within_budget();
}

bool go_back_to(const Keyframe& kept)
{
    std::vector<uint8_t> raw;
    const size_t total = kept.game_bytes + kept.core_bytes + 1 + viewer.picture.size() +
                         sizeof viewer.colours;
    if (!unpack(kept.packed, total, raw))
        return false;
    GameState state;
    state.game.assign(raw.begin(), raw.begin() + ptrdiff_t(kept.game_bytes));
    state.core.bytes.assign(raw.begin() + ptrdiff_t(kept.game_bytes),
                            raw.begin() + ptrdiff_t(kept.game_bytes + kept.core_bytes));
    if (!restore_game_state(state))
        return false;
    size_t at = kept.game_bytes + kept.core_bytes;
    // The keys held came back with the core: only the viewer's own note of them is set here.
    viewer.keys = raw[at++];
    std::memcpy(viewer.picture.data(), &raw[at], viewer.picture.size());
    at += viewer.picture.size();
    std::memcpy(viewer.colours, &raw[at], sizeof viewer.colours);
    viewer.counter.ticks = kept.tick;
    viewer.counter.presents_at_last_look = core_present_count();
    return true;
}

// One tick as the game's loop runs it: the recorded keys of the tick, then the tick.
void play_tick(bool keep)
{
    // Its picture is kept when it is shown or kept with a state.
    viewer.want_picture = keep || (viewer.counter.ticks + 1) % VIEWER_KEYFRAME_TICKS == 0;
    hold_keys(keys_at(viewer.recording.keys, viewer.counter.ticks + 1));
    game_tick();
    ++viewer.counter.ticks;
    viewer.counter.presents_at_last_look = core_present_count();
    viewer.want_picture = true;
    sum_course();
}

void show_picture()
{
    PresentFrame frame = viewer.last;
    frame.indices = viewer.picture.data();
    frame.stride = VIEW_W;
    frame.width = VIEW_W;
    frame.height = VIEW_H;
    frame.colours = viewer.colours;
    backend_present(frame);
}

void viewer_look(void*)
{
    Viewer& v = viewer;
    const TickEvent event = tick_counter_look(v.counter, core_present_count());
    v.game_plays_on = false;
    if (!v.counter.loop_started || v.closing || v.seeking)
        return;
    if (event == TickEvent::loop_started || event == TickEvent::tick_ended) {
        // The set-up and the intro went by unseen: the first picture is the driver's.
        if (event == TickEvent::loop_started)
            core_quiet_presents(false);
        sum_course();
        keep_state();
        if (v.driver != nullptr)
            v.driver(v.context);
    }
    if (v.closing)
        return;
    if (v.counter.ticks >= v.recording.ticks) {
        // The end: the picture holds until the driver closes; without one, the game ends.
        if (v.driver == nullptr)
            viewer_close();
        return;
    }
    hold_keys(keys_at(v.recording.keys, v.counter.ticks + 1));
    v.game_plays_on = true;
}

} // namespace

bool viewer_open(const char* path)
{
    Recording recording;
    std::string error;
    if (!read_recording(path, recording, error)) {
        std::fprintf(stderr, "skyrake: %s\n", error.c_str());
        return false;
    }
    warn_of_an_unfinished_recording(path, recording);
    if (!core_add_pump_hook(viewer_look, nullptr) ||
        !core_add_present_hook(viewer_present, nullptr)) {
        core_remove_pump_hook(viewer_look, nullptr);
        std::fprintf(stderr, "skyrake: no room for another watcher of the game\n");
        return false;
    }
    viewer = Viewer{};
    viewer.recording = std::move(recording);
    viewer.path = path;
    viewer.open = true;
    sha256_start(viewer.course);
    core_use_virtual_clock(static_cast<uint32_t>(viewer.recording.seed), viewer.recording.fps);
    core_script_keys(true);
    // Watching is not playing: the opening picture and the intro are played unseen and without
    // their waits, so that the first picture is the recording's, and the keys answer from it.
    core_quiet_presents(true);
    return true;
}

std::string viewer_note()
{
    return viewer.note;
}

const Recording& viewer_recording()
{
    return viewer.recording;
}

int64_t viewer_tick()
{
    return viewer.counter.ticks;
}

int64_t viewer_picture_tick()
{
    return viewer.counter.ticks + (viewer.game_plays_on ? 1 : 0);
}

void viewer_set_driver(ViewerDriver driver, void* context)
{
    viewer.driver = driver;
    viewer.context = context;
}

namespace {

bool seek(int64_t tick, bool shown)
{
    Viewer& v = viewer;
    if (!v.open || tick < 0 || tick > v.recording.ticks)
        return false;
    if (tick == v.counter.ticks)
        return true;
    // The nearest kept state at or before the target; ahead of the current tick the game
    // itself is nearer when no kept state lies between.
    const Keyframe* from = nullptr;
    auto after = v.keyframes.upper_bound(tick);
    if (after != v.keyframes.begin())
        from = &std::prev(after)->second;
    const bool forward = tick > v.counter.ticks && (from == nullptr || from->tick <= v.counter.ticks);
    if (!forward) {
        if (from == nullptr || !go_back_to(*from))
            return false;
    }
    v.seeking = true;
    v.seek_target = tick;
    core_quiet_presents(true);
    bool stopped = false;
    v.slices_of_seek = 0;
    for (int64_t in_slice = 0; v.counter.ticks < tick; ++in_slice) {
        if (in_slice == VIEWER_SLICE_TICKS) {
            in_slice = 0;
            ++v.slices;
            ++v.slices_of_seek;
            // The hook may show pictures (the menu's, if it opens; the seek's progress).
            core_quiet_presents(false);
            const bool go_on = v.slice_hook == nullptr || v.slice_hook(v.slice_context);
            core_quiet_presents(true);
            if (!go_on) {
                stopped = true;
                break;
            }
        }
        // The target's own picture is kept, and shown once the game is at its end: a back end
        // that lets its host run while it shows a picture (a page) never sees the game a tick
        // short of the picture it shows.
        play_tick(v.counter.ticks + 1 == tick);
        keep_state();
    }
    ++v.slices;
    core_quiet_presents(false);
    v.seeking = false;
    v.seek_target = -1;
    if (stopped)
        return false;
    if (shown)
        show_picture();
    return true;
}

} // namespace

bool viewer_seek(int64_t tick)
{
    return seek(tick, true);
}

bool viewer_seek_unseen(int64_t tick)
{
    return seek(tick, false);
}

void viewer_hold()
{
    show_picture();
}

void viewer_set_slice_hook(ViewerSliceHook hook, void* context)
{
    viewer.slice_hook = hook;
    viewer.slice_context = context;
}

int64_t viewer_seeking_to()
{
    return viewer.seek_target;
}

int64_t viewer_slices()
{
    return viewer.slices;
}

int64_t viewer_slices_of_seek()
{
    return viewer.seeking ? viewer.slices_of_seek : 0;
}

void viewer_show_progress()
{
    if (viewer.seeking)
        show_picture();
}

void viewer_sum_course(bool on)
{
    viewer.summing = on;
}

void viewer_set_keyframe_budget(size_t bytes, int64_t dense_ticks)
{
    viewer.budget = bytes;
    viewer.dense = std::max<int64_t>(dense_ticks, 0);
}

std::string viewer_fingerprint()
{
    return viewer.open && viewer.summing && viewer.summed == viewer.recording.ticks
               ? sha256_hex(viewer.course)
               : std::string();
}

void viewer_close()
{
    if (viewer.closing)
        return;
    hold_keys(0);
    viewer.closing = true;
    PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
}

const std::vector<uint8_t>& viewer_picture()
{
    return viewer.picture;
}

size_t viewer_keyframe_count()
{
    return viewer.keyframes.size();
}

size_t viewer_keyframe_bytes()
{
    size_t n = 0;
    for (const auto& kept : viewer.keyframes)
        n += kept.second.packed.size();
    return n;
}
