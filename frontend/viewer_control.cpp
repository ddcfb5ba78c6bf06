// viewer_control.cpp -- the viewer's driver: the player's commands between two ticks
#include "frontend/viewer_control.h"

#include "frontend/viewer.h"
#include "game/sprites/score.h"
#include "platform/backend.h"
#include "platform/core/hooks.h"
#include "platform/core/menu.h"

#include <algorithm>
#include <string>

namespace {

struct Control {
    bool attached = false;
    bool paused = false;
    bool backwards = false;
    bool quit = false;
    int32_t speed = VIEWER_NORMAL_SPEED;
    int64_t step = 0;                 // ticks asked one at a time (+ forward, - back)
    bool seek_asked = false;
    int64_t seek_target = 0;
    int64_t seek_seconds = 0;         // relative seeks, summed until taken
    int32_t frames = 0;               // frames held since the last tick below 1 ×
    bool in_loop = false;
    bool here = false;                // the player at this window drives it (core_watch)
    uint32_t progress_at = 0;         // the back end's clock at the last picture of a seek
    std::string fingerprint;
};

Control control;

// The slices of a seek (4,096 ticks) before it shows where it is.
constexpr int64_t PROGRESS_AFTER_SLICES = 8;

int64_t clamp_tick(int64_t t)
{
    return std::clamp<int64_t>(t, 0, viewer_recording().ticks);
}

// One step of the player's wishes; true when the game's own loop is to play the next tick.
bool act()
{
    Control& c = control;
    const int64_t now = viewer_tick();
    const int64_t last = viewer_recording().ticks;
    if (c.seek_asked || c.seek_seconds != 0) {
        int64_t target = c.seek_asked ? c.seek_target : now;
        target += c.seek_seconds * VIEWER_TICKS_A_SECOND;
        c.seek_asked = false;
        c.seek_seconds = 0;
        viewer_seek(clamp_tick(target));
        return false;
    }
    if (c.step != 0) {
        const int64_t by = c.step > 0 ? 1 : -1;
        c.step -= by;
        viewer_seek(clamp_tick(now + by));
        return false;
    }
    const int32_t quarters = VIEWER_SPEED_QUARTERS[c.speed];
    // Below 1 ×, a tick every 4 / quarters frames: the frames between hold.
    if (quarters < 4 && (c.backwards || (!c.paused && now < last)) && ++c.frames < 4 / quarters) {
        viewer_hold();
        return false;
    }
    c.frames = 0;
    const int64_t ticks = std::max<int64_t>(1, quarters / 4);
    if (c.backwards) {
        if (now == 0)
            viewer_hold();
        else
            viewer_seek(clamp_tick(now - ticks));
        return false;
    }
    if (c.paused || now >= last) {
        viewer_hold();
        return false;
    }
    // Faster than 1 ×: all but the last of the ticks unseen, the last one the game's own, so
    // that a step of any speed costs one picture.
    if (ticks > 1)
        viewer_seek_unseen(clamp_tick(now + ticks - 1));
    return viewer_tick() < last;
}

// Between two slices of a seek: the window's events come in (its close, a signal, the
// player's keys), the picture shows where the seek is now and then, and a close, a quit or
// another seek asked stops it.
bool between_slices(void*)
{
    Control& c = control;
    if (c.here)
        core_collect_events();
    if (c.quit || core_close_pending() || c.seek_asked || c.seek_seconds != 0)
        return false;
    // A short seek shows only its target; a long one a picture about ten times a second (the
    // back end's clock counts 18.2 a second) once it has played a few slices.
    const uint32_t now = backend_clock();
    if (viewer_slices_of_seek() >= PROGRESS_AFTER_SLICES && now - c.progress_at >= 2) {
        c.progress_at = now;
        viewer_show_progress();
    }
    return true;
}

void drive(void*)
{
    Control& c = control;
    c.in_loop = true;
    for (;;) {
        if (!c.fingerprint.size())
            c.fingerprint = viewer_fingerprint();
        if (c.quit) {
            viewer_close();
            break;
        }
        // The window closes (its button, the menu's Quit, a signal): the game's loop takes it.
        if (core_close_pending())
            break;
        // Nobody drives it: it plays to the end and closes there, as a recording played back.
        if (!c.attached && viewer_tick() >= viewer_recording().ticks) {
            viewer_close();
            break;
        }
        if (act())
            break;
        // Held (paused, slowed, or seeking): the player's keys come in between the pictures.
        if (c.here)
            core_collect_events();
    }
    if (!c.fingerprint.size())
        c.fingerprint = viewer_fingerprint();
}

} // namespace

bool viewer_control_start(const char* path)
{
    if (!viewer_open(path))
        return false;
    const bool attached = control.attached, here = control.here;
    control = Control{};
    control.attached = attached;
    control.here = here;
    viewer_set_driver(drive, nullptr);
    viewer_set_slice_hook(between_slices, nullptr);
    // A first start's card tells a watcher the viewer's keys, not the game's.
    menu_card_of_viewer();
    return true;
}

void viewer_control_watch_here()
{
    control.attached = true;
    control.here = true;
    static const WatchRoutines routines{viewer_control_command, viewer_control_status};
    core_watch(&routines);
}

void viewer_control_command(int32_t command, double value)
{
    Control& c = control;
    // Whatever number the host hands over: NaN counts as 0, the rest is kept in range first.
    if (!(value == value))
        value = 0;
    value = std::clamp(value, -1e9, 1e9);
    const int64_t n = static_cast<int64_t>(value);
    switch (static_cast<ViewerCommand>(command)) {
    case ViewerCommand::attach:
        c.attached = true;
        break;
    case ViewerCommand::pause:
        c.paused = n < 0 ? !c.paused : n != 0;
        break;
    case ViewerCommand::step:
        c.paused = true;
        c.step = std::clamp<int64_t>(c.step + (n < 0 ? -1 : 1), -1000, 1000);
        break;
    case ViewerCommand::seek_by:
        c.seek_seconds = std::clamp<int64_t>(c.seek_seconds + n, -INT32_MAX, INT32_MAX);
        break;
    case ViewerCommand::seek_to:
        c.seek_asked = true;
        c.seek_seconds = 0;
        c.seek_target = n > 0 ? n : 0;
        break;
    case ViewerCommand::speed_by:
        c.speed = static_cast<int32_t>(std::clamp<int64_t>(c.speed + n, 0, VIEWER_SPEEDS - 1));
        break;
    case ViewerCommand::backwards:
        c.backwards = n != 0;
        break;
    case ViewerCommand::quit:
        c.quit = true;
        break;
    }
}

double viewer_control_status(int32_t status)
{
    const Control& c = control;
    switch (static_cast<ViewerStatus>(status)) {
    case ViewerStatus::tick:
        return double(viewer_tick());
    case ViewerStatus::ticks:
        return double(viewer_recording().ticks);
    case ViewerStatus::score:
        return double(score);
    case ViewerStatus::speed_quarters:
        return VIEWER_SPEED_QUARTERS[c.speed];
    case ViewerStatus::paused:
        return c.paused ? 1 : 0;
    case ViewerStatus::backwards:
        return c.backwards ? 1 : 0;
    case ViewerStatus::at_end:
        return viewer_tick() >= viewer_recording().ticks ? 1 : 0;
    case ViewerStatus::playing:
        return c.in_loop ? 1 : 0;
    case ViewerStatus::picture_tick:
        return double(viewer_picture_tick());
    case ViewerStatus::seeking:
        return viewer_seeking_to() >= 0 ? 1 : 0;
    }
    return 0;
}

const char* viewer_control_fingerprint()
{
    // A seek unseen can reach the last tick between two of the driver's turns.
    if (control.fingerprint.empty())
        control.fingerprint = viewer_fingerprint();
    return control.fingerprint.c_str();
}

const char* viewer_control_note()
{
    static std::string note;
    note = viewer_note();
    return note.c_str();
}
