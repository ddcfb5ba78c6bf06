// close_window.c -- what a window manager's close button does: WM_DELETE_WINDOW to a window
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

// Sends one WM_DELETE_WINDOW message to the window whose id is given, in decimal, 0x hexadecimal
// or octal, and exits with 0 when sent, 1 when sending failed and 2 on bad usage or no display.
int main(int argc, char** argv)
{
    Display* display = argc == 2 ? XOpenDisplay(NULL) : NULL;
    if (display == NULL) {
        fprintf(stderr, "usage: close_window WINDOW-ID (with DISPLAY set)\n");
        return 2;
    }
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // An empty mask delivers the event to the client that created the window.
    int sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
