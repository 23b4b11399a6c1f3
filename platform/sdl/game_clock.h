#pragma once
// The game's clock, shared with the other backends.
#include "platform/game_clock.h"

namespace lx::sdl {
using lx::GameClock;
}  // namespace lx::sdl
