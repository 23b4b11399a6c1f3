#pragma once
// How every backend draws a node: whether it shows, its opacity, and its transform as drawn
// (a pressed control at 95 % of its size about its centre).

#include <algorithm>

#include "platform/node.h"

namespace lx {

inline constexpr float pressedScale = 0.95f;

// The node's opacity under a parent drawn at `parentAlpha`; 0 when it is not drawn at all
// (hidden, not in its parent's look, or fully transparent).
inline float drawnAlpha(const Node& n, float parentAlpha) {
    if (!n.visible || !n.shownInParentLook()) return 0;
    return parentAlpha * std::clamp(n.alpha, 0.f, 1.f);
}

// The node's local transform as drawn: the pressed control shrinks about its centre.
inline Affine drawnTransform(const Node& n, const Node* pressed) {
    Affine local = n.localTransform();
    if (&n != pressed) return local;
    Rect b = n.bounds();
    float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    Affine shrink{pressedScale, 0, 0, pressedScale, cx * (1 - pressedScale), cy * (1 - pressedScale)};
    return shrink.then(local);
}

}  // namespace lx
