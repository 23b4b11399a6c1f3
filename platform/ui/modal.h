#pragma once
// The one rule for modal layers: a shown modal lies above every other part of its
// screen, dims the whole stage beneath its own content and takes every press that
// misses its controls, so nothing under it can be pressed or taken for a live control.

#include <string>

#include "platform/node.h"

namespace lx::ui {

// Dark enough that what lies beneath reads as background, light enough to tell where
// the player is.
inline constexpr Colour modalDim = Colour::rgb(0x0E1830, 215);

// A dim of `w` x `h` local units at the origin of `parent`: it takes the presses that
// reach it and answers none.
Shape& addDim(Node& parent, float w, float h);

// A modal with its dim over the whole stage; its content goes above the dim.
class Modal : public Node {
public:
    explicit Modal(std::string name);
    // Shows the modal above everything else its parent holds.
    void show();
    void hide() { visible = false; }
};

}  // namespace lx::ui
