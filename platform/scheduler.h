#pragma once
// Timers and per-frame callbacks on the one event thread, driven by a clock in whole
// milliseconds. The device loop and the test driver both move it with advanceTo().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/handle.h"

namespace lx {

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `fn` every `periodMs` (first after one period) until the handle is cancelled.
    [[nodiscard]] Handle every(int periodMs, std::function<void()> fn);
    // Calls `fn` once after `delayMs` (0: in the next step, never inside this call).
    [[nodiscard]] Handle after(int delayMs, std::function<void()> fn);
    // Calls `fn` on every display frame until cancelled.
    [[nodiscard]] Handle eachFrame(std::function<void()> fn);

    // Calls `fn` once the handler that asked for it has returned: at the end of the event,
    // timer or frame callback that runs now. Ending a module or closing a panel goes this
    // way, so that nothing is destroyed inside its own handler.
    void defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    // Runs what was deferred (and what that defers in turn). The loop calls it after each
    // event it dispatches; the scheduler after each of its own callbacks.
    void runDeferred();

    std::int64_t now() const { return now_; }

    // Moves the clock to `t`, firing every timer due on the way in time order (a long
    // step fires a repeating timer as often as it fell due; ties in order of creation).
    // Timers made by the callbacks fire too if they fall due before `t`.
    void advanceTo(std::int64_t t);
    // Runs the frame callbacks once (the clock stays where it is).
    void runFrame();

    // When the next timer falls due; nothing if none is pending.
    std::optional<std::int64_t> nextDue() const;
    bool hasFrameCallbacks() const;
    std::size_t pendingTimers() const;

private:
    struct Timer {
        std::shared_ptr<CancelToken> token;
        std::function<void()> fn;
        std::int64_t due;
        int period;  // 0: one-shot
        std::uint64_t seq;
    };
    struct Frame {
        std::shared_ptr<CancelToken> token;
        std::function<void()> fn;
    };
    void sweep();
    Handle addTimer(int delayMs, int periodMs, std::function<void()> fn);

    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Frame>> frames_;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace lx
