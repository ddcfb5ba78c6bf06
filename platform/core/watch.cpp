// watch.cpp -- the viewer's keys, buttons and pointer, and the bar along the bottom
//
// Notes:
// - The bar's place follows from the size of the canvas last drawn on (and the length of its
//   text), so that the pointer finds the tick under it in the same pixels, drawn or about to be.
// - The bar's text changes with every tick while it plays: its version changes with the text,
//   and a back end that draws the picture again only when the overlay changed (a held game)
//   draws it again then.
#include "platform/core/watch.h"

#include "platform/core/letters.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t BAR_BACK = 0x141C30;    // the menu's panel
constexpr uint32_t TRACK = 0x384868;
constexpr uint32_t TRACK_DONE = 0x5C8CE0;
constexpr uint32_t KNOB = 0xFFD060;
constexpr uint32_t TEXT_INK = 0xFFFFFF;
constexpr int32_t MAX_SCALE = 4;

WatchRoutines routines{};
bool watching = false;

int keys_held = 0;                   // keys and buttons down now: the bar stays while any is
bool bar_wanted = false;             // a key, button or move asked for it...
uint32_t bar_since = 0;              // ...at this count of the back end's clock
bool dragging = false;               // the left button went down on the bar and is held
bool rewinding_by_key = false, rewinding_by_pad = false;

uint32_t version = 1;
std::string drawn_text;              // the text of the version

// The bar's place on a canvas of a size, in its pixels: the whole strip along the bottom, its
// text's lines (one, or two where one would make the letters smaller than the canvas's size
// asks) and the track under them.
struct Place {
    int32_t scale = 1;
    int32_t margin = 0;
    int32_t lines = 1;
    int32_t y = 0, height = 0;
    int32_t track_x = 0, track_y = 0, track_width = 0, track_height = 0;
};

// The size of the canvas the overlay was last drawn on (0: none yet): the pointer's clicks are
// on the bar as it is, or would be, drawn there.
int32_t canvas_width = 0, canvas_height = 0;

// The line split in two: where the score begins.
size_t split_at(const std::string& text)
{
    const size_t at = text.find("  score");
    return at == std::string::npos ? text.size() : at;
}

Place place_on(int32_t width, int32_t height, const std::string& text)
{
    Place p;
    const size_t split = split_at(text);
    const int32_t one = static_cast<int32_t>(text.size());
    const int32_t two = static_cast<int32_t>(std::max(split, text.size() - std::min(text.size(), split + 2)));
    auto fits = [&](int32_t columns, int32_t scale) {
        return columns * LETTER_CELL_WIDTH * scale + 8 * scale <= width;
    };
    p.scale = std::clamp(std::min(width / 320, height / 200), 1, MAX_SCALE);
    p.lines = fits(one, p.scale) ? 1 : 2;
    while (p.scale > 1 && !fits(p.lines == 1 ? one : two, p.scale))
        --p.scale;
    p.margin = 4 * p.scale;
    p.track_height = 3 * p.scale;
    p.height = p.margin + p.lines * LETTER_CELL_HEIGHT * p.scale + p.track_height + p.margin;
    p.y = std::max(height - p.height, 0);
    p.track_x = p.margin;
    p.track_width = std::max(width - 2 * p.margin, 2);
    p.track_y = p.y + p.margin + p.lines * LETTER_CELL_HEIGHT * p.scale;
    return p;
}

void command(ViewerCommand c, double value = 0)
{
    if (watching && routines.command != nullptr)
        routines.command(static_cast<int32_t>(c), value);
}

double status(ViewerStatus s)
{
    return watching && routines.status != nullptr ? routines.status(static_cast<int32_t>(s)) : 0;
}

int64_t status_tick(ViewerStatus s)
{
    return static_cast<int64_t>(status(s));
}

void show_bar()
{
    bar_wanted = true;
    bar_since = backend_clock();
}

// A key or button went down or up: the bar shows while any is held, and 2 s after.
void note_held(bool down, bool repeat)
{
    if (!repeat)
        keys_held = down ? keys_held + 1 : std::max(keys_held - 1, 0);
    show_bar();
}

void set_backwards()
{
    command(ViewerCommand::backwards, rewinding_by_key || rewinding_by_pad ? 1 : 0);
}

// m:ss.t of a count of ticks, 60 a second.
std::string clock_text(int64_t ticks)
{
    const int64_t tenths = std::max<int64_t>(ticks, 0) / 6;
    const int64_t seconds = tenths / 10;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(tenths % 10));
    return text;
}

std::string speed_text(int64_t quarters)
{
    if (quarters == 1)
        return "1/4x";
    if (quarters == 2)
        return "1/2x";
    return std::to_string(quarters / 4) + "x";
}

// What a key or a pad's part does while watching: a command and its value (the last tick's,
// for End).
struct Deed {
    ViewerCommand command;
    double value;
    bool to_end = false;
};

constexpr Deed PAUSE{ViewerCommand::pause, -1}, STEP{ViewerCommand::step, 1},
    STEP_BACK{ViewerCommand::step, -1}, BACK5{ViewerCommand::seek_by, -5},
    FORWARD5{ViewerCommand::seek_by, 5}, BACK30{ViewerCommand::seek_by, -30},
    FORWARD30{ViewerCommand::seek_by, 30}, HOME{ViewerCommand::seek_to, 0},
    END{ViewerCommand::seek_to, 0, true}, SLOWER{ViewerCommand::speed_by, -1},
    FASTER{ViewerCommand::speed_by, 1};

// The keys by their names (Backspace, held, plays backwards: watch_key).
const Deed* deed_of_key(const char* name)
{
    struct Named {
        const char* name;
        Deed deed;
    };
    static const Named named[] = {
        {"Space", PAUSE},      {".", STEP},            {"Keypad .", STEP},   {",", STEP_BACK},
        {"Left", BACK5},       {"Right", FORWARD5},    {"PageUp", BACK30},   {"PageDown", FORWARD30},
        {"Home", HOME},        {"End", END},           {"-", SLOWER},        {"Keypad -", SLOWER},
        {"=", FASTER},         {"+", FASTER},          {"Keypad +", FASTER}};
    for (const Named& n : named)
        if (strcasecmp(n.name, name) == 0)
            return &n.deed;
    return nullptr;
}

// A pad's parts (the left trigger, held, plays backwards: watch_button).
const Deed* deed_of_button(MenuKey role)
{
    struct Part {
        MenuKey role;
        Deed deed;
    };
    static const Part parts[] = {{MenuKey::choose, PAUSE}, {MenuKey::left, BACK5},
                                 {MenuKey::right, FORWARD5}, {MenuKey::up, FASTER},
                                 {MenuKey::down, SLOWER},  {MenuKey::back, STEP}};
    for (const Part& p : parts)
        if (p.role == role)
            return &p.deed;
    return nullptr;
}

void perform(const Deed& d)
{
    command(d.command, d.to_end ? status(ViewerStatus::ticks) : d.value);
}

// Whether (x, y) is on the bar placed at p.
bool on_bar(const Place& p, int32_t x, int32_t y)
{
    return y >= p.y && y < p.y + p.height && x >= 0 && x < canvas_width;
}

int64_t tick_at_x(const Place& p, int32_t x)
{
    const int64_t ticks = status_tick(ViewerStatus::ticks);
    const int64_t along = std::clamp<int64_t>(x - p.track_x, 0, p.track_width - 1);
    // The track's first pixel is tick 0, its last the last tick, the nearest between.
    return (along * ticks + (p.track_width - 1) / 2) / (p.track_width - 1);
}

} // namespace

void core_watch(const WatchRoutines* given)
{
    watching = given != nullptr;
    routines = given != nullptr ? *given : WatchRoutines{};
    bar_wanted = false;
    keys_held = 0;
    dragging = rewinding_by_key = rewinding_by_pad = false;
    ++version;
}

bool core_watching()
{
    return watching;
}

std::string watch_bar_text()
{
    const int64_t tick = status_tick(ViewerStatus::tick), ticks = status_tick(ViewerStatus::ticks);
    std::string text = "tick " + std::to_string(tick) + "/" + std::to_string(ticks) + "  " +
                       clock_text(tick) + "/" + clock_text(ticks) + "  score " +
                       std::to_string(status_tick(ViewerStatus::score)) + "  " +
                       speed_text(status_tick(ViewerStatus::speed_quarters));
    if (status(ViewerStatus::seeking) != 0)
        text += "  seeking";
    else if (status(ViewerStatus::backwards) != 0)
        text += "  backwards";
    else if (status(ViewerStatus::at_end) != 0)
        text += "  the end";
    else if (status(ViewerStatus::paused) != 0)
        text += "  paused";
    return text;
}

int64_t watch_tick()
{
    return watching ? status_tick(ViewerStatus::picture_tick) : -1;
}

bool watch_bar_shown()
{
    if (!watching)
        return false;
    if (dragging || keys_held > 0 || status(ViewerStatus::at_end) != 0 ||
        status(ViewerStatus::seeking) != 0)
        return true;
    if (bar_wanted && backend_clock() - bar_since >= WATCH_BAR_TICKS)
        bar_wanted = false;
    return bar_wanted;
}

int32_t watch_bar_height(int32_t width, int32_t height)
{
    if (!watch_bar_shown() || width <= 0 || height <= 0)
        return 0;
    return place_on(width, height, watch_bar_text()).height;
}

int64_t watch_tick_at(int32_t x, int32_t y)
{
    if (!watching || canvas_width <= 0 || canvas_height <= 0)
        return -1;
    const Place p = place_on(canvas_width, canvas_height, watch_bar_text());
    return on_bar(p, x, y) ? tick_at_x(p, x) : -1;
}

bool watch_key(const char* name, bool down, bool repeat)
{
    if (!watching)
        return false;
    name = name != nullptr ? name : "";
    if (strcasecmp(name, "Backspace") == 0) {
        if (!repeat) {
            rewinding_by_key = down;
            set_backwards();
        }
    } else if (const Deed* d = down ? deed_of_key(name) : nullptr) {
        // Pausing is a press, not a hold; seeking and stepping repeat while held.
        if (!(repeat && d->command == ViewerCommand::pause))
            perform(*d);
    }
    note_held(down, repeat);
    return true;                     // the game hears only the recording's keys
}

bool watch_button(MenuKey role, bool down)
{
    if (!watching)
        return false;
    note_held(down, false);
    if (role == MenuKey::rewind) {
        rewinding_by_pad = down;
        set_backwards();
    } else if (const Deed* d = down ? deed_of_button(role) : nullptr) {
        perform(*d);
    }
    return true;
}

bool watch_pointer(int32_t x, int32_t y, bool click, bool held)
{
    if (!watching)
        return false;
    show_bar();
    if (!held && !click)
        dragging = false;
    if (canvas_width <= 0 || canvas_height <= 0)
        return true;                 // no bar drawn yet: nowhere to click
    const Place p = place_on(canvas_width, canvas_height, watch_bar_text());
    if (click && on_bar(p, x, y))
        dragging = true;
    // Along the bar, wherever the pointer is up or down of it.
    if (dragging)
        command(ViewerCommand::seek_to, static_cast<double>(tick_at_x(p, x)));
    return true;
}

void watch_let_go()
{
    rewinding_by_key = rewinding_by_pad = dragging = false;
    keys_held = 0;
    set_backwards();
}

uint32_t watch_bar_version()
{
    const std::string text = watch_bar_shown() ? watch_bar_text() : std::string();
    if (text != drawn_text) {
        drawn_text = text;
        ++version;
    }
    return version;
}

void watch_play_again()
{
    command(ViewerCommand::seek_to, 0);
    command(ViewerCommand::pause, 0);
}

void watch_draw_bar(const Canvas& c)
{
    if (c.width <= 0 || c.height <= 0)
        return;
    canvas_width = c.width;
    canvas_height = c.height;
    if (!watch_bar_shown())
        return;
    const std::string text = watch_bar_text();
    const Place p = place_on(c.width, c.height, text);
    fill_box(c, 0, p.y, c.width, p.height, BAR_BACK);
    const int32_t columns = std::max<int32_t>((c.width - 2 * p.margin) / (LETTER_CELL_WIDTH * p.scale), 1);
    if (p.lines == 1) {
        draw_letters(c, p.margin, p.y + p.margin, p.scale, fit_text(text, columns), TEXT_INK);
    } else {
        const size_t split = split_at(text);
        draw_letters(c, p.margin, p.y + p.margin, p.scale, fit_text(text.substr(0, split), columns),
                     TEXT_INK);
        const std::string rest = split + 2 < text.size() ? text.substr(split + 2) : std::string();
        draw_letters(c, p.margin, p.y + p.margin + LETTER_CELL_HEIGHT * p.scale, p.scale,
                     fit_text(rest, columns), TEXT_INK);
    }

    const int64_t tick = status_tick(ViewerStatus::tick), ticks = status_tick(ViewerStatus::ticks);
    const int32_t done = ticks > 0 ? static_cast<int32_t>(std::clamp<int64_t>(tick, 0, ticks) *
                                                          (p.track_width - 1) / ticks)
                                   : 0;
    fill_box(c, p.track_x, p.track_y, p.track_width, p.track_height, TRACK);
    fill_box(c, p.track_x, p.track_y, done + 1, p.track_height, TRACK_DONE);
    fill_box(c, p.track_x + done - p.scale, p.track_y - p.scale, 2 * p.scale + 1,
             p.track_height + 2 * p.scale, KNOB);
}

void watch_reset()
{
    routines = WatchRoutines{};
    watching = false;
    bar_wanted = false;
    bar_since = 0;
    keys_held = 0;
    dragging = rewinding_by_key = rewinding_by_pad = false;
    version = 1;
    drawn_text.clear();
    canvas_width = canvas_height = 0;
}
