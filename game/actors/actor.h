// actor.h -- the Actor record, the actor list, the live-enemy table and the world's creation
#pragma once

#include <cstdint>

struct SpriteInfo;
struct Actor;

// --- types ------------------------------------------------------------------------------------
// A behaviour: the routine the tick runs for an actor, once per tick.
using ActorAction = void (*)(Actor* actor);

struct Actor {
    Actor* next;           // following actor in the list; null at the tail
    Actor* prev;           // preceding actor in the list; null at the head
    int16_t x;             // level pixels
    int16_t y;             // level pixels, growing downward
    int16_t dx;            // pixels per tick, positive to the right
    int16_t dy;            // pixels per tick, positive downward
    int16_t frame;         // per kind: ship pose, enemy 1 / -1 (hit), blast animation frame
    int16_t zone_left;     // the actor's zone on the page, in tiles
    int16_t zone_right;
    int16_t zone_top;
    int16_t zone_bottom;
    SpriteInfo* sprite;    // the image it is drawn with; never owned
    ActorAction action;    // its behaviour; a removal behaviour ends its life
    Actor* link;           // partner: an enemy and its blast, the player and its blast
};

// --- constants --------------------------------------------------------------------------------
constexpr int16_t MAX_ENEMIES = 5;

// --- public variables -------------------------------------------------------------------------
extern Actor* actor_head;              // first listed actor; null when the list is empty
extern Actor* actor_tail;              // last listed actor; stale while actor_head is null
extern Actor* player;                  // the ship, never listed
extern Actor* score_actor;             // the score label, never listed
extern Actor* enemy_table[MAX_ENEMIES]; // live enemies in creation order, then nulls
extern int16_t enemy_count;            // entries in use in enemy_table
extern int16_t shot_count;             // player shots in the list
extern int16_t enemy_shot_count;       // enemy shots in the list

// --- public routines --------------------------------------------------------------------------
// The name of a behaviour routine as the code names it ("shot_action", "remove_blast", ...), or
// null when it is none of the listed actors' behaviours (the label's, or null).
const char* behaviour_name(ActorAction action);
Actor* new_actor();                    // a zeroed record, or null when no memory is left
void free_actor(Actor* actor);
void append_actor(Actor* actor);       // at the tail
void unlink_actor(Actor* actor);       // out of the list, not freed
void remove_from_enemy_table(Actor* enemy);
// The zone every listed actor is made with: page columns 2 .. 21, rows 0 .. 14 (only a shot
// reads it, its right edge).
void set_listed_zone(Actor* actor);
// Creates the player and the score label and sets the game's counters, pages and camera.
void init_world();
