// game_state.cpp -- the whole state of a game between two ticks, kept and gone back to
#include "frontend/game_state.h"

#include "game/actors/actor.h"
#include "game/actors/intro.h"
#include "game/actors/player.h"
#include "game/app/app.h"
#include "game/app/tick.h"
#include "game/display/surface.h"
#include "game/display/tiles.h"
#include "game/level/camera.h"
#include "game/level/level.h"
#include "game/sprites/score.h"
#include "game/sprites/sprites.h"
#include "game/support/memory.h"
#include "game/support/random.h"

#include <cstring>
#include <new>
#include <unordered_map>

namespace {

void state_put(std::vector<uint8_t>& out, const void* from, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(from);
    out.insert(out.end(), bytes, bytes + count);
}

struct StateReader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;
    void take(void* to, size_t count)
    {
        if (!ok || static_cast<size_t>(end - at) < count) {
            ok = false;
            return;
        }
        std::memcpy(to, at, count);
        at += count;
    }
};

// The globals that hold no pointer, copied as they are.
struct Plain {
    void* at;
    size_t size;
};

#define PLAIN(name) Plain{static_cast<void*>(&(name)), sizeof(name)}
const Plain PLAINS[] = {
    PLAIN(enemy_count), PLAIN(shot_count), PLAIN(enemy_shot_count),
    PLAIN(frame_rate), PLAIN(pose_divisor),
    PLAIN(idle_ticks), PLAIN(idle_limit), PLAIN(autopilot_on), PLAIN(auto_up), PLAIN(auto_down),
    PLAIN(auto_left), PLAIN(auto_right), PLAIN(auto_fire), PLAIN(fire_burst), PLAIN(pose_clock),
    PLAIN(window_dc), PLAIN(client_w), PLAIN(client_h), PLAIN(message_text),
    PLAIN(spawn_threshold), PLAIN(kill_quota), PLAIN(kill_count), PLAIN(frame_roll),
    PLAIN(surface), PLAIN(palette), PLAIN(front_top), PLAIN(front_bottom), PLAIN(back_top),
    PLAIN(back_bottom), PLAIN(tile_sheet_top),
    PLAIN(dirty_grid), PLAIN(front_grid), PLAIN(back_grid),
    PLAIN(cam_col), PLAIN(cam_row), PLAIN(fine_x), PLAIN(fine_y), PLAIN(page_scrolled),
    PLAIN(level_map), PLAIN(level_cols), PLAIN(level_rows), PLAIN(level_max_y),
    PLAIN(score), PLAIN(nsprites),
    PLAIN(alloc_count), PLAIN(free_count), PLAIN(alloc_fail_after),
    PLAIN(rng_state),
};
#undef PLAIN

// The score label's pixel block: room for its widest image, 6 pixels a character by 5 rows
// (score.h), and the one byte more the game makes it. Its image is as wide as the score's digits.
constexpr int32_t LABEL_BLOCK = LABEL_CHARS * 6 * 5 + 1;

// A pointer to an actor as kept: its place in the copy, or, for one that names no live actor
// (the game leaves some behind, never to be followed: the places of the enemy table past its
// count), its value as it was.
struct KeptLink {
    int32_t place;         // -1: none of the copy's
    uintptr_t value;       // the pointer as it was, when place is -1
};

// An actor as kept: its links as places in the copy.
struct KeptActor {
    Actor fields;          // next, prev and link are not used here
    KeptLink next, prev, link;
};

// The actors that are alive: the list, the ship and the score's label (which may stand outside
// the list). Nothing else is followed: a pointer the game keeps but does not follow may name a
// block given back.
std::vector<Actor*> live_actors(std::unordered_map<const Actor*, int32_t>& place)
{
    std::vector<Actor*> all;
    auto add = [&](Actor* a) {
        if (a != nullptr && place.emplace(a, static_cast<int32_t>(all.size())).second)
            all.push_back(a);
    };
    for (Actor* a = actor_head; a != nullptr; a = a->next)
        add(a);
    add(player);
    add(score_actor);
    return all;
}

template <typename T>
void put(std::vector<uint8_t>& out, const T& value)
{
    state_put(out, &value, sizeof value);
}

KeptLink kept_link(const std::unordered_map<const Actor*, int32_t>& place, const Actor* a)
{
    auto it = place.find(a);
    if (it != place.end())
        return KeptLink{it->second, 0};
    return KeptLink{-1, reinterpret_cast<uintptr_t>(a)};
}

} // namespace

void save_game_state(GameState& state)
{
    std::vector<uint8_t>& out = state.game;
    out.clear();
    for (const Plain& p : PLAINS)
        state_put(out, p.at, p.size);

    std::unordered_map<const Actor*, int32_t> place;
    const std::vector<Actor*> actors = live_actors(place);
    put(out, static_cast<int32_t>(actors.size()));
    for (const Actor* a : actors) {
        KeptActor kept{};
        kept.fields = *a;
        kept.fields.next = kept.fields.prev = kept.fields.link = nullptr;
        kept.next = kept_link(place, a->next);
        kept.prev = kept_link(place, a->prev);
        kept.link = kept_link(place, a->link);
        put(out, kept);
    }
    put(out, kept_link(place, actor_head));
    put(out, kept_link(place, actor_tail));
    put(out, kept_link(place, player));
    put(out, kept_link(place, score_actor));
    for (const Actor* a : enemy_table)
        put(out, kept_link(place, a));

    // The label's image is the game's own and is drawn anew only when the score changes.
    const SpriteInfo* label = score_actor != nullptr ? score_actor->sprite : nullptr;
    const bool has_label = label != nullptr && label->pixels != nullptr;
    put(out, has_label);
    if (has_label) {
        put(out, *label);
        state_put(out, label->pixels, size_t(LABEL_BLOCK));
    }

    core_save_state(state.core);
}

bool restore_game_state(const GameState& state)
{
    // Read whole before anything changes.
    StateReader in{state.game.data(), state.game.data() + state.game.size()};
    for (const Plain& p : PLAINS) {
        if (static_cast<size_t>(in.end - in.at) < p.size)
            return false;
        in.at += p.size;
    }
    int32_t count = 0;
    in.take(&count, sizeof count);
    if (!in.ok || count < 0 || static_cast<size_t>(in.end - in.at) / sizeof(KeptActor) < size_t(count))
        return false;
    std::vector<KeptActor> kept(static_cast<size_t>(count));
    in.take(kept.data(), kept.size() * sizeof(KeptActor));
    KeptLink roots[4 + MAX_ENEMIES];
    in.take(roots, sizeof roots);
    bool has_label = false;
    SpriteInfo label_kept{};
    in.take(&has_label, sizeof has_label);
    if (has_label)
        in.take(&label_kept, sizeof label_kept);
    if (!in.ok)
        return false;
    auto valid = [&](const KeptLink& l) { return l.place >= -1 && l.place < count; };
    for (const KeptActor& k : kept)
        if (!valid(k.next) || !valid(k.prev) || !valid(k.link))
            return false;
    for (const KeptLink& r : roots)
        if (!valid(r))
            return false;
    SpriteInfo* label = score_actor != nullptr ? score_actor->sprite : nullptr;
    const bool label_now = label != nullptr && label->pixels != nullptr;
    if (has_label != label_now ||
        static_cast<size_t>(in.end - in.at) != (has_label ? size_t(LABEL_BLOCK) : 0))
        return false;
    const uint8_t* label_pixels = in.at;

    // New blocks for the actors first: when there is no memory, nothing has changed yet.
    std::vector<Actor*> made;
    made.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        void* block = game_alloc(sizeof(Actor));
        if (block == nullptr) {
            for (Actor* a : made)
                game_free(a);
            return false;
        }
        made.push_back(::new (block) Actor{});
    }
    if (!core_restore_state(state.core)) {
        for (Actor* a : made)
            game_free(a);
        return false;
    }

    // The label keeps its blocks: its image's size and its pixels come back.
    if (has_label) {
        uint8_t* pixels = label->pixels;
        *label = label_kept;
        label->pixels = pixels;
        std::memcpy(pixels, label_pixels, size_t(LABEL_BLOCK));
    }

    std::unordered_map<const Actor*, int32_t> place;
    for (Actor* a : live_actors(place))
        game_free(a);
    auto actor_at = [&](const KeptLink& l) {
        return l.place < 0 ? reinterpret_cast<Actor*>(l.value) : made[size_t(l.place)];
    };
    for (size_t i = 0; i < kept.size(); ++i) {
        Actor& a = *made[i];
        a = kept[i].fields;
        a.next = actor_at(kept[i].next);
        a.prev = actor_at(kept[i].prev);
        a.link = actor_at(kept[i].link);
    }
    actor_head = actor_at(roots[0]);
    actor_tail = actor_at(roots[1]);
    player = actor_at(roots[2]);
    score_actor = actor_at(roots[3]);
    for (int i = 0; i < MAX_ENEMIES; ++i)
        enemy_table[i] = actor_at(roots[4 + i]);
    if (score_actor != nullptr && label != nullptr)
        score_actor->sprite = label;

    // Last, the counts of the allocator among them: as they were when the state was taken.
    const uint8_t* at = state.game.data();
    for (const Plain& p : PLAINS) {
        std::memcpy(p.at, at, p.size);
        at += p.size;
    }
    return true;
}

size_t game_state_size(const GameState& state)
{
    return state.game.size() + state.core.bytes.size();
}
