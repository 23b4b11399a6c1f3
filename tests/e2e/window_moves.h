#pragma once
// Which moves of the pointer the X server sends a window's clients at all, asked of the
// server on a connection of the test's own (the union of what every client selected).

#include <string>

namespace lx::e2e {

struct WindowMoves {
    bool known = false;       // the server answered
    bool free = false;        // moves with no button held
    bool withButton = false;  // moves while a button is held
};
WindowMoves windowMoves(const std::string& display, unsigned long window);

}  // namespace lx::e2e
