#include "topic_frame/round_kit/countdown.h"

#include <algorithm>

namespace lx {

void Countdown::start(int seconds, std::function<void(int)> onTick) {
    left_ = seconds;
    held_ = false;
    onTick_ = std::move(onTick);
    timer_ = scheduler_.every(1000, [this] {
        if (held_) return;
        left_ = std::max(0, left_ - 1);
        if (onTick_) onTick_(left_);
    });
}

}  // namespace lx
