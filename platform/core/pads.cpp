// pads.cpp -- the sources of each pad held, and the keys they are to the key table
#include "platform/core/pads.h"

#include "platform/core/pc_keys.h"

#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdint>
#include <utility>

namespace {

static_assert(PAD_FIRST_HOST_SOURCE < PAD_SOURCES && PAD_SOURCES <= 64);

struct Pad {
    uint64_t held = 0;                   // bit n: source n is down
    int16_t code[PAD_SOURCES] = {};      // the scan code each source went down with
};

Pad pads[MAX_PADS];

bool is_held(const Pad& pad, int source)
{
    return (pad.held & (uint64_t{1} << source)) != 0;
}

// What a source is to the menu.
MenuKey menu_role(PadPart part)
{
    switch (part) {
    case PadPart::dpad_up: return MenuKey::up;
    case PadPart::dpad_down: return MenuKey::down;
    case PadPart::dpad_left: return MenuKey::left;
    case PadPart::dpad_right: return MenuKey::right;
    case PadPart::south: return MenuKey::choose;
    case PadPart::east: return MenuKey::back;
    case PadPart::start: return MenuKey::start;
    case PadPart::left_trigger: return MenuKey::rewind;
    default: return MenuKey::none;
    }
}

void set_source(int slot, int source, int16_t code, bool down, MenuKey role = MenuKey::none)
{
    if (slot < 0 || slot >= MAX_PADS || source < 0 || source >= PAD_SOURCES)
        return;
    Pad& pad = pads[slot];
    if (is_held(pad, source) == down)
        return;
    pad.held ^= uint64_t{1} << source;
    // The menu has the first say; a held game hears of nothing it took.
    if (core_menu_button(role, down))
        return;
    if (down)
        pad.code[source] = code;
    core_key_event(pad.code[source], PAD_FIRST_KEY_ID + slot * PAD_SOURCES + source, down);
}

// Pressed past PAD_PRESS, let go below PAD_RELEASE.
void set_by_degrees(int slot, int source, int16_t code, double amount,
                    MenuKey role = MenuKey::none)
{
    if (slot < 0 || slot >= MAX_PADS || source < 0 || source >= PAD_SOURCES)
        return;
    bool held = is_held(pads[slot], source);
    if (!held && amount >= PAD_PRESS)
        set_source(slot, source, code, true, role);
    else if (held && amount < PAD_RELEASE)
        set_source(slot, source, code, false, role);
}

} // namespace

int16_t pad_part_code(PadPart part)
{
    // The d-pad steers; the south button and the right trigger fire; the rest are any key.
    constexpr std::pair<PadPart, GameKey> game_keys[] = {
        {PadPart::dpad_up, GameKey::up},         {PadPart::dpad_down, GameKey::down},
        {PadPart::dpad_left, GameKey::left},     {PadPart::dpad_right, GameKey::right},
        {PadPart::south, GameKey::fire},         {PadPart::right_trigger, GameKey::fire},
    };
    for (auto [p, key] : game_keys)
        if (p == part)
            return game_key_scan_code(key);
    return SCAN_ANY;
}

PadPart pad_part_of(const PadLayout& layout, int button)
{
    if (button < 0)
        return PadPart::other;
    const std::pair<int, PadPart> parts[] = {
        {layout.south, PadPart::south},
        {layout.dpad_up, PadPart::dpad_up},
        {layout.dpad_down, PadPart::dpad_down},
        {layout.dpad_left, PadPart::dpad_left},
        {layout.dpad_right, PadPart::dpad_right},
        {layout.left_trigger, PadPart::left_trigger},
        {layout.right_trigger, PadPart::right_trigger},
        {layout.east, PadPart::east},
        {layout.start, PadPart::start},
    };
    for (auto [number, part] : parts)
        if (number == button)
            return part;
    return PadPart::other;
}

void pad_button(int slot, int source, PadPart part, bool down)
{
    set_source(slot, source, pad_part_code(part), down, menu_role(part));
}

void pad_analog(int slot, int source, PadPart part, double amount)
{
    set_by_degrees(slot, source, pad_part_code(part), amount, menu_role(part));
}

void pad_stick_x(int slot, double x)
{
    set_by_degrees(slot, PAD_STICK_LEFT, game_key_scan_code(GameKey::left), -x, MenuKey::left);
    set_by_degrees(slot, PAD_STICK_RIGHT, game_key_scan_code(GameKey::right), x, MenuKey::right);
}

void pad_stick_y(int slot, double y)
{
    set_by_degrees(slot, PAD_STICK_UP, game_key_scan_code(GameKey::up), -y, MenuKey::up);
    set_by_degrees(slot, PAD_STICK_DOWN, game_key_scan_code(GameKey::down), y, MenuKey::down);
}

void pad_release(int slot)
{
    for (int source = 0; source < PAD_SOURCES; ++source)
        set_source(slot, source, 0, false);
    if (slot >= 0 && slot < MAX_PADS)
        pads[slot] = Pad{};
}

void pads_release()
{
    for (int slot = 0; slot < MAX_PADS; ++slot)
        pad_release(slot);
}
