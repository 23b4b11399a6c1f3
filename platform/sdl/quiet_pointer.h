#pragma once
// The pointer merely passing over the window reaches nothing in the game (no control has a
// look for it), so its moves are heard of only while a button is held (a drag).
//
// On X11 the server is asked not to send them at all: the window's events are selected
// without the pointer's moves but with its moves while a button is held, and the moves of
// the whole display, which SDL asks for at its start to serve a relative mouse mode that the
// game never turns on, are given up. SDL then no longer knows where the pointer is when a
// button goes down (its press events carry no position of their own), so the positions of
// presses, releases, wheel turns and drag moves are taken from the X events themselves, as
// SDL hands them over just before it makes its own events of them. Elsewhere SDL keeps
// following the pointer, and only the delivery of its moves is held back.

#include <SDL.h>

namespace lx::sdl {

class QuietPointer {
public:
    QuietPointer() = default;
    ~QuietPointer();
    QuietPointer(const QuietPointer&) = delete;
    QuietPointer& operator=(const QuietPointer&) = delete;

    // From now on, moves without a button held are not delivered; `held`: a button is down
    // now.
    void start(SDL_Window* window, bool held);
    // A button went down (true) or up (false): its moves are delivered while it is held.
    void held(bool down);
    // Whether the X server keeps the pointer's moves without a button to itself.
    bool silenced() const { return xWindow_ != 0; }

private:
    static int watch(void* self, SDL_Event* e);
    void heard(SDL_Event& e);

    bool started_ = false;
    unsigned long xWindow_ = 0;  // the X window whose pointer events are read (0: none)
    Uint32 windowId_ = 0;
    // Between an X button event and SDL's own event made of it: where the X event was.
    bool pending_ = false;
    int pendingX_ = 0, pendingY_ = 0;
    int lastX_ = 0, lastY_ = 0;  // the last position given, for a move's relative motion
};

}  // namespace lx::sdl
