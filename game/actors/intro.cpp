// intro.cpp -- the intro flight and the speed calibration it makes
//
// The ship drops into the view through its eight poses, glides right and then flies on while the
// view scrolls along faster and faster. The frames run back to back; counting them against the
// clock tells how fast this machine draws, which sets how long each ship pose lasts in play.
#include "game/actors/intro.h"

#include "game/actors/actor.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "platform/platform.h"
#include "game/sprites/sprites.h"
#include "game/support/narrow.h"

#include <cstdint>

uint16_t frame_rate = 0;
int16_t pose_divisor = 1;

namespace {

constexpr int16_t DESCENT_FRAMES = 64;
constexpr int16_t GLIDE_FRAMES = 32;
constexpr int16_t POSE_STEP_FRAMES = 8;     // the descent moves to the next pose every 8 frames

struct ScrollStage {
    int16_t frames;
    int16_t ship_step;
    int16_t view_step;
};

// The flight to the right: the ship first keeps pace, then pulls ahead of the view.
constexpr ScrollStage scroll_stages[] = {
    {40, 4, 4},
    {12, 5, 4},
    {18, 8, 8},
    {24, 12, 12},
    {21, 12, 8},
};

// One counted frame: repair the back page, draw the ship, show the page, resync after a scroll.
void intro_frame()
{
    restore_dirty_tiles();
    draw_actor(player);
    flip_pages();
    if (page_scrolled != 0) {
        sync_back_page();
        page_scrolled = 0;
    }
}

} // namespace

void intro_flight()
{
    // Opening: the ship just above the view's top edge, in pose 2. Not counted.
    page_scrolled = 0;
    player->y = 94;
    player->frame = 2;
    player->sprite = ship_pose[2];
    draw_actor(player);
    flip_pages();

    const uint32_t start = kit_clock();
    uint32_t frames_drawn = 0;

    // Descent: two rows a frame, once through all the poses and back to pose 2.
    for (int16_t i = 0; i < DESCENT_FRAMES; ++i) {
        ++frames_drawn;
        if (frames_drawn % POSE_STEP_FRAMES == 0) {
            player->frame = to_int16((player->frame + 1) % SHIP_POSES);
            player->sprite = ship_pose[player->frame];
        }
        player->y = to_int16(player->y + 2);
        intro_frame();
    }

    // Glide: one pixel a frame to the right while the view stays.
    for (int16_t i = 0; i < GLIDE_FRAMES; ++i) {
        ++frames_drawn;
        player->x = to_int16(player->x + 1);
        intro_frame();
    }

    // Flight: the view scrolls along; a refused scroll at the level's end leaves the ship going.
    for (const ScrollStage& stage : scroll_stages) {
        for (int16_t i = 0; i < stage.frames; ++i) {
            ++frames_drawn;
            player->x = to_int16(player->x + stage.ship_step);
            scroll_right(stage.view_step);
            intro_frame();
        }
    }

    // Whole seconds at 18.2 clock ticks a second; every step is unsigned 32-bit, so both the
    // clock's difference and elapsed * 10 wrap rather than overflow.
    const uint32_t elapsed = kit_clock() - start;
    const uint32_t seconds = elapsed * 10u / 182u;
    if (seconds != 0)
        frame_rate = static_cast<uint16_t>(frames_drawn / seconds);

    const int16_t divisor = to_int16(to_int16(frame_rate) / 40 + 1);
    pose_divisor = divisor < 1 ? int16_t{1} : divisor;
}
