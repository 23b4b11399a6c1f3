#pragma once
// The pointer merely passing over the window reaches nothing in the game (no control has a
// look for it), so its moves are heard of only while a button is held (a drag): SDL keeps
// following the pointer, so a press still lands where it is, but no move becomes an event
// that wakes the loop. On X11 the moves of the whole display, which SDL asks for at its
// start to serve a relative mouse mode that the game never turns on, are given up as well:
// each move of the pointer then reaches the process once, not twice.

#include <SDL.h>

namespace lx::sdl {

class QuietPointer {
public:
    // From now on, moves without a button held are not delivered.
    void start(SDL_Window* window);
    // A button went down (true) or up (false): its moves are delivered while it is held.
    void held(bool down);
};

}  // namespace lx::sdl
