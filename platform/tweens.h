#pragma once
// Linear tweens of a node's property. A tween updates its node on each display frame
// and sets the final value at its exact end time, running its end callback in that
// same step. A tween whose node is gone stops without calling back.

#include <functional>

#include "platform/handle.h"
#include "platform/node.h"
#include "platform/scheduler.h"

namespace lx {

enum class Prop { X, Y, Width, ScaleX, ScaleY, Rotation, Alpha };

float getProp(const Node& n, Prop p);
void setProp(Node& n, Prop p, float v);

class Tweens {
public:
    explicit Tweens(Scheduler& scheduler) : scheduler_(scheduler) {}
    ~Tweens() { stopAll(); }
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Animates `prop` of `node` from its current value to `to` over `ms`.
    [[nodiscard]] Handle to(Node& node, Prop prop, float to, int ms, std::function<void()> onEnd = {});
    // The same from an explicit start value (set at once).
    [[nodiscard]] Handle fromTo(Node& node, Prop prop, float from, float to, int ms,
                                std::function<void()> onEnd = {});
    // Stops every running tween where it stands; no end callbacks run.
    void stopAll();
    std::size_t running() const;

private:
    struct Running {
        std::shared_ptr<CancelToken> token;
        NodeRef node;
        Prop prop;
        float from, to;
        std::int64_t start;
        int ms;
        std::function<void()> onEnd;
        Handle frame, end;
    };
    void finish(const std::shared_ptr<Running>& r);
    static void halt(Running& r);
    Scheduler& scheduler_;
    std::vector<std::shared_ptr<Running>> running_;
};

}  // namespace lx
