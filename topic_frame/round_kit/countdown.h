#pragma once
// A round's one-second countdown: one tick a second moves the seconds left down by one
// (never below 0), and the round hears each tick. It can hold while an answer is shown
// and it stops for good when the round ends; destroying it stops it too.

#include <functional>

#include "platform/handle.h"
#include "platform/scheduler.h"

namespace lx {

class Countdown {
public:
    explicit Countdown(Scheduler& scheduler) : scheduler_(scheduler) {}

    // Starts ticking from `seconds`; `onTick` runs after each second with the seconds left.
    void start(int seconds, std::function<void(int left)> onTick);
    // Sets the seconds left without touching the ticking (a new sentence's own time).
    void set(int seconds) { left_ = seconds; }
    // While held, ticks change nothing and are not reported.
    void hold(bool on) { held_ = on; }
    void stop() { timer_.cancel(); }

    int left() const { return left_; }
    bool running() const { return timer_.active(); }
    bool held() const { return held_; }

private:
    Scheduler& scheduler_;
    Handle timer_;
    std::function<void(int)> onTick_;
    int left_ = 0;
    bool held_ = false;
};

}  // namespace lx
