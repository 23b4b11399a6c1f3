#pragma once
// The stage's fit into the window, shared with the other backends.
#include "platform/letterbox.h"

namespace lx::sdl {
using lx::Letterbox;
}  // namespace lx::sdl
