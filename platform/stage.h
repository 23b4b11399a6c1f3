#pragma once
// The root of the display tree in stage units (390 x 667, y down), and the dispatch of
// presses through hit testing, topmost first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/node.h"
#include "platform/scheduler.h"

namespace lx {

// A key of the device's keyboard for a screen that types without a text field (a round's
// own on-screen keyboard): a letter, erase, enter or tab.
struct KeyPress {
    enum class Kind { Letter, Erase, Enter, Tab };
    Kind kind = Kind::Letter;
    char letter = 0;  // Letter: 'a'..'z' or 'A'..'Z', as typed
};

class Stage {
public:
    static constexpr float width = 390;
    static constexpr float height = 667;

    // `clock` times the presses (the loop has brought it to each press's moment).
    explicit Stage(const Scheduler& clock);
    Node& root() { return root_; }
    const Node& root() const { return root_; }

    // The node a press at `p` would go to: the topmost node whose content is hit, among
    // shown nodes that take input, raised to the outermost ancestor that takes presses
    // as a whole. Nothing when the point hits nothing that takes input, and nothing
    // outside the stage (in the window's bars).
    Node* target(Point p) const;
    // The topmost drawn node at `p`, input or not (for telling what covers a control).
    Node* topmostAt(Point p) const;

    // A press goes to nothing while presses are held, and when it comes quick and near
    // after a press (or release) that changed what lies under the finger: the rest of that
    // burst of taps (a double tap) never acts on what was built there.
    void press(Point p);
    // Acts only on the node that took the press (when the release is still over it).
    void release(Point p);
    // A finger moved while down: the pressed node's onDrag gets the movement.
    void move(Point p);
    Node* pressed() const { return pressed_.get(); }
    // The mouse wheel turned at `p` (notches, positive away from the player): the onWheel
    // of the node a press there would go to, or of its nearest ancestor that has one.
    void wheel(Point p, float notches);

    // Holds every press off until the handle ends (for a transition that brings controls
    // in under the finger); the press that is down now is let go without its release.
    [[nodiscard]] Handle holdPresses();
    bool held() const;
    // Takes no press for `ms` from now: a screen that opened under the player's taps (a round
    // that ended by its clock or its last life) settles first, so that the taps aimed at
    // what it replaced act on nothing. Like a hold, it lets go the press that is down now;
    // keys go on as ever. The handle ends it sooner.
    [[nodiscard]] Handle settle(int ms = settleMs);
    // True while a screen settles; and the moment the last settle ends.
    bool settling() const;
    std::int64_t settledAt() const;
    // How long such a screen settles: longer than the gap between two taps of a player
    // tapping on at a steady pace (0.4 to 0.5 s), shorter than it takes to see a new screen
    // and aim at one of its buttons.
    static constexpr int settleMs = 600;  // ms
    // The next press starts a burst of its own, whatever came just before (the test
    // driver's presses by name are aimed after a look at the screen).
    void startBurst() { burst_.broken = false; }
    // How quick and how near a press must come after the last touch to belong to its burst.
    static constexpr int burstMs = 300;      // ms
    static constexpr float burstReach = 40;  // stage units, about a fingertip

    // Typing goes to the focused editable text field.
    void typeText(std::string_view utf8);
    void backspace();
    TextField* focus() const;
    void setFocus(TextField* f);
    std::function<void(bool)> onFocusChange;  // show or hide the device keyboard
    // Once per step of the loop: a focused field that is gone (or hidden) hands the
    // keyboard back, as if the focus had been taken away.
    void checkFocus();

    // Keys for a screen that types without a text field: the listener added last hears
    // them until its handle ends. A focused text field, or presses held, take them from it.
    [[nodiscard]] Handle listenKeys(std::function<void(const KeyPress&)> listener);
    // From the backend: true when a listener heard the key.
    bool keyPress(const KeyPress& key);

    // Set by nodes whose look changed in a way the backend cannot see (optional).
    bool& needsRedraw() { return redraw_; }

private:
    const Scheduler& clock_;
    Node root_{"stage"};
    NodeRef pressed_;
    std::vector<std::shared_ptr<CancelToken>> holds_;
    struct Settle {
        std::shared_ptr<CancelToken> token;
        std::int64_t until = 0;  // ms
    };
    std::vector<Settle> settles_;
    // Holds, settles: the press down now ends, and a quick press after it belongs to it.
    void letGo();
    // The burst of taps: where it began, its last touch, and whether a press or release of
    // it changed the control under that point (then quick presses near it go to nothing).
    struct Burst {
        Point at;
        std::int64_t lastTouch = -burstMs - 1;  // ms
        bool broken = false;
    } burst_;
    // The control a press at `p` reaches now, to tell whether a handler changed it.
    struct Reached {
        NodeRef control;
        bool any = false;
    };
    Reached reachedAt(Point p) const;
    bool inBrokenBurst(Point p) const;
    void noteChange(Point p, const Reached& before);
    Point lastMove_;
    NodeRef focus_;
    bool keyboard_ = false;  // what onFocusChange last said
    struct KeyListener {
        std::shared_ptr<CancelToken> token;
        std::function<void(const KeyPress&)> fn;
    };
    std::vector<KeyListener> keyListeners_;
    bool redraw_ = true;
};

}  // namespace lx
