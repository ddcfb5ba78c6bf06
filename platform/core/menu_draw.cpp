// menu_draw.cpp -- the menu and the first start's card, drawn over the window's picture
//
// Drawn in the picture's own pixels, never in the game's surface: the picture is darkened to a
// third and a panel in its middle lists the page, one row a line, in the platform's letters at
// the largest whole size that lets the whole panel fit (two at 640 x 400, one at 392 x 223).
// The rows of the page last drawn are kept, so that the pointer can find the item under it.
#include "platform/backend.h"
#include "platform/core/core.h"
#include "platform/core/letters.h"
#include "platform/core/menu.h"
#include "platform/core/watch.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t TITLE_INK = 0xFFD060;
constexpr uint32_t ITEM_INK = 0xFFFFFF;
constexpr uint32_t HINT_INK = 0xA8B0C0;
constexpr uint32_t PANEL = 0x141C30;
constexpr uint32_t PANEL_EDGE = 0x5070A8;
constexpr uint32_t CHOSEN = 0x34548C;
constexpr int32_t MAX_SCALE = 4;
// Rows are a cell and 4 pixels high, the panel's margin 8 pixels, at the smallest size.
constexpr int32_t ROW_GAP = 4;
constexpr int32_t MARGIN = 8;

enum class Kind : uint8_t { title, item, hint, gap };

struct Line {
    Kind kind;
    std::string text;
    int item;                          // the item it is, or -1
};

struct Row {
    int32_t x, y, width, height;
    int item;
};

std::vector<Row> rows;               // the page last drawn, in the canvas's pixels

std::vector<Line> page_lines(const MenuState& m)
{
    std::vector<Line> lines;
    auto title = [&](const std::string& t) { lines.push_back({Kind::title, t, -1}); };
    auto hint = [&](const std::string& t) { lines.push_back({Kind::hint, t, -1}); };
    auto gap = [&]() { lines.push_back({Kind::gap, "", -1}); };
    auto items = [&](int count) {
        for (int i = 0; i < count; ++i)
            lines.push_back({Kind::item, menu_item_text(i), i});
    };
    switch (m.page) {
    case MenuPage::main:
        title("SkyRake - paused");
        gap();
        items(MAIN_ITEMS);
        gap();
        hint("Up, Down: move   Enter: choose");
        hint("Esc: back to the game");
        break;
    case MenuPage::controls:
        title("Controls");
        gap();
        items(CONTROLS_ITEMS);
        gap();
        if (m.pad_binding >= 0) {
            const std::string what = menu_item_text(CONTROLS_PAD_FIRE + m.pad_binding);
            hint("Press a pad button for " + what.substr(0, what.find(':')));
            hint("One on the list leaves it   Esc: give up");
        } else if (m.binding >= 0) {
            hint("Press a key to add it to " + menu_item_text(m.binding).substr(
                                                   0, menu_item_text(m.binding).find(':')));
            hint("Backspace: no key   Esc: give up");
        } else {
            hint("Enter: add a key to it   Esc: back");
            hint("Pad: d-pad or stick steer, A chooses, B back");
        }
        break;
    case MenuPage::display:
        title("Display");
        gap();
        items(DISPLAY_ITEMS);
        gap();
        hint("Left, Right or Enter: change   Esc: back");
        break;
    case MenuPage::screenshots: {
        title("Screenshots");
        gap();
        // A back end's own lines (the last one the place), else the folder.
        const std::vector<std::string> told = backend_screenshot_lines();
        for (size_t i = 0; i < told.size(); ++i)
            lines.push_back({i + 1 < told.size() ? Kind::hint : Kind::title, told[i], -1});
        const std::string dir = told.empty() ? backend_screenshot_dir() : "";
        if (told.empty()) {
            hint("F12 saves the view, Shift+F12 the window,");
            hint(dir.empty() ? "but here no screenshots are saved" : "in the folder");
        }
        if (!dir.empty())
            lines.push_back({Kind::title, dir, -1});
        gap();
        items(SCREENSHOTS_ITEMS);
        break;
    }
    }
    return lines;
}

std::vector<Line> card_lines()
{
    if (menu_first_card_is_viewers())
        return {{Kind::title, "SkyRake - a recording", -1},
                {Kind::item, "Space: pause, play on   . ,: a tick on, back", -1},
                {Kind::item, "Left Right: 5 s   PageUp PageDown: 30 s", -1},
                {Kind::item, "Home End: the start, the end", -1},
                {Kind::item, "- +: slower, faster   Backspace held: backwards", -1},
                {Kind::hint, "Esc: the menu   F12: screenshot", -1}};
    return {{Kind::title, "SkyRake", -1},
            {Kind::gap, "", -1},
            {Kind::item, "Steer: the arrows or W A S D", -1},
            {Kind::item, "Fire: Ctrl or Space", -1},
            {Kind::item, "Gamepad: d-pad or stick, A fires", -1},
            {Kind::item, "Esc or pad Start: the menu", -1},
            {Kind::item, "(pause, keys and buttons, quit)", -1},
            {Kind::gap, "", -1},
            {Kind::hint, "F11: fullscreen   F10: scaling", -1},
            {Kind::hint, "F12: screenshot", -1}};
}

int32_t longest(const std::vector<Line>& lines)
{
    size_t most = 0;
    for (const Line& l : lines)
        most = std::max(most, l.text.size() + (l.kind == Kind::item ? 2 : 0));
    return static_cast<int32_t>(most);
}

int32_t row_height(int32_t scale)
{
    return (LETTER_CELL_HEIGHT + ROW_GAP) * scale;
}

int32_t gap_height(int32_t scale)
{
    return row_height(scale) / 2;
}

int32_t lines_height(const std::vector<Line>& lines, int32_t scale)
{
    int32_t h = 0;
    for (const Line& l : lines)
        h += l.kind == Kind::gap ? gap_height(scale) : row_height(scale);
    return h;
}

// Draws the lines on a panel in the middle of the darkened canvas; keeps the items' rows.
void draw_panel(const Canvas& c, const std::vector<Line>& lines, int chosen, bool darken)
{
    rows.clear();
    if (darken)
        darken_canvas(c, 3);
    // The largest size at which the panel fits; at the smallest, long lines lose their middle.
    int32_t columns = longest(lines);
    int32_t scale = std::clamp(std::min(c.width / 320, c.height / 200), 1, MAX_SCALE);
    while (scale > 1 && (columns * LETTER_CELL_WIDTH * scale + 2 * MARGIN * scale > c.width ||
                         lines_height(lines, scale) + 2 * MARGIN * scale > c.height))
        --scale;
    const int32_t margin = MARGIN * scale;
    const int32_t fit_columns = std::max<int32_t>((c.width - 2 * margin) / (LETTER_CELL_WIDTH * scale), 1);
    columns = std::min(columns, fit_columns);
    const int32_t panel_w = columns * LETTER_CELL_WIDTH * scale + 2 * margin;
    const int32_t panel_h = lines_height(lines, scale) + 2 * margin;
    const int32_t px = (c.width - panel_w) / 2, py = std::max((c.height - panel_h) / 2, 0);
    const int32_t edge = scale;
    fill_box(c, px - edge, py - edge, panel_w + 2 * edge, panel_h + 2 * edge, PANEL_EDGE);
    fill_box(c, px, py, panel_w, panel_h, PANEL);

    int32_t y = py + margin;
    const int32_t text_x = px + margin;
    const int32_t pad = (ROW_GAP / 2) * scale;
    for (const Line& l : lines) {
        if (l.kind == Kind::gap) {
            y += gap_height(scale);
            continue;
        }
        const int32_t h = row_height(scale);
        uint32_t ink = l.kind == Kind::title ? TITLE_INK : l.kind == Kind::hint ? HINT_INK : ITEM_INK;
        int32_t x = text_x;
        int32_t room = columns;
        if (l.kind == Kind::item) {
            if (l.item >= 0 && l.item == chosen) {
                fill_box(c, px + edge, y, panel_w - 2 * edge, h, CHOSEN);
                draw_letters(c, x, y + pad, scale, ">", TITLE_INK);
            }
            x += 2 * LETTER_CELL_WIDTH * scale;
            room -= 2;
        }
        draw_letters(c, x, y + pad, scale, fit_text(l.text, room), ink);
        if (l.item >= 0)
            rows.push_back(Row{px, y, panel_w, h, l.item});
        y += h;
    }
}

// The viewer's card: its lines in a strip across the bottom of the canvas, above the bar when
// it is up, at the bar's size or smaller and at most a quarter of the canvas high where the
// letters allow; the picture above it is left as it is.
void draw_strip(const Canvas& c, const std::vector<Line>& lines)
{
    rows.clear();
    int32_t columns = longest(lines);
    int32_t scale = std::clamp(std::min(c.width / 320, c.height / 200), 1, MAX_SCALE);
    // At most a quarter of the picture's height: the game goes on above it.
    while (scale > 1 && (columns * LETTER_CELL_WIDTH * scale + 2 * MARGIN * scale > c.width ||
                         lines_height(lines, scale) + MARGIN * scale > c.height / 4))
        --scale;
    const int32_t margin = MARGIN * scale / 2;
    columns = std::min(columns, std::max<int32_t>((c.width - 2 * margin) / (LETTER_CELL_WIDTH * scale), 1));
    const int32_t height = lines_height(lines, scale) + 2 * margin;
    const int32_t bottom = c.height - watch_bar_height(c.width, c.height);
    const int32_t top = std::max(bottom - height, 0);
    fill_box(c, 0, top, c.width, bottom - top, PANEL);
    int32_t y = top + margin;
    for (const Line& l : lines) {
        if (l.kind == Kind::gap) {
            y += gap_height(scale);
            continue;
        }
        const uint32_t ink = l.kind == Kind::title ? TITLE_INK : l.kind == Kind::hint ? HINT_INK : ITEM_INK;
        draw_letters(c, margin, y + (ROW_GAP / 2) * scale, scale, fit_text(l.text, columns), ink);
        y += row_height(scale);
    }
}

} // namespace

void core_draw_overlay(uint32_t* pixels, int32_t stride, int32_t width, int32_t height)
{
    const Canvas canvas{pixels, stride, width, height};
    if (pixels == nullptr || width <= 0 || height <= 0) {
        rows.clear();
        return;
    }
    const MenuState m = menu_state();
    // A recording's bar first: the menu darkens it with the rest.
    watch_draw_bar(canvas);
    if (m.open) {
        const int chosen = m.binding >= 0       ? m.binding
                           : m.pad_binding >= 0 ? CONTROLS_PAD_FIRE + m.pad_binding
                                                : m.item;
        draw_panel(canvas, page_lines(m), chosen, true);
    } else if (menu_first_card_shown()) {
        menu_card_drawn();
        if (menu_first_card_is_viewers())
            draw_strip(canvas, card_lines());
        else
            draw_panel(canvas, card_lines(), -1, false);
        rows.clear();
    } else {
        rows.clear();
    }
}

std::string menu_overlay_text()
{
    const MenuState m = menu_state();
    const bool card = !m.open && menu_first_card_shown();
    if (!m.open && !card)
        return "";
    const int chosen = m.binding >= 0       ? m.binding
                       : m.pad_binding >= 0 ? CONTROLS_PAD_FIRE + m.pad_binding
                                            : m.item;
    std::string text;
    for (const Line& l : card ? card_lines() : page_lines(m))
        if (l.kind != Kind::gap)
            text += (!card && l.item >= 0 && l.item == chosen ? "> " : "") + l.text + "\n";
    return text;
}

int menu_item_at(int32_t x, int32_t y)
{
    for (const Row& r : rows)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return r.item;
    return -1;
}

void menu_layout_reset()
{
    rows.clear();
}
