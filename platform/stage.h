#pragma once
// The root of the display tree in stage units (390 x 667, y down), and the dispatch of
// presses through hit testing, topmost first.

#include <functional>
#include <string>

#include "platform/node.h"

namespace lx {

class Stage {
public:
    static constexpr float width = 390;
    static constexpr float height = 667;

    Stage();
    Node& root() { return root_; }
    const Node& root() const { return root_; }

    // The node a press at `p` would go to: the topmost node whose content is hit, among
    // shown nodes that take input, raised to the outermost ancestor that takes presses
    // as a whole. Nothing when the point hits nothing that takes input.
    Node* target(Point p) const;
    // The topmost drawn node at `p`, input or not (for telling what covers a control).
    Node* topmostAt(Point p) const;

    void press(Point p);
    // Acts only on the node that took the press (when the release is still over it).
    void release(Point p);
    // A finger moved while down: the pressed node's onDrag gets the movement.
    void move(Point p);
    Node* pressed() const { return pressed_.get(); }
    // The mouse wheel turned at `p` (notches, positive away from the player): the onWheel
    // of the node a press there would go to, or of its nearest ancestor that has one.
    void wheel(Point p, float notches);

    // Typing goes to the focused editable text field.
    void typeText(std::string_view utf8);
    void backspace();
    TextField* focus() const;
    void setFocus(TextField* f);
    std::function<void(bool)> onFocusChange;  // show or hide the device keyboard
    // Once per step of the loop: a focused field that is gone (or hidden) hands the
    // keyboard back, as if the focus had been taken away.
    void checkFocus();

    // Set by nodes whose look changed in a way the backend cannot see (optional).
    bool& needsRedraw() { return redraw_; }

private:
    Node root_{"stage"};
    NodeRef pressed_;
    Point lastMove_;
    NodeRef focus_;
    bool keyboard_ = false;  // what onFocusChange last said
    bool redraw_ = true;
};

}  // namespace lx
