#include "tests/e2e/window_moves.h"

#include <X11/Xlib.h>

namespace lx::e2e {

WindowMoves windowMoves(const std::string& display, unsigned long window) {
    WindowMoves m;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return m;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, window, &a)) {
        m.known = true;
        m.free = a.all_event_masks & PointerMotionMask;
        m.withButton = a.all_event_masks & (ButtonMotionMask | Button1MotionMask);
    }
    XCloseDisplay(d);
    return m;
}

}  // namespace lx::e2e
