// actor.cpp -- the actor list, the live-enemy table and the world's creation
//
// Shots, enemies, enemy shots and blasts live in one doubly linked list from actor_head to
// actor_tail; the ship and the score label live outside it. Only a removal behaviour takes an
// actor out of the list and frees it (each kind's file has its own).
#include "game/actors/actor.h"

#include "game/actors/blast.h"
#include "game/actors/enemy.h"
#include "game/actors/player.h"
#include "game/actors/shot.h"
#include "game/app/app.h"
#include "game/app/tick.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "platform/platform.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"

#include <new>

Actor* actor_head = nullptr;
Actor* actor_tail = nullptr;
Actor* player = nullptr;
Actor* score_actor = nullptr;
Actor* enemy_table[MAX_ENEMIES] = {};
int16_t enemy_count = 0;
int16_t shot_count = 0;
int16_t enemy_shot_count = 0;

namespace {

constexpr size_t LABEL_PIXEL_BYTES = 301;   // a 60 x 5 image and one byte more
constexpr int16_t LABEL_WIDTH = 60;
constexpr int16_t LABEL_HEIGHT = 5;

constexpr int16_t SHIP_START_X = 26;
constexpr int16_t SHIP_START_Y = 164;
constexpr int16_t SHIP_ZONE_LEFT = 2, SHIP_ZONE_RIGHT = 16, SHIP_ZONE_TOP = 5, SHIP_ZONE_BOTTOM = 10;

// Ends the game when the world cannot be made. The original went on with a null player or label.
[[noreturn]] void world_out_of_memory()
{
    wsprintf(message_text, sizeof message_text, "Out of memory for the ship and the score label.");
    fatal_error();
}

} // namespace

Actor* new_actor()
{
    void* block = game_alloc(sizeof(Actor));
    if (!block)
        return nullptr;
    return ::new (block) Actor{};
}

void free_actor(Actor* actor)
{
    game_free(actor);
}

void append_actor(Actor* actor)
{
    // actor_tail is stale once the only actor was unlinked, so the head decides.
    if (!actor_head) {
        actor_head = actor;
        actor->prev = nullptr;
    } else {
        actor->prev = actor_tail;
        actor_tail->next = actor;
    }
    actor_tail = actor;
    actor->next = nullptr;
}

void unlink_actor(Actor* actor)
{
    if (actor == actor_head) {
        // When it was the only actor the list is now empty and actor_tail is left as it was.
        actor_head = actor->next;
        if (actor_head)
            actor_head->prev = nullptr;
    } else if (actor == actor_tail) {
        actor_tail = actor->prev;
        actor_tail->next = nullptr;
    } else {
        actor->prev->next = actor->next;
        actor->next->prev = actor->prev;
    }
}

void remove_from_enemy_table(Actor* enemy)
{
    int16_t index = 0;
    while (index < enemy_count && enemy_table[index] != enemy)
        ++index;
    if (index == enemy_count)
        return;   // never entered: nothing to take out
    --enemy_count;
    // The later enemies move down by one and keep their order.
    for (int16_t j = index; j < enemy_count; ++j)
        enemy_table[j] = enemy_table[j + 1];
    enemy_table[enemy_count] = nullptr;
}

void init_world()
{
    // The score label: its pixels, its record and its image, drawn first by the first tick.
    auto* label_pixels = static_cast<uint8_t*>(game_alloc(LABEL_PIXEL_BYTES));
    if (!label_pixels)
        world_out_of_memory();
    score_actor = new_actor();
    if (!score_actor) {
        game_free(label_pixels);
        world_out_of_memory();
    }
    score_actor->action = render_score;
    void* image_block = game_alloc(sizeof(SpriteInfo));
    if (!image_block) {
        game_free(label_pixels);
        world_out_of_memory();
    }
    score_actor->sprite = ::new (image_block) SpriteInfo{label_pixels, LABEL_WIDTH, LABEL_HEIGHT, 0, 0};

    // The ship, at the left of the view; player_update sets its dx every tick.
    player = new_actor();
    if (!player)
        world_out_of_memory();
    player->x = SHIP_START_X;
    player->y = SHIP_START_Y;
    player->frame = 0;
    player->dy = 0;
    player->zone_left = SHIP_ZONE_LEFT;
    player->zone_right = SHIP_ZONE_RIGHT;
    player->zone_top = SHIP_ZONE_TOP;
    player->zone_bottom = SHIP_ZONE_BOTTOM;
    player->link = nullptr;
    player->sprite = ship_pose[0];

    // The game's counters.
    idle_ticks = 0;
    idle_limit = 75;
    fire_burst = 0;
    pose_clock = 0;
    autopilot_on = 0;
    score = 0;
    kill_count = 0;
    kill_quota = 10;
    spawn_threshold = 990;
    shot_count = 0;
    enemy_count = 0;

    // The pages, their grids and the camera at their start; start-up then places the camera.
    page_scrolled = 0;
    front_top = 0;
    front_bottom = 239;
    back_top = PAGE_HEIGHT;
    back_bottom = PAGE_HEIGHT + 239;
    tile_sheet_top = 2 * PAGE_HEIGHT;
    front_grid = 0;
    back_grid = 1;
    cam_col = 0;
    cam_row = 0;
    fine_x = 0;
    fine_y = 0;
}

void set_listed_zone(Actor* actor)
{
    actor->zone_left = 2;
    actor->zone_right = 21;
    actor->zone_top = 0;
    actor->zone_bottom = 14;
}

// ---------------------------------------------------------------------------------------------
// The behaviours' names, for whatever reports on the list (the trace)

namespace {

struct NamedBehaviour {
    ActorAction action;
    const char* name;
};

// Every behaviour a listed actor can have; the player and the score label are not listed.
const NamedBehaviour behaviours[] = {
    {shot_action, "shot_action"},
    {remove_shot, "remove_shot"},
    {enemy_action, "enemy_action"},
    {remove_enemy, "remove_enemy"},
    {enemy_shot_action, "enemy_shot_action"},
    {remove_enemy_shot, "remove_enemy_shot"},
    {blast_action, "blast_action"},
    {remove_blast, "remove_blast"},
    {player_blast_action, "player_blast_action"},
    {remove_player_blast, "remove_player_blast"},
};

} // namespace

const char* behaviour_name(ActorAction action)
{
    for (const NamedBehaviour& b : behaviours) {
        if (b.action == action)
            return b.name;
    }
    return nullptr;
}
