#include "platform/transition.h"

namespace lx {

Handle transition(Services& services, Node& node, Prop prop, float from, float to, int ms) {
    struct Parts {
        Handle hold, tween, end;
    };
    auto parts = std::make_shared<Parts>();
    auto token = std::make_shared<CancelToken>();
    parts->hold = services.stage.holdPresses();
    parts->tween = services.tweens.fromTo(node, prop, from, to, ms);
    // Made after the tween, so it ends the hold in the step that sets the final value, just
    // after it; and even when the node has gone meanwhile.
    std::weak_ptr<CancelToken> weak = token;
    parts->end = services.scheduler.after(ms, [weak] {
        if (auto t = weak.lock()) {
            t->cancelled = true;  // the handle reports the transition as over
            if (auto fn = std::move(t->onCancel)) fn();
        }
    });
    token->onCancel = [parts] {
        parts->tween.cancel();
        parts->hold.cancel();
        parts->end.cancel();
    };
    return Handle(token);
}

}  // namespace lx
