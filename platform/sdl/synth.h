#pragma once
// The synthesised effects, shared with the other backends.
#include "platform/synth.h"

namespace lx::sdl {
using lx::effectNames;
using lx::synthesise;
}  // namespace lx::sdl
