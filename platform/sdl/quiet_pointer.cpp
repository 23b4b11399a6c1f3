#include "platform/sdl/quiet_pointer.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/extensions/XInput2.h>)
#include <X11/extensions/XInput2.h>
#define LEXIMBA_QUIET_X11 1
#endif

namespace lx::sdl {

#ifdef LEXIMBA_QUIET_X11
namespace {

// The few X calls this needs, from the libraries SDL has loaded already (the game does not
// link them).
struct XCalls {
    void* x11 = SDL_LoadObject("libX11.so.6");
    void* xi = SDL_LoadObject("libXi.so.6");
    int (*flush)(Display*) = nullptr;
    int (*free)(void*) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    int (*selectInput)(Display*, Window, long) = nullptr;
    XIEventMask* (*getSelectedEvents)(Display*, Window, int*) = nullptr;
    int (*selectEvents)(Display*, Window, XIEventMask*, int) = nullptr;

    XCalls() {
        if (x11) {
            load(x11, "XFlush", flush);
            load(x11, "XFree", free);
            load(x11, "XGetWindowAttributes", getWindowAttributes);
            load(x11, "XSelectInput", selectInput);
        }
        if (xi) {
            load(xi, "XIGetSelectedEvents", getSelectedEvents);
            load(xi, "XISelectEvents", selectEvents);
        }
    }
    ~XCalls() {
        if (xi) SDL_UnloadObject(xi);
        if (x11) SDL_UnloadObject(x11);
    }
    XCalls(const XCalls&) = delete;
    XCalls& operator=(const XCalls&) = delete;

    template <typename F>
    static void load(void* library, const char* name, F& into) {
        into = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    }
    bool core() const { return flush && getWindowAttributes && selectInput; }
    bool input2() const { return flush && free && getSelectedEvents && selectEvents; }
};

// One kind of XInput2 event given up on a window, for every device SDL selected it for; the
// other kinds selected with it stay.
void dropInput2(const XCalls& x, Display* display, Window window, int type) {
    int count = 0;
    XIEventMask* masks = x.getSelectedEvents(display, window, &count);
    if (!masks) return;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        XIEventMask& m = masks[i];
        if (m.mask_len > (type >> 3) && XIMaskIsSet(m.mask, type)) {
            XIClearMask(m.mask, type);
            changed = true;
        }
    }
    if (changed) x.selectEvents(display, window, masks, count);
    x.free(masks);
}

// The window's own core events as SDL selected them, less the pointer's moves with no
// button held. False when they cannot be read (then nothing changes).
bool dropFreeMoves(const XCalls& x, Display* display, Window window) {
    XWindowAttributes a{};
    if (!x.getWindowAttributes(display, window, &a)) return false;
    x.selectInput(display, window, (a.your_event_mask & ~PointerMotionMask) | ButtonMotionMask);
    return true;
}

}  // namespace
#endif

QuietPointer::~QuietPointer() {
    if (!silenced()) return;
    SDL_DelEventWatch(&QuietPointer::watch, this);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

void QuietPointer::start(SDL_Window* window, bool held) {
    if (started_) return;
    started_ = true;
    SDL_EventState(SDL_MOUSEMOTION, held ? SDL_ENABLE : SDL_IGNORE);
#ifdef LEXIMBA_QUIET_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XCalls x;
    Display* display = info.info.x11.display;
    Window xWindow = info.info.x11.window;
    if (x.input2()) {
        // The raw moves of the whole display, which SDL selects on the root window.
        dropInput2(x, display, DefaultRootWindow(display), XI_RawMotion);
    }
    if (x.core() && x.input2() && dropFreeMoves(x, display, xWindow)) {
        // The window's own moves, which SDL selects through XInput2 with the touches (where
        // they take the place of the core events): given up there, only a drag's moves come,
        // as core events.
        dropInput2(x, display, xWindow, XI_Motion);
        // SDL's own moves (from where it last saw the pointer) stay off for good: a drag's
        // moves are made from the X events, which SDL reads only after this (on the loop's
        // next wait).
        SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        xWindow_ = xWindow;
        windowId_ = SDL_GetWindowID(window);
        SDL_AddEventWatch(&QuietPointer::watch, this);
    }
    if (x.flush) x.flush(display);
#else
    (void)window;
#endif
}

void QuietPointer::held(bool down) {
    if (started_ && !silenced()) SDL_EventState(SDL_MOUSEMOTION, down ? SDL_ENABLE : SDL_IGNORE);
}

// Every event SDL queues passes here first, on the thread that queues it (the X events' on
// the loop's, while it reads them); the event changed here is the one queued.
int QuietPointer::watch(void* self, SDL_Event* e) {
    static_cast<QuietPointer*>(self)->heard(*e);
    return 0;
}

void QuietPointer::heard(SDL_Event& e) {
#ifdef LEXIMBA_QUIET_X11
    switch (e.type) {
        case SDL_SYSWMEVENT: {
            // SDL hands each X event over before it makes its own events of it.
            pending_ = false;
            const SDL_SysWMmsg* m = e.syswm.msg;
            if (!m || m->subsystem != SDL_SYSWM_X11) return;
            const XEvent& x = m->msg.x11.event;
            if ((x.type == ButtonPress || x.type == ButtonRelease) && x.xbutton.window == xWindow_) {
                pending_ = true;
                pendingX_ = x.xbutton.x;
                pendingY_ = x.xbutton.y;
            } else if (x.type == MotionNotify && x.xmotion.window == xWindow_) {
                // A move with a button held becomes the drag's move, in place of SDL's.
                SDL_Event move{};
                move.motion.type = SDL_MOUSEMOTION;
                move.motion.timestamp = e.common.timestamp;
                move.motion.windowID = windowId_;
                move.motion.state = SDL_GetMouseState(nullptr, nullptr);
                move.motion.x = x.xmotion.x;
                move.motion.y = x.xmotion.y;
                move.motion.xrel = x.xmotion.x - lastX_;
                move.motion.yrel = x.xmotion.y - lastY_;
                lastX_ = x.xmotion.x;
                lastY_ = x.xmotion.y;
                e = move;
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (pending_ && e.button.which != SDL_TOUCH_MOUSEID) {
                e.button.x = lastX_ = pendingX_;
                e.button.y = lastY_ = pendingY_;
            }
            pending_ = false;
            return;
        case SDL_MOUSEWHEEL:
            if (pending_ && e.wheel.which != SDL_TOUCH_MOUSEID) {
                e.wheel.mouseX = pendingX_;
                e.wheel.mouseY = pendingY_;
            }
            pending_ = false;
            return;
        default:
            return;
    }
#else
    (void)e;
#endif
}

}  // namespace lx::sdl
