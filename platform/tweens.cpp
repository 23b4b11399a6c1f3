#include "platform/tweens.h"

#include <algorithm>

namespace lx {

float getProp(const Node& n, Prop p) {
    switch (p) {
        case Prop::X: return n.x;
        case Prop::Y: return n.y;
        case Prop::Width: return n.width();
        case Prop::ScaleX: return n.scaleX;
        case Prop::ScaleY: return n.scaleY;
        case Prop::Rotation: return n.rotation;
        case Prop::Alpha: return n.alpha;
    }
    return 0;
}

void setProp(Node& n, Prop p, float v) {
    switch (p) {
        case Prop::X: n.x = v; break;
        case Prop::Y: n.y = v; break;
        case Prop::Width: n.setWidth(v); break;
        case Prop::ScaleX: n.scaleX = v; break;
        case Prop::ScaleY: n.scaleY = v; break;
        case Prop::Rotation: n.rotation = v; break;
        case Prop::Alpha: n.alpha = v; break;
    }
}

Handle Tweens::to(Node& node, Prop prop, float to, int ms, std::function<void()> onEnd) {
    return fromTo(node, prop, getProp(node, prop), to, ms, std::move(onEnd));
}

Handle Tweens::fromTo(Node& node, Prop prop, float from, float to, int ms, std::function<void()> onEnd) {
    setProp(node, prop, from);
    auto r = std::make_shared<Running>();
    r->token = std::make_shared<CancelToken>();
    r->node = NodeRef(&node);
    r->prop = prop;
    r->from = from;
    r->to = to;
    r->start = scheduler_.now();
    r->ms = std::max(0, ms);
    r->onEnd = std::move(onEnd);
    std::weak_ptr<Running> weak = r;
    r->frame = scheduler_.eachFrame([this, weak] {
        auto self = weak.lock();
        if (!self) return;
        Node* n = self->node.get();
        if (!n) {
            halt(*self);
            return;
        }
        float k = self->ms == 0 ? 1.f
                                : std::clamp(static_cast<float>(scheduler_.now() - self->start) / self->ms, 0.f, 1.f);
        setProp(*n, self->prop, self->from + (self->to - self->from) * k);
    });
    r->end = scheduler_.after(r->ms, [this, weak] {
        if (auto self = weak.lock()) finish(self);
    });
    r->token->onCancel = [weak] {
        if (auto self = weak.lock()) {
            self->frame.cancel();
            self->end.cancel();
            self->onEnd = nullptr;
        }
    };
    std::erase_if(running_, [](auto& x) { return x->token->cancelled; });
    running_.push_back(r);
    return Handle(r->token);
}

void Tweens::halt(Running& r) {
    r.token->cancelled = true;
    r.frame.cancel();
    r.end.cancel();
}

void Tweens::finish(const std::shared_ptr<Running>& r) {
    if (r->token->cancelled) return;
    Node* n = r->node.get();
    halt(*r);
    if (!n) return;  // the node is gone: nothing to set, nobody to tell
    setProp(*n, r->prop, r->to);
    auto onEnd = std::move(r->onEnd);
    r->onEnd = nullptr;
    if (onEnd) onEnd();
}

void Tweens::stopAll() {
    auto all = std::move(running_);
    running_.clear();
    for (auto& r : all) {
        halt(*r);
        r->onEnd = nullptr;
    }
}

std::size_t Tweens::running() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](auto& r) { return !r->token->cancelled; }));
}

}  // namespace lx
