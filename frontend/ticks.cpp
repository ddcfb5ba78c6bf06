// ticks.cpp -- the game's ticks and keys as tools beside it see them
#include "frontend/ticks.h"

#include "frontend/key_script.h"
#include "platform/platform.h"

#include <cstdint>

TickEvent tick_counter_look(TickCounter& counter, uint32_t presents)
{
    // The first look only sets the baseline, so earlier presents count for no tick: 214 at this
    // look and 215 at a later one end tick 1.
    if (!counter.loop_started) {
        counter.loop_started = true;
        counter.presents_at_last_look = presents;
        return TickEvent::loop_started;
    }
    if (presents == counter.presents_at_last_look)
        return TickEvent::nothing;
    counter.presents_at_last_look = presents;
    ++counter.ticks;
    return TickEvent::tick_ended;
}

uint8_t keys_seen_now()
{
    uint8_t keys = 0;
    // The table's KEY_ANY entry is passed over here, as it is answered only when no named key is
    // down.
    for (const KeyName& key : key_names)
        if (key.bit != KEY_ANY && kit_key_test(key.scan_code) != 0)
            keys = static_cast<uint8_t>(keys | key.bit);
    if (keys == 0 && kit_key_test(0) != 0)
        keys = KEY_ANY;
    return keys;
}
