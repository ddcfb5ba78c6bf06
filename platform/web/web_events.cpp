// web_events.cpp -- the page's events, held until the game next looks at its messages
#include "platform/backend.h"
#include "platform/web/web_backend.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

WebEvent waiting[WEB_EVENT_ROOM];
int waiting_count = 0;
uint32_t dropped = 0;

bool focused = false;
int16_t told_width = -1, told_height = -1;
bool close_posted = false;

void deliver_key(const WebEvent& e)
{
    // The menu has the first say: Esc, and every key while it is open, are its own.
    if (core_menu_key(e.row >= 0 ? web_key_name(e.row) : "", e.down, e.repeat))
        return;
    // A held key repeats as key downs: the key table already has it down.
    if (!e.repeat)
        core_key_event(e.game_code, e.key_id, e.down);
    if (e.key.virtual_key == 0)
        return;                          // no PC key: it counts as a key, but has no message
    core_post(e.down ? WM_KEYDOWN : WM_KEYUP, e.key.virtual_key,
              core_key_lparam(e.key, e.down, e.repeat));
}

void deliver(const WebEvent& e)
{
    switch (e.kind) {
    case WebEventKind::key:
        deliver_key(e);
        break;
    case WebEventKind::touch:
        // The touch controls are keys without key messages, as the gamepad's buttons are.
        if (e.control >= 0 && e.control < static_cast<int16_t>(TouchControl::count)) {
            TouchControl control = static_cast<TouchControl>(e.control);
            // In the menu the arrows move and fire chooses.
            static const MenuKey roles[] = {MenuKey::up,     MenuKey::down,   MenuKey::left,
                                            MenuKey::right,  MenuKey::choose, MenuKey::none};
            if (core_menu_button(roles[e.control], e.down))
                break;
            core_key_event(touch_scan_code(control), touch_key_id(control), e.down);
        }
        break;
    case WebEventKind::focus_gained:
        if (!focused) {
            focused = true;
            core_post(WM_SETFOCUS, 0, 0);
        }
        break;
    case WebEventKind::focus_lost:
        // Keys held now will not be seen going up: from here on they count as released.
        core_release_all_keys();
        if (focused) {
            focused = false;
            core_post(WM_KILLFOCUS, 0, 0);
        }
        break;
    case WebEventKind::resized: {
        int16_t w = std::max<int16_t>(e.width, 0), h = std::max<int16_t>(e.height, 0);
        if (w == told_width && h == told_height)
            break;
        told_width = w;
        told_height = h;
        core_post(WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(static_cast<uint16_t>(w), static_cast<uint16_t>(h)));
        break;
    }
    case WebEventKind::menu:
        core_menu_button(MenuKey::start, true);
        break;
    case WebEventKind::pointer:
        core_menu_pointer(e.x, e.y, e.down);
        break;
    case WebEventKind::close:
        // One close is all the game's default procedure needs.
        if (!close_posted) {
            close_posted = true;
            core_post(WM_CLOSE, 0, 0);
        }
        break;
    }
}

} // namespace

void web_queue_event(const WebEvent& event)
{
    if (waiting_count == WEB_EVENT_ROOM) {
        ++dropped;
        return;
    }
    waiting[waiting_count++] = event;
}

void web_deliver_events()
{
    // Delivering posts messages only; nothing here queues events again.
    for (int i = 0; i < waiting_count; ++i)
        deliver(waiting[i]);
    waiting_count = 0;
}

namespace {

bool opens_menu(const WebEvent& e)
{
    return (e.kind == WebEventKind::menu) ||
           (e.kind == WebEventKind::key && e.down && !e.repeat && e.row >= 0 &&
            std::string(web_key_name(e.row)) == "Escape");
}

} // namespace

void web_deliver_menu_openers()
{
    int kept = 0;
    for (int i = 0; i < waiting_count; ++i) {
        if (opens_menu(waiting[i]))
            deliver(waiting[i]);
        else
            waiting[kept++] = waiting[i];
    }
    waiting_count = kept;
}

void web_menu_button()
{
    WebEvent event{};
    event.kind = WebEventKind::menu;
    event.row = -1;
    web_queue_event(event);
}

void web_pointer(int x, int y, int click)
{
    WebEvent event{};
    event.kind = WebEventKind::pointer;
    event.row = -1;
    event.x = x;
    event.y = y;
    event.down = click != 0;
    web_queue_event(event);
}

void web_touch(int control, int down)
{
    if (control < 0 || control >= static_cast<int>(TouchControl::count))
        return;
    WebEvent event{};
    event.kind = WebEventKind::touch;
    event.row = -1;
    event.control = static_cast<int16_t>(control);
    event.down = down != 0;
    web_queue_event(event);
}

void web_close()
{
    WebEvent event{};
    event.kind = WebEventKind::close;
    web_queue_event(event);
}

uint32_t web_dropped_events()
{
    return dropped;
}

void web_set_shown(int16_t width, int16_t height, bool has_focus)
{
    told_width = width;
    told_height = height;
    focused = has_focus;
}

void web_events_reset()
{
    waiting_count = 0;
    dropped = 0;
    focused = false;
    told_width = told_height = -1;
    close_posted = false;
}
