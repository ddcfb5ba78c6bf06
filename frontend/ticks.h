// ticks.h -- the game's ticks and keys as tools beside it see them through the platform's hooks
//
// Nothing is taken from the message queue before the game's loop starts, so the first look at
// the queue is the loop's. From then on the loop runs a tick only when the queue is empty, and a
// tick presents exactly once, in its page flip: a look that follows a present ends a tick.
// Presents 1 to 214 are the opening picture, the camera's flip and the intro; 214 + T is tick T.
#pragma once

#include <cstdint>

// --- types ------------------------------------------------------------------------------------
struct TickCounter {
    bool loop_started = false;
    uint32_t presents_at_last_look = 0;
    int64_t ticks = 0;                     // game ticks ended
};

enum class TickEvent {
    nothing,
    loop_started,                          // set-up and the intro are over, no tick has run
    tick_ended,                            // ticks counts it
};

// --- public routines --------------------------------------------------------------------------
// At a look at the queue (the pump hook), with the presents made so far.
TickEvent tick_counter_look(TickCounter& counter, uint32_t presents);

// The scripted keys (frontend/key_script.h bits) as the game's key test answers now: each of the
// five by its scan code, and `any` when some key is down but none of the five (the key test
// with scan code 0 is then the only one that sees it).
uint8_t keys_seen_now();
