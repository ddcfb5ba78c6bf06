// sdl_wayland.cpp -- the picture on Wayland: buffers of our own in shared memory on SDL's surface
//
// SDL 2.26's Wayland driver has no window surface in plain memory: SDL_GetWindowSurface either
// fails (with framebuffer acceleration off) or goes through its OpenGL renderer, which on a
// machine without a GPU is a software rasteriser. Measured under weston at 960 x 600 and 60
// presents a second, the present alone cost 51 % of a core through the window surface with
// acceleration allowed, 50 % through SDL's software renderer (which then draws into that same
// surface), 39 % through its OpenGL renderer with a 320 x 200 streaming texture and 50 % with one
// of the window's size; buffers of our own cost 3.5 %. So on Wayland the back end makes buffers
// in shared memory (wl_shm), draws the picture into them as into any window surface, and
// attaches them to the surface SDL made for the window. SDL keeps doing all the rest: the
// toplevel and its decorations, sizes, fullscreen and input. (SDL 2.26 still makes every
// Wayland window an EGL one, so EGL and OpenGL must be installed and are loaded, but nothing is
// drawn with them.)
//
// Our objects live on an event queue of our own, so SDL's reading of the connection never
// dispatches them; buffers the compositor has let go of are picked up at the next present.
// Built only where SDL has its Wayland driver and wayland-client is there (SKYRAKE_WAYLAND);
// elsewhere the way is never open.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdint>
#include <string>

SlotPlan plan_wayland_slots(const BufferSlot (&slots)[WAYLAND_SLOTS], int32_t width,
                            int32_t height, bool may_make)
{
    SlotPlan plan;
    int empty_slot = -1, live = 0;
    for (int i = 0; i < WAYLAND_SLOTS; ++i) {
        const BufferSlot& b = slots[i];
        bool made = b.made;
        if (made && !b.retired && (b.width != width || b.height != height)) {
            // A new size: the old buffers go once the compositor is done with them.
            if (b.busy) {
                plan.retire[i] = true;
                continue;
            }
            plan.drop[i] = true;
            made = false;
        }
        if (!made) {
            if (empty_slot < 0)
                empty_slot = i;
            continue;
        }
        if (b.retired)
            continue;
        ++live;
        if (!b.busy && plan.slot < 0)
            plan.slot = i;
    }
    if (plan.slot < 0 && may_make && live < WAYLAND_LIVE_BUFFERS && empty_slot >= 0) {
        plan.slot = empty_slot;
        plan.make = true;
    }
    return plan;
}

#if defined(SKYRAKE_WAYLAND) && defined(SDL_VIDEO_DRIVER_WAYLAND)

// Inside: on Windows it brings the system's own headers, whose names clash with the seam's.
#include <SDL_syswm.h>

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int SLOTS = WAYLAND_SLOTS;

struct Buffer {
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    size_t bytes = 0;
    int32_t width = 0, height = 0;
    bool busy = false;             // with the compositor, not to be drawn into
    bool retired = false;          // of an old size: destroyed once the compositor lets go
};

wl_display* display = nullptr;
wl_surface* surface = nullptr;
wl_event_queue* queue = nullptr;
wl_display* display_on_queue = nullptr;   // the display as a proxy on our queue
wl_registry* registry = nullptr;
wl_shm* shm = nullptr;
Buffer slots[SLOTS];
int drawing = -1;                          // the slot wayland_begin gave

void destroy(Buffer& b)
{
    if (b.buffer != nullptr)
        wl_buffer_destroy(b.buffer);
    if (b.memory != nullptr)
        munmap(b.memory, b.bytes);
    b = Buffer{};
}

void on_release(void* data, wl_buffer*)
{
    Buffer& b = *static_cast<Buffer*>(data);
    b.busy = false;
    if (b.retired)
        destroy(b);
}

const wl_buffer_listener buffer_listener = {on_release};

// The slots as the plan sees them.
const BufferSlot (&views())[SLOTS]
{
    static BufferSlot view[SLOTS];
    for (int i = 0; i < SLOTS; ++i)
        view[i] = BufferSlot{slots[i].buffer != nullptr, slots[i].busy, slots[i].retired,
                             slots[i].width, slots[i].height};
    return view;
}

void on_global(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t)
{
    if (shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
}

void on_global_remove(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

// A new buffer of width x height XRGB pixels in a slot of its own; false with the reason.
bool make_buffer(Buffer& b, int32_t width, int32_t height, std::string* why)
{
    int32_t stride = width * 4;
    size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    int fd = memfd_create("skyrake-picture", MFD_CLOEXEC);
    if (fd < 0) {
        *why = std::string("no shared memory for the picture: ") + std::strerror(errno);
        return false;
    }
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        *why = std::string("no shared memory for the picture: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        *why = std::string("cannot map the picture's memory: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The memory stays the buffer's; the pool and the descriptor are no longer needed.
    wl_shm_pool_destroy(pool);
    close(fd);
    b.buffer = buffer;
    b.memory = memory;
    b.bytes = bytes;
    b.width = width;
    b.height = height;
    b.busy = false;
    b.retired = false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer), queue);
    wl_buffer_add_listener(buffer, &buffer_listener, &b);
    return true;
}

} // namespace

bool wayland_open(SDL_Window* window, std::string* why)
{
    wayland_close();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        *why = "the window is not on Wayland";
        return false;
    }
    display = info.info.wl.display;
    surface = info.info.wl.surface;
    queue = wl_display_create_queue(display);
    display_on_queue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (queue == nullptr || display_on_queue == nullptr) {
        *why = "cannot make an event queue on the Wayland connection";
        wayland_close();
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display_on_queue), queue);
    registry = wl_display_get_registry(display_on_queue);
    wl_registry_add_listener(registry, &registry_listener, nullptr);
    if (wl_display_roundtrip_queue(display, queue) < 0 || shm == nullptr) {
        *why = "the Wayland compositor offers no shared memory (wl_shm)";
        wayland_close();
        return false;
    }
    return true;
}

bool wayland_begin(int32_t width, int32_t height, PixelTarget* target, std::string* why)
{
    why->clear();
    if (shm == nullptr || width <= 0 || height <= 0)
        return false;
    // Buffers the compositor has let go of since the last present.
    wl_display_dispatch_queue_pending(display, queue);
    SlotPlan plan = plan_wayland_slots(views(), width, height, true);
    for (int i = 0; i < SLOTS; ++i) {
        if (plan.retire[i])
            slots[i].retired = true;
        else if (plan.drop[i])
            destroy(slots[i]);
    }
    if (plan.make && !make_buffer(slots[plan.slot], width, height, why))
        return false;
    if (plan.slot < 0) {
        // Every buffer is still shown: ask the compositor once, and else pass this frame over.
        if (wl_display_roundtrip_queue(display, queue) < 0) {
            *why = "the Wayland connection is lost";
            return false;
        }
        plan = plan_wayland_slots(views(), width, height, false);
        if (plan.slot < 0)
            return false;
    }
    const int free_slot = plan.slot;
    Buffer& b = slots[free_slot];
    drawing = free_slot;
    target->pixels = static_cast<uint32_t*>(b.memory);
    target->stride = b.width;
    target->width = b.width;
    target->height = b.height;
    return true;
}

void wayland_finish()
{
    if (drawing < 0)
        return;
    Buffer& b = slots[drawing];
    drawing = -1;
    wl_surface_attach(surface, b.buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, b.width, b.height);
    wl_surface_commit(surface);
    b.busy = true;
    wl_display_flush(display);
}

void wayland_close()
{
    for (Buffer& b : slots)
        destroy(b);
    drawing = -1;
    if (shm != nullptr)
        wl_shm_destroy(shm);
    shm = nullptr;
    if (registry != nullptr)
        wl_registry_destroy(registry);
    registry = nullptr;
    if (display_on_queue != nullptr)
        wl_proxy_wrapper_destroy(display_on_queue);
    display_on_queue = nullptr;
    if (queue != nullptr)
        wl_event_queue_destroy(queue);
    queue = nullptr;
    display = nullptr;
    surface = nullptr;
}

bool wayland_display_lost(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.display == nullptr)
        return false;
    return wl_display_get_error(info.info.wl.display) != 0;
}

#else

bool wayland_display_lost(SDL_Window*)
{
    return false;
}

// No Wayland in this build: the way never opens.
bool wayland_open(SDL_Window*, std::string* why)
{
    *why = "this build has no Wayland";
    return false;
}

bool wayland_begin(int32_t, int32_t, PixelTarget*, std::string* why)
{
    *why = "this build has no Wayland";
    return false;
}

void wayland_finish()
{
}

void wayland_close()
{
}

#endif
