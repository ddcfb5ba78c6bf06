// key_state.cpp -- the window's own keyboard state, asked by PC scan code
//
// Back ends report each physical key going down or up with its scan code and an identity of
// their own. Several keys may share a scan code (both Ctrl keys are 29), so the test counts the
// keys held rather than keeping one flag per code. The right and middle mouse buttons count as
// keys for the any-key test; the left button does not. While a script plays the keys (a recorded
// game), the back end's reports are passed over and only the script changes the table.
//
// The game's key tests read the table as it was at the last look at the queue, whatever the
// back end hears in between: a back end may collect events while a picture is shown, while
// the game waits or while the menu holds it (the window keys act at once), and what it hears
// then goes into the reported table only, which the game's table takes at the next look. So a
// tick's keys are the same from its first key test to its present, where a recording writes
// them down, and a replay that sets them at the look gives the tick the very same keys.
#include "platform/platform.h"

#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/core/hooks.h"

namespace {

struct HeldKey {
    int32_t key_id;
    int16_t scan_code;
};

// More keys than a keyboard can report held at once.
constexpr int MAX_HELD = 128;

struct KeyTable {
    HeldKey held[MAX_HELD];
    int held_count = 0;
    bool right_button = false;
    bool middle_button = false;
};

KeyTable seen;                       // what the game's key tests read
KeyTable reported;                   // what the back end has reported, up to now
int holding = 0;                     // inside a present, a wait or the menu: reports wait
bool scripted = false;

int find(const KeyTable& table, int32_t key_id)
{
    for (int i = 0; i < table.held_count; ++i)
        if (table.held[i].key_id == key_id)
            return i;
    return -1;
}

void set_key(KeyTable& table, int16_t scan_code, int32_t key_id, bool down)
{
    if (key_id == 0)
        return;
    int at = find(table, key_id);
    if (down) {
        if (at >= 0)
            table.held[at].scan_code = scan_code;       // a repeat, or the code changed
        else if (table.held_count < MAX_HELD)
            table.held[table.held_count++] = HeldKey{key_id, scan_code};
    } else if (at >= 0) {
        table.held[at] = table.held[--table.held_count];
    }
}

void release_all(KeyTable& table)
{
    table.held_count = 0;
    table.right_button = false;
    table.middle_button = false;
}

// A report reaches the game's table at once when nothing holds it (a look at the queue).
void reported_changed()
{
    if (holding == 0)
        seen = reported;
}

} // namespace

void core_key_event(int16_t scan_code, int32_t key_id, bool down)
{
    if (scripted)
        return;
    set_key(reported, scan_code, key_id, down);
    reported_changed();
}

void core_mouse_button(int16_t button, bool down)
{
    if (scripted)
        return;
    if (button == 2)
        reported.right_button = down;
    else if (button == 3)
        reported.middle_button = down;
    reported_changed();
}

void core_release_all_keys()
{
    if (scripted)
        return;
    release_all(reported);
    reported_changed();
}

void core_hold_key_reports(bool on)
{
    holding += on ? 1 : -1;
    if (holding < 0)
        holding = 0;
}

void core_keys_look()
{
    if (!scripted)
        seen = reported;
}

void core_script_keys(bool on)
{
    scripted = on;
    release_all(seen);
    release_all(reported);
}

bool core_keys_scripted()
{
    return scripted;
}

void core_script_key(int16_t scan_code, int32_t key_id, bool down)
{
    if (scripted)
        set_key(seen, scan_code, key_id, down);
}

int16_t kit_key_test(int16_t scan_code)
{
    if (scan_code == 0)
        return seen.held_count > 0 || seen.right_button || seen.middle_button ? 1 : 0;
    for (int i = 0; i < seen.held_count; ++i)
        if (seen.held[i].scan_code == scan_code)
            return 1;
    return 0;
}

void keys_reset()
{
    scripted = false;
    holding = 0;
    release_all(seen);
    release_all(reported);
}

// ---------------------------------------------------------------------------------------------
// The keys' state (hooks.h, core_save_state): the game's table; the reports since the last look
// take it over at the next one.

void keys_save_state(std::vector<uint8_t>& out)
{
    state_put(out, &seen.held_count, sizeof seen.held_count);
    state_put(out, seen.held, sizeof(HeldKey) * size_t(seen.held_count));
    state_put(out, &seen.right_button, sizeof seen.right_button);
    state_put(out, &seen.middle_button, sizeof seen.middle_button);
    state_put(out, &scripted, sizeof scripted);
}

void keys_restore_state(StateReader& in)
{
    int count = 0;
    in.take(&count, sizeof count);
    if (!in.ok || count < 0 || count > MAX_HELD) {
        in.ok = false;
        return;
    }
    seen.held_count = count;
    in.take(seen.held, sizeof(HeldKey) * size_t(count));
    in.take(&seen.right_button, sizeof seen.right_button);
    in.take(&seen.middle_button, sizeof seen.middle_button);
    in.take(&scripted, sizeof scripted);
    reported = seen;
}
