// world_rules.cpp -- the rules of the world between two ticks
#include "tests/common/world_rules.h"

#include "game/actors/actor.h"
#include "game/actors/blast.h"
#include "game/actors/enemy.h"
#include "game/actors/player.h"
#include "game/actors/shot.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"

#include <string>

namespace {

// Checks between two ticks that the game's globals agree with each other, and returns "" or a
// sentence for the first rule found broken. world_watch_start takes the starting figures;
// world_broken_rule then gets the same WorldWatch each time and checks the list, the view, the
// blocks held and the score, in that order, stopping at the first failure. The list goes first
// because its walk also yields the number of listed actors that the block rule needs. The game's
// state is only read, and player must be set, since it is used without a null check.
constexpr int16_t MAX_SHOTS = 11;          // nine in flight, then a pose's two more
constexpr int16_t POSE_CLOCK_LIMIT = 32000;
constexpr int16_t BURST_LIMIT = 7;

// An actor whose behaviour is already the removing one still counts as its kind here, since it is
// still on the list and in the counters. The other kinds below work the same way.
bool is_enemy(const Actor* a) { return a->action == enemy_action || a->action == remove_enemy; }
bool is_shot(const Actor* a) { return a->action == shot_action || a->action == remove_shot; }
bool is_enemy_shot(const Actor* a)
{
    return a->action == enemy_shot_action || a->action == remove_enemy_shot;
}
bool is_enemy_blast(const Actor* a) { return a->action == blast_action || a->action == remove_blast; }
bool is_ship_blast(const Actor* a)
{
    return a->action == player_blast_action || a->action == remove_player_blast;
}

// Both bounds are allowed values: fine_x at 33 with 0..32 gives "fine_x 33 out of 0..32".
std::string out_of(const char* name, int64_t value, int64_t low, int64_t high)
{
    if (value >= low && value <= high)
        return "";
    return std::string(name) + " " + std::to_string(value) + " out of " + std::to_string(low) +
           ".." + std::to_string(high);
}

// The list and what counts it: "" when they agree.
std::string broken_list_rule(int& listed)
{
    // The counters are checked before the walk because enemy_count later serves as an index into
    // enemy_table, where a negative one would read before its start.
    for (const std::string& range :
         {out_of("enemy_count", enemy_count, 0, MAX_ENEMIES),
          out_of("enemy_shot_count", enemy_shot_count, 0, MAX_ENEMY_SHOTS),
          out_of("shot_count", shot_count, 0, MAX_SHOTS)})
        if (!range.empty())
            return range;

    int shots = 0, enemy_shots = 0, enemies = 0, ship_blasts = 0;
    listed = 0;
    const Actor* before = nullptr;
    for (const Actor* a = actor_head; a != nullptr; a = a->next) {
        // The limit also ends the walk when a broken next link makes the list a ring.
        if (++listed > LIVE_ACTORS_LIMIT)
            return "more than " + std::to_string(LIVE_ACTORS_LIMIT) + " actors live at once";
        const std::string at = "listed actor " + std::to_string(listed) + " (" +
                               (behaviour_name(a->action) ? behaviour_name(a->action) : "null") +
                               "): ";
        // before is null at the head, so the first actor's prev must be null too.
        if (a->prev != before)
            return at + "its prev link does not point back";
        before = a;
        if (behaviour_name(a->action) == nullptr)
            return at + "it holds no actor behaviour";
        if (a->sprite == nullptr)
            return at + "it has no sprite";
        if (is_enemy(a)) {
            // The bound is tested first, so the table is not read past its end. Other kinds may
            // stand between enemies: the third enemy met must be enemy_table[2], whatever its
            // place in the list.
            if (enemies >= MAX_ENEMIES || enemy_table[enemies] != a)
                return at + "enemy_table does not hold the listed enemies in their order";
            ++enemies;
            // The link is optional, but when set it must be mutual. The blast's branch makes the
            // same test from its side, so a link that only one of the two holds is found at the
            // one holding it.
            if (a->link && (a->link->link != a || !is_enemy_blast(a->link)))
                return at + "the enemy's blast does not link back";
            if (a->frame != 1 && a->frame != -1)
                return at + "an enemy's frame is neither 1 nor -1";
            // This holds one way only: an enemy at -1 without a blast breaks no rule.
            if (a->link && a->frame != -1)
                return at + "an enemy with a blast is not marked hit";
        } else if (is_shot(a)) {
            ++shots;
        } else if (is_enemy_shot(a)) {
            ++enemy_shots;
        } else if (is_enemy_blast(a)) {
            if (a->link && (a->link->link != a || !is_enemy(a->link)))
                return at + "the blast's enemy does not link back";
            // -1 until its first turn, which is in the next tick when the tail made it.
            if (a->frame < -1 || a->frame > 11)
                return at + "a blast's frame is out of -1..11";
        } else if (is_ship_blast(a)) {
            ++ship_blasts;
            // Unlike an enemy's blast, the ship's may not be without its link.
            if (a->link != player || player->link != a)
                return at + "the ship's blast and the ship do not link each other";
            if (a->frame < -1 || a->frame > 3)
                return at + "the ship's blast's frame is out of -1..3";
        } else {
            return at + "a behaviour of no listed kind";
        }
    }
    // After the walk before is the last actor. With an empty list actor_tail is not looked at.
    if (actor_head && actor_tail != before)
        return "actor_tail is not the last listed actor";
    if (shots != shot_count)
        return "shot_count " + std::to_string(shot_count) + " but " + std::to_string(shots) +
               " shots listed";
    if (enemy_shots != enemy_shot_count)
        return "enemy_shot_count " + std::to_string(enemy_shot_count) + " but " +
               std::to_string(enemy_shots) + " enemy shots listed";
    if (enemies != enemy_count)
        return "enemy_count " + std::to_string(enemy_count) + " but " + std::to_string(enemies) +
               " enemies listed";
    // The walk and the count have shown that the entries below enemy_count are the listed enemies,
    // so the rest must be null.
    for (int i = enemy_count; i < MAX_ENEMIES; ++i)
        if (enemy_table[i] != nullptr)
            return "enemy_table has an entry past enemy_count";
    // The walk finds a blast that the ship does not point at; this finds the opposite, a ship
    // whose link is set while no blast of its own is listed.
    if (ship_blasts > 1 || (player->link != nullptr) != (ship_blasts == 1))
        return "the ship's link and its blast disagree";
    return "";
}

// The camera, the pages and the ship: "" when all are in range.
std::string broken_view_rule()
{
    // The camera's column must be even, and the last one allowed still fits a whole page into the
    // level.
    if (cam_col % 2 != 0 || cam_col < 0 || cam_col > level_cols - PAGE_COLS)
        return "cam_col " + std::to_string(cam_col) + " out of the level";
    for (const std::string& range :
         {out_of("cam_row", cam_row, 0, level_rows - PAGE_ROWS), out_of("fine_x", fine_x, 0, 32),
          out_of("fine_y", fine_y, 0, 40),
          out_of("the ship's y", player->y, 32, static_cast<int64_t>(level_max_y) - 3),
          out_of("the ship's pose", player->frame, 0, SHIP_POSES - 1),
          out_of("pose_clock", pose_clock, 0, POSE_CLOCK_LIMIT),
          out_of("fire_burst", fire_burst, 0, BURST_LIMIT)})
        if (!range.empty())
            return range;
    if (page_scrolled != 0)
        return "page_scrolled left set after the tick";
    // Only two layouts pass: with pages of 240 rows, front 0..239 and back 240..479, or the two
    // swapped.
    if (front_top + back_top != PAGE_HEIGHT || (front_top != 0 && front_top != PAGE_HEIGHT) ||
        front_bottom != front_top + PAGE_HEIGHT - 1 || back_bottom != back_top + PAGE_HEIGHT - 1)
        return "the page rows are not two pages";
    // A sum of 1 alone would let 2 and -1 through, so the front one is also held to 0 or 1.
    if (front_grid + back_grid != 1 || (front_grid != 0 && front_grid != 1))
        return "the dirty grids are not one each";
    // The pose was range-checked above, which makes it a valid index here.
    if (player->sprite != ship_pose[player->frame])
        return "the ship's pose and sprite disagree";
    return "";
}

} // namespace

int world_listed_actors()
{
    int n = 0;
    // The bound stops a ring-shaped list, so the result is at most one more than
    // LIVE_ACTORS_LIMIT.
    for (const Actor* a = actor_head; a != nullptr && n <= LIVE_ACTORS_LIMIT; a = a->next)
        ++n;
    return n;
}

WorldWatch world_watch_start()
{
    WorldWatch watch;
    // With 50 blocks allocated, 10 freed and 4 actors listed, 36 are permanent. The ship and the
    // score label are in that number, so the watch must start once they and the sprites exist: a
    // later block that is no listed actor breaks the rule.
    watch.permanent_blocks = alloc_count - free_count - world_listed_actors();
    watch.last_score = score;
    return watch;
}

std::string world_broken_rule(WorldWatch& watch)
{
    int listed = 0;
    std::string rule = broken_list_rule(listed);
    if (rule.empty())
        rule = broken_view_rule();
    if (rule.empty()) {
        // Every block the game holds is a permanent one or a listed actor.
        const int64_t held = alloc_count - free_count;
        // A block that was lost makes held too large; an actor freed while still listed makes it
        // too small.
        if (held != watch.permanent_blocks + listed)
            rule = "game blocks held " + std::to_string(held) + " != permanent " +
                   std::to_string(watch.permanent_blocks) + " + listed actors " +
                   std::to_string(listed);
    }
    if (rule.empty() && score < watch.last_score)
        rule = "the score went down from " + std::to_string(watch.last_score) + " to " +
               std::to_string(score);
    // This is updated even after a broken rule, so the next call compares with the score of this
    // one.
    watch.last_score = score;
    return rule;
}
