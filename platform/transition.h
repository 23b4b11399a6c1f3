#pragma once
// A transition: a tween that brings controls in (a screen sliding over another). Presses
// are held off on the whole stage until it is over, so that none lands on a control still
// on its way or on what it is covering.

#include "platform/services.h"

namespace lx {

// Animates `prop` of `node` from `from` to `to` over `ms`, holding presses meanwhile. The
// handle stops both (the node stays where it is).
[[nodiscard]] Handle transition(Services& services, Node& node, Prop prop, float from, float to, int ms);

}  // namespace lx
