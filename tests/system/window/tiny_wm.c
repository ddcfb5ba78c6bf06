// tiny_wm.c -- window_tiny_wm: the little of a window manager that the window test needs
//
//   window_tiny_wm run            manages the X server's windows until killed
//   window_tiny_wm close WINDOW   what a close button does: WM_DELETE_WINDOW to WINDOW
//
// A desktop's window manager does what SDL asks of it for borderless desktop fullscreen: the
// window asks for _NET_WM_STATE_FULLSCREEN and the manager gives it the whole screen, then its
// old place back. This one does exactly that, maps windows when asked, grants every size and
// place a window asks for and gives the keyboard focus to the window last mapped. It draws no
// frames, so a window's geometry is its client area. Each fullscreen change it makes is a line
// on its standard output, "fullscreen on|off NS", NS the wall clock in nanoseconds since 1970,
// so that a check can tell when a window's request came.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { MAX_WINDOWS = 64 };

struct Saved {
    Window window;
    int x, y, width, height;
    int fullscreen;
};

static struct Saved saved[MAX_WINDOWS];

static struct Saved* saved_of(Window w)
{
    for (int i = 0; i < MAX_WINDOWS; ++i)
        if (saved[i].window == w)
            return &saved[i];
    for (int i = 0; i < MAX_WINDOWS; ++i)
        if (saved[i].window == 0) {
            saved[i].window = w;
            return &saved[i];
        }
    return NULL;
}

static int ignore_errors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;                          // windows may go at any time
    return 0;
}

static int close_window(Window w)
{
    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
        return 2;
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    int sent = XSendEvent(display, w, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}

static void set_fullscreen(Display* display, Window w, int on, Atom state, Atom fullscreen)
{
    struct Saved* s = saved_of(w);
    if (s == NULL || s->fullscreen == on)
        return;
    if (on) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, w, &a))
            return;
        s->x = a.x;
        s->y = a.y;
        s->width = a.width;
        s->height = a.height;
        int screen = DefaultScreen(display);
        XMoveResizeWindow(display, w, 0, 0, (unsigned)DisplayWidth(display, screen),
                          (unsigned)DisplayHeight(display, screen));
        XChangeProperty(display, w, state, XA_ATOM, 32, PropModeReplace,
                        (unsigned char*)&fullscreen, 1);
    } else {
        XMoveResizeWindow(display, w, s->x, s->y, (unsigned)s->width, (unsigned)s->height);
        XChangeProperty(display, w, state, XA_ATOM, 32, PropModeReplace, NULL, 0);
    }
    s->fullscreen = on;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    printf("fullscreen %s %lld%09ld\n", on ? "on" : "off", (long long)now.tv_sec, now.tv_nsec);
    fflush(stdout);
}

// Whether a window asks, before it is mapped, to start fullscreen (_NET_WM_STATE holds it).
static int wants_fullscreen(Display* display, Window w, Atom state, Atom fullscreen)
{
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    int found = 0;
    if (XGetWindowProperty(display, w, state, 0, 32, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != NULL && format == 32) {
        for (unsigned long i = 0; i < count; ++i)
            if (((Atom*)data)[i] == fullscreen)
                found = 1;
    }
    if (data != NULL)
        XFree(data);
    return found;
}

static int run(void)
{
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "window_tiny_wm: no display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);

    // What SDL looks for to know a manager that speaks the desktop's protocol is there.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window own = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&own, 1);
    XChangeProperty(display, own, check, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&own, 1);
    XChangeProperty(display, own, name, utf8, 8, PropModeReplace, (unsigned char*)"tiny", 4);
    Atom list[2] = {state, fullscreen};
    XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace, (unsigned char*)list,
                    2);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);

    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        switch (e.type) {
        case MapRequest:
            if (wants_fullscreen(display, e.xmaprequest.window, state, fullscreen))
                set_fullscreen(display, e.xmaprequest.window, 1, state, fullscreen);
            XMapWindow(display, e.xmaprequest.window);
            XSetInputFocus(display, e.xmaprequest.window, RevertToPointerRoot, CurrentTime);
            break;
        case ConfigureRequest: {
            XWindowChanges c;
            c.x = e.xconfigurerequest.x;
            c.y = e.xconfigurerequest.y;
            c.width = e.xconfigurerequest.width;
            c.height = e.xconfigurerequest.height;
            c.border_width = e.xconfigurerequest.border_width;
            c.sibling = e.xconfigurerequest.above;
            c.stack_mode = e.xconfigurerequest.detail;
            XConfigureWindow(display, e.xconfigurerequest.window,
                             (unsigned)e.xconfigurerequest.value_mask, &c);
            break;
        }
        case ClientMessage:
            // _NET_WM_STATE: l[0] 0 remove, 1 add, 2 toggle; l[1] and l[2] the states.
            if (e.xclient.message_type == state &&
                ((Atom)e.xclient.data.l[1] == fullscreen ||
                 (Atom)e.xclient.data.l[2] == fullscreen)) {
                struct Saved* s = saved_of(e.xclient.window);
                int on = e.xclient.data.l[0] == 1 ||
                         (e.xclient.data.l[0] == 2 && s != NULL && !s->fullscreen);
                set_fullscreen(display, e.xclient.window, on, state, fullscreen);
            }
            break;
        case DestroyNotify: {
            for (int i = 0; i < MAX_WINDOWS; ++i)
                if (saved[i].window == e.xdestroywindow.window)
                    memset(&saved[i], 0, sizeof saved[i]);
            break;
        }
        default:
            break;
        }
        XFlush(display);
    }
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "run") == 0)
        return run();
    if (argc == 3 && strcmp(argv[1], "close") == 0)
        return close_window((Window)strtoul(argv[2], NULL, 0));
    fprintf(stderr, "usage: window_tiny_wm run | close WINDOW (with DISPLAY set)\n");
    return 2;
}
