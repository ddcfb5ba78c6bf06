// pads.cpp -- the sources of each pad held, and the keys they are to the key table
#include "platform/core/pads.h"

#include "files/shown.h"
#include "platform/core/menu.h"
#include "platform/core/pc_keys.h"

#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <strings.h>
#include <utility>

namespace {

static_assert(PAD_FIRST_HOST_SOURCE < PAD_SOURCES && PAD_SOURCES <= 64);

struct Pad {
    uint64_t held = 0;                   // bit n: source n is down
    int16_t code[PAD_SOURCES] = {};      // the scan code each source went down with
};

Pad pads[MAX_PADS];

// The parts that may be chosen, by name.
struct NamedPart {
    const char* name;
    PadPart part;
};
constexpr NamedPart NAMED_PARTS[] = {
    {"A", PadPart::south},          {"B", PadPart::east},           {"X", PadPart::west},
    {"Y", PadPart::north},          {"Back", PadPart::back},        {"Guide", PadPart::guide},
    {"Start", PadPart::start},      {"LB", PadPart::left_shoulder}, {"RB", PadPart::right_shoulder},
    {"LT", PadPart::left_trigger},  {"RT", PadPart::right_trigger}, {"LS", PadPart::left_stick},
    {"RS", PadPart::right_stick},
};
constexpr int PART_COUNT = static_cast<int>(PadPart::right_stick) + 1;

// Which role each part has: bit r for PadRole r. Made from the defaults until the player's
// bindings come.
uint8_t role_bits[PART_COUNT];
bool roles_made = false;

void make_roles(const KeyBindings& keys, bool warn)
{
    for (uint8_t& bits : role_bits)
        bits = 0;
    bool taken[PART_COUNT] = {};
    for (int r = 0; r < PAD_ROLE_COUNT; ++r) {
        const std::string list = keys.pad_given[r] ? keys.pad_names[r] : DEFAULT_PAD_NAMES[r];
        for (const std::string& name : key_list_names(list)) {
            const PadPart part = pad_button_named(name);
            if (part == PadPart::other) {
                if (warn)
                    std::fprintf(stderr,
                                 "skyrake: warning: '%s' (pad.%s in the settings) is not a pad "
                                 "button's name; it is passed over\n",
                                 printable(name).c_str(), PAD_ROLE_WORDS[r]);
                continue;
            }
            const int p = static_cast<int>(part);
            if (taken[p])
                continue;                // named for an earlier role: it does that one
            taken[p] = true;
            role_bits[p] |= uint8_t(1u << r);
        }
    }
    roles_made = true;
}

bool is_held(const Pad& pad, int source)
{
    return (pad.held & (uint64_t{1} << source)) != 0;
}

// What a source is to the menu: the menu's buttons open and close it (A and B choose and go
// back in it all the same, when they are the menu's), the rest their fixed roles.
MenuKey menu_role(PadPart part)
{
    if (pad_part_is(part, PadRole::menu) &&
        (!menu_state().open || (part != PadPart::south && part != PadPart::east)))
        return MenuKey::start;
    switch (part) {
    case PadPart::dpad_up: return MenuKey::up;
    case PadPart::dpad_down: return MenuKey::down;
    case PadPart::dpad_left: return MenuKey::left;
    case PadPart::dpad_right: return MenuKey::right;
    case PadPart::south: return MenuKey::choose;
    case PadPart::east: return MenuKey::back;
    case PadPart::left_trigger: return MenuKey::rewind;
    default: return MenuKey::none;
    }
}

void set_source(int slot, int source, int16_t code, bool down, MenuKey role = MenuKey::none,
                PadPart part = PadPart::other)
{
    if (slot < 0 || slot >= MAX_PADS || source < 0 || source >= PAD_SOURCES)
        return;
    Pad& pad = pads[slot];
    if (is_held(pad, source) == down)
        return;
    pad.held ^= uint64_t{1} << source;
    // The Controls page waiting for a button takes the next one, and every source meanwhile.
    if (menu_waits_for_pad_button()) {
        if (down && *pad_button_name(part) != '\0')
            menu_pad_button_chosen(pad_button_name(part));
        return;
    }
    // The menu has the first say; a held game hears of nothing it took.
    if (core_menu_button(role, down))
        return;
    if (down)
        pad.code[source] = code;
    core_key_event(pad.code[source], PAD_FIRST_KEY_ID + slot * PAD_SOURCES + source, down);
}

// Pressed past PAD_PRESS, let go below PAD_RELEASE.
void set_by_degrees(int slot, int source, int16_t code, double amount,
                    MenuKey role = MenuKey::none, PadPart part = PadPart::other)
{
    if (slot < 0 || slot >= MAX_PADS || source < 0 || source >= PAD_SOURCES)
        return;
    bool held = is_held(pads[slot], source);
    if (!held && amount >= PAD_PRESS)
        set_source(slot, source, code, true, role, part);
    else if (held && amount < PAD_RELEASE)
        set_source(slot, source, code, false, role, part);
}

} // namespace

PadPart pad_button_named(const std::string& name)
{
    for (const NamedPart& n : NAMED_PARTS)
        if (strcasecmp(n.name, name.c_str()) == 0)
            return n.part;
    return PadPart::other;
}

const char* pad_button_name(PadPart part)
{
    for (const NamedPart& n : NAMED_PARTS)
        if (n.part == part)
            return n.name;
    return "";
}

void pads_set_bindings(const KeyBindings& keys)
{
    make_roles(keys, true);
}

bool pad_part_is(PadPart part, PadRole role)
{
    if (!roles_made)
        make_roles(KeyBindings{}, false);
    const int p = static_cast<int>(part);
    return p >= 0 && p < PART_COUNT && (role_bits[p] >> static_cast<int>(role) & 1) != 0;
}

int16_t pad_part_code(PadPart part)
{
    // The d-pad steers; fire's buttons fire (A and the right trigger by default); the rest are
    // any key.
    constexpr std::pair<PadPart, GameKey> steer[] = {
        {PadPart::dpad_up, GameKey::up},         {PadPart::dpad_down, GameKey::down},
        {PadPart::dpad_left, GameKey::left},     {PadPart::dpad_right, GameKey::right},
    };
    for (auto [p, key] : steer)
        if (p == part)
            return game_key_scan_code(key);
    if (pad_part_is(part, PadRole::fire))
        return game_key_scan_code(GameKey::fire);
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
        {layout.west, PadPart::west},
        {layout.north, PadPart::north},
        {layout.back, PadPart::back},
        {layout.guide, PadPart::guide},
        {layout.left_shoulder, PadPart::left_shoulder},
        {layout.right_shoulder, PadPart::right_shoulder},
        {layout.left_stick, PadPart::left_stick},
        {layout.right_stick, PadPart::right_stick},
    };
    for (auto [number, part] : parts)
        if (number == button)
            return part;
    return PadPart::other;
}

void pad_button(int slot, int source, PadPart part, bool down)
{
    set_source(slot, source, pad_part_code(part), down, menu_role(part), part);
}

void pad_analog(int slot, int source, PadPart part, double amount)
{
    set_by_degrees(slot, source, pad_part_code(part), amount, menu_role(part), part);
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
