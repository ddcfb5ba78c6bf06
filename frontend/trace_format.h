// trace_format.h -- the headless runner's trace: a header line and one JSON line per game tick
#pragma once

#include "game/actors/actor.h"
#include "platform/backend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SpriteInfo;

// --- types ------------------------------------------------------------------------------------
// What the intro and the set-up left: written once, when the message loop starts.
struct TraceHeader {
    int16_t seed;              // rng_state as seeded
    uint16_t frame_rate;
    int16_t pose_divisor;
    int16_t level_cols;
    int16_t level_rows;
};

// One listed actor after a tick.
struct TraceActor {
    const char* behaviour;     // behaviour_name of its action (game/actors/actor.h)
    int16_t x, y, dx, dy, frame;
    int16_t sprite_index;      // index in sprite_table, -1 for none
};

// The game's state at the end of one tick.
struct TraceTick {
    int64_t t;
    int16_t rng, roll;
    int32_t score;
    int16_t kills, quota, threshold;
    int16_t cam_col, cam_row, fine_x, fine_y;
    int32_t idle_ticks, idle_limit;
    int16_t autopilot_on;
    bool have_player;
    int16_t player_x, player_y, player_dx, player_dy, player_frame;
    bool player_link;
    std::vector<TraceActor> actors;
    uint32_t view;             // CRC-32 of the 320 x 200 indices the tick presented
};

// The trace's lists: each a JSON array under its key, its places in this order. "actors" holds
// one list of the actor's places a listed actor. The writer writes them by these and --compare
// names a value by its place ("cam.fine_y", "actors[2].x").
template <size_t N>
struct TraceList {
    const char* key;
    std::array<const char*, N> places;
};
inline constexpr TraceList<4> TRACE_CAM = {"cam", {"col", "row", "fine_x", "fine_y"}};
inline constexpr TraceList<3> TRACE_IDLE = {"idle", {"ticks", "limit", "autopilot"}};
inline constexpr TraceList<6> TRACE_PLAYER = {"player", {"x", "y", "dx", "dy", "frame", "link"}};
inline constexpr TraceList<7> TRACE_ACTOR = {
    "actors", {"behaviour", "x", "y", "dx", "dy", "frame", "sprite"}};

// The places of the list under key, one of the above (the actor's for "actors"): their names
// and how many; none for any other key.
struct TracePlaces {
    const char* const* names = nullptr;
    size_t count = 0;
};
TracePlaces trace_list_places(std::string_view key);

// --- public routines --------------------------------------------------------------------------
// The sprite's index in sprite_table, -1 for null or a sprite that is not in it.
int16_t sprite_index(const SpriteInfo* sprite);

// The header and a tick as read from the game's globals now.
TraceHeader capture_trace_header();
TraceTick capture_trace_tick(int64_t t, uint32_t view);

// The JSON lines, each ending with a line break.
std::string format_trace_header(const TraceHeader& header);
std::string format_trace_tick(const TraceTick& tick);

// The CRC-32 (as zlib computes it) of a frame's palette indices.
uint32_t view_crc(const std::vector<uint8_t>& indices);
// The same CRC of a present's indices, rows top to bottom (the trace's "view").
uint32_t present_view_crc(const PresentFrame& frame);
