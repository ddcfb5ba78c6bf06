// trace_format.cpp -- the headless runner's trace: a header line and one JSON line per game tick
#include "frontend/trace_format.h"

#include "frontend/crc32.h"

#include "game/actors/actor.h"
#include "game/actors/intro.h"
#include "game/actors/player.h"
#include "game/app/tick.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/random.h"

#include <zlib.h>

#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

namespace {

// Puts no comma before or after: the caller does. The name goes in without escaping, so it must
// need none. int64_t holds every field passed here, the unsigned 32-bit view among them.
void add_field(std::string& out, const char* name, int64_t value)
{
    out += '"';
    out += name;
    out += "\":";
    out += std::to_string(value);
}

// ,"key": of one of the trace's lists.
void add_key(std::string& out, const char* key)
{
    out += ",\"";
    out += key;
    out += "\":";
}

// A list's values, one a place of it (trace_format.h).
template <size_t N>
void add_list(std::string& out, const TraceList<N>&, const int64_t (&values)[N])
{
    // N is deduced from both the list and the values, so a call with one value too few or too many
    // does not compile.
    out += '[';
    for (size_t i = 0; i < N; ++i) {
        if (i != 0)
            out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}

} // namespace

TracePlaces trace_list_places(std::string_view key)
{
    // Generic because each list length is a type of its own. The pointers lead into the constants
    // of trace_format.h, which last as long as the program.
    const auto places = [](const auto& list) {
        return TracePlaces{list.places.data(), list.places.size()};
    };
    if (key == TRACE_CAM.key)
        return places(TRACE_CAM);
    if (key == TRACE_IDLE.key)
        return places(TRACE_IDLE);
    if (key == TRACE_PLAYER.key)
        return places(TRACE_PLAYER);
    if (key == TRACE_ACTOR.key)
        return places(TRACE_ACTOR);
    // A count of 0 is what makes flatten name the elements by index and give their number.
    return {};
}

int16_t sprite_index(const SpriteInfo* sprite)
{
    if (sprite == nullptr)
        return -1;
    // Matched by address, not content; the first slot holding the pointer wins.
    for (int16_t i = 0; i < MAX_SPRITES; ++i) {
        if (sprite_table[i] == sprite)
            return i;
    }
    return -1;
}

TraceHeader capture_trace_header()
{
    // The values follow the member order of TraceHeader. rng_state is read as it stands, so the
    // call belongs before the first tick, where tracer_look makes it.
    return TraceHeader{rng_state, frame_rate, pose_divisor, level_cols, level_rows};
}

TraceTick capture_trace_tick(int64_t t, uint32_t view)
{
    // Zeroes every number, so the player's fields have set values even when there is no player.
    TraceTick tick{};
    tick.t = t;
    tick.rng = rng_state;
    tick.roll = frame_roll;
    tick.score = score;
    tick.kills = kill_count;
    tick.quota = kill_quota;
    tick.threshold = spawn_threshold;
    tick.cam_col = cam_col;
    tick.cam_row = cam_row;
    tick.fine_x = fine_x;
    tick.fine_y = fine_y;
    tick.idle_ticks = idle_ticks;
    tick.idle_limit = idle_limit;
    tick.autopilot_on = autopilot_on;
    tick.have_player = player != nullptr;
    if (player != nullptr) {
        tick.player_x = player->x;
        tick.player_y = player->y;
        tick.player_dx = player->dx;
        tick.player_dy = player->dy;
        tick.player_frame = player->frame;
        // Kept as a yes or no: an address could change from run to run and make equal games
        // differ.
        tick.player_link = player->link != nullptr;
    }
    // The list's own order is kept, so the same actors linked in another order make a different
    // trace.
    for (const Actor* a = actor_head; a != nullptr; a = a->next) {
        tick.actors.push_back(TraceActor{behaviour_name(a->action), a->x, a->y, a->dx, a->dy,
                                         a->frame, sprite_index(a->sprite)});
    }
    tick.view = view;
    return tick;
}

// Keys come in a fixed order and without spaces, since the reader in trace_compare.cpp skips none
// and the comparison starts from the raw text.
std::string format_trace_header(const TraceHeader& header)
{
    std::string out = "{";
    add_field(out, "seed", header.seed);
    out += ',';
    add_field(out, "frame_rate", header.frame_rate);
    out += ',';
    add_field(out, "pose_divisor", header.pose_divisor);
    out += ',';
    add_field(out, "level_cols", header.level_cols);
    out += ',';
    add_field(out, "level_rows", header.level_rows);
    out += "}\n";
    return out;
}

std::string format_trace_tick(const TraceTick& tick)
{
    std::string out = "{";
    add_field(out, "t", tick.t);
    out += ',';
    add_field(out, "rng", tick.rng);
    out += ',';
    add_field(out, "roll", tick.roll);
    out += ',';
    add_field(out, "score", tick.score);
    out += ',';
    add_field(out, "kills", tick.kills);
    out += ',';
    add_field(out, "quota", tick.quota);
    out += ',';
    add_field(out, "threshold", tick.threshold);
    // add_key brings its own leading comma, which is why none is added after the fields before it.
    add_key(out, TRACE_CAM.key);
    add_list(out, TRACE_CAM, {tick.cam_col, tick.cam_row, tick.fine_x, tick.fine_y});
    add_key(out, TRACE_IDLE.key);
    add_list(out, TRACE_IDLE, {tick.idle_ticks, tick.idle_limit, tick.autopilot_on});
    add_key(out, TRACE_PLAYER.key);
    // Without a player, the comparison sees one field "player" with the value null in place of
    // "player.x" and the rest.
    if (tick.have_player) {
        add_list(out, TRACE_PLAYER,
                 {tick.player_x, tick.player_y, tick.player_dx, tick.player_dy, tick.player_frame,
                  tick.player_link ? 1 : 0});
    } else {
        out += "null";
    }
    add_key(out, TRACE_ACTOR.key);
    out += '[';
    // Its behaviour's name, then its numbers, in the places of TRACE_ACTOR.
    static_assert(TRACE_ACTOR.places.size() == 7);
    for (size_t i = 0; i < tick.actors.size(); ++i) {
        const TraceActor& a = tick.actors[i];
        if (i != 0)
            out += ',';
        out += '[';
        // A null pointer becomes a bare null, distinct from a quoted name. Names are written as
        // they are, and trace_fields refuses escapes and control characters, so a name must hold
        // no quote, backslash or control character.
        if (a.behaviour != nullptr) {
            out += '"';
            out += a.behaviour;
            out += '"';
        } else {
            out += "null";
        }
        out += ',';
        // An actor at 301, 40 moving by -1, 0 with frame 2 and sprite 5 ends as 301,40,-1,0,2,5
        // after its name.
        out += std::to_string(a.x) + ',' + std::to_string(a.y) + ',' + std::to_string(a.dx) +
               ',' + std::to_string(a.dy) + ',' + std::to_string(a.frame) + ',' +
               std::to_string(a.sprite_index);
        out += ']';
    }
    // The comma belongs to "view", as add_field writes none.
    out += "],";
    add_field(out, "view", tick.view);
    out += "}\n";
    return out;
}

uint32_t view_crc(const std::vector<uint8_t>& indices)
{
    return crc32_of(indices.data(), indices.size());
}

uint32_t present_view_crc(const PresentFrame& frame)
{
    // Has to come before the casts: a negative size would turn into a huge size_t. A frame without
    // area gets the CRC of no bytes.
    if (frame.width <= 0 || frame.height <= 0)
        return crc32_of(nullptr, 0);
    // Width and stride go in separately because rows may lie further apart in memory than they are
    // wide.
    return crc32_of_rows(frame.indices, size_t(frame.width), size_t(frame.height), frame.stride);
}
