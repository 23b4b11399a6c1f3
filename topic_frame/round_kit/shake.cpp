#include "topic_frame/round_kit/shake.h"

#include <algorithm>

namespace lx {

void Shaker::shake(Node& target, int frames, float amount) {
    State& s = shakes_[&target];
    if (s.target && s.time > 0) {
        s.start = {target.x, target.y};
        s.time += frames;
        s.max = amount;
        return;
    }
    s.target = NodeRef(&target);
    s.start = {target.x, target.y};
    s.time = frames;
    s.max = amount;
    Node* key = &target;
    s.frame = scheduler_.eachFrame([this, key] { step(key); });
}

void Shaker::moveStart(Node& target, Point start) {
    auto it = shakes_.find(&target);
    if (it != shakes_.end() && it->second.time > 0) it->second.start = start;
}

void Shaker::step(Node* key) {
    auto it = shakes_.find(key);
    if (it == shakes_.end()) return;
    State& s = it->second;
    Node* t = s.target.get();
    if (!t) {
        s.frame.cancel();
        return;
    }
    float m = std::min(s.max, static_cast<float>(s.time));
    t->x = s.start.x + static_cast<float>(random_.next() * m - m / 2);
    t->y = s.start.y + static_cast<float>(random_.next() * m - m / 2);
    if (--s.time <= 0) {
        s.time = 0;
        s.frame.cancel();
    }
}

}  // namespace lx
