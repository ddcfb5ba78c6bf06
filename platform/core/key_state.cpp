// key_state.cpp -- the window's own keyboard state, asked by PC scan code
//
// Back ends report each physical key going down or up with its scan code and an identity of
// their own. Several keys may share a scan code (both Ctrl keys are 29), so the test counts the
// keys held rather than keeping one flag per code. The right and middle mouse buttons count as
// keys for the any-key test; the left button does not. While a script plays the keys (a recorded
// game), the back end's reports are passed over and only the script changes the table.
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

HeldKey held[MAX_HELD];
int held_count = 0;
bool right_button = false;
bool middle_button = false;
bool scripted = false;

int find(int32_t key_id)
{
    for (int i = 0; i < held_count; ++i)
        if (held[i].key_id == key_id)
            return i;
    return -1;
}

void set_key(int16_t scan_code, int32_t key_id, bool down)
{
    if (key_id == 0)
        return;
    int at = find(key_id);
    if (down) {
        if (at >= 0)
            held[at].scan_code = scan_code;             // a repeat, or the code changed
        else if (held_count < MAX_HELD)
            held[held_count++] = HeldKey{key_id, scan_code};
    } else if (at >= 0) {
        held[at] = held[--held_count];
    }
}

void release_all()
{
    held_count = 0;
    right_button = false;
    middle_button = false;
}

} // namespace

void core_key_event(int16_t scan_code, int32_t key_id, bool down)
{
    if (!scripted)
        set_key(scan_code, key_id, down);
}

void core_mouse_button(int16_t button, bool down)
{
    if (scripted)
        return;
    if (button == 2)
        right_button = down;
    else if (button == 3)
        middle_button = down;
}

void core_release_all_keys()
{
    if (!scripted)
        release_all();
}

void core_script_keys(bool on)
{
    scripted = on;
    release_all();
}

bool core_keys_scripted()
{
    return scripted;
}

void core_script_key(int16_t scan_code, int32_t key_id, bool down)
{
    if (scripted)
        set_key(scan_code, key_id, down);
}

int16_t kit_key_test(int16_t scan_code)
{
    if (scan_code == 0)
        return held_count > 0 || right_button || middle_button ? 1 : 0;
    for (int i = 0; i < held_count; ++i)
        if (held[i].scan_code == scan_code)
            return 1;
    return 0;
}

void keys_reset()
{
    scripted = false;
    release_all();
}

// ---------------------------------------------------------------------------------------------
// The keys' state (hooks.h, core_save_state)

void keys_save_state(std::vector<uint8_t>& out)
{
    state_put(out, &held_count, sizeof held_count);
    state_put(out, held, sizeof(HeldKey) * size_t(held_count));
    state_put(out, &right_button, sizeof right_button);
    state_put(out, &middle_button, sizeof middle_button);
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
    held_count = count;
    in.take(held, sizeof(HeldKey) * size_t(count));
    in.take(&right_button, sizeof right_button);
    in.take(&middle_button, sizeof middle_button);
    in.take(&scripted, sizeof scripted);
}
