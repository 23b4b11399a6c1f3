#pragma once
// A short line at the foot of the stage that tells the player something was done, then
// fades by itself. It takes no input, so it never stands between a finger and a control.

#include <string>

#include "platform/handle.h"
#include "platform/node.h"
#include "platform/scheduler.h"
#include "platform/text_metrics.h"
#include "platform/tweens.h"

namespace lx::ui {

class Toast {
public:
    static constexpr int holdMs = 1800;  // shown in full
    static constexpr int fadeMs = 200;   // then fading out
    // At the top centre of the stage, clear of the corners where screens keep their
    // buttons (in stage units).
    static constexpr float top = 10;
    static constexpr float height = 44;
    static constexpr float maxWidth = 254;

    // The toast goes on `root` (the stage's root), above whatever the game has put there.
    Toast(Node& root, const TextMetrics& metrics, Scheduler& scheduler, Tweens& tweens);
    ~Toast();
    Toast(const Toast&) = delete;
    Toast& operator=(const Toast&) = delete;

    // Shows `text` (with a tick when it tells of success, a cross when of a failure) and
    // starts the fade anew: a second toast replaces the first.
    void show(const std::string& text, bool success = true);
    // The toast's node while it is on the stage (shown or faded), else null.
    Node* node() const { return node_.get(); }
    bool shown() const;

private:
    Node& root_;
    const TextMetrics& metrics_;
    Scheduler& scheduler_;
    Tweens& tweens_;
    NodeRef node_;
    Handle hold_;
    Handle fade_;
};

}  // namespace lx::ui
