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
    XIEventMask* (*getSelectedEvents)(Display*, Window, int*) = nullptr;
    int (*selectEvents)(Display*, Window, XIEventMask*, int) = nullptr;

    XCalls() {
        if (x11) {
            load(x11, "XFlush", flush);
            load(x11, "XFree", free);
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
    bool input2() const { return flush && free && getSelectedEvents && selectEvents; }
};

// The raw moves of every master device, which SDL selects on the root window, are given up;
// the raw presses and touches it selects with them stay.
void dropRawMoves(const XCalls& x, Display* display) {
    Window root = DefaultRootWindow(display);
    int count = 0;
    XIEventMask* masks = x.getSelectedEvents(display, root, &count);
    if (!masks) return;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        XIEventMask& m = masks[i];
        if (m.deviceid == XIAllMasterDevices && m.mask_len > (XI_RawMotion >> 3) &&
            XIMaskIsSet(m.mask, XI_RawMotion)) {
            XIClearMask(m.mask, XI_RawMotion);
            changed = true;
        }
    }
    if (changed) x.selectEvents(display, root, masks, count);
    x.free(masks);
}

}  // namespace
#endif

void QuietPointer::start(SDL_Window* window) {
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
#ifdef LEXIMBA_QUIET_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XCalls x;
    if (!x.input2()) return;
    dropRawMoves(x, info.info.x11.display);
    x.flush(info.info.x11.display);
#else
    (void)window;
#endif
}

void QuietPointer::held(bool down) {
    SDL_EventState(SDL_MOUSEMOTION, down ? SDL_ENABLE : SDL_IGNORE);
}

}  // namespace lx::sdl
