#include "platform/scheduler.h"

#include <algorithm>

namespace lx {

Handle Scheduler::addTimer(int delayMs, int periodMs, std::function<void()> fn) {
    auto token = std::make_shared<CancelToken>();
    auto t = std::make_shared<Timer>();
    t->token = token;
    t->fn = std::move(fn);
    t->due = now_ + std::max(0, delayMs);
    t->period = periodMs;
    t->seq = seq_++;
    timers_.push_back(std::move(t));
    return Handle(token);
}

Handle Scheduler::every(int periodMs, std::function<void()> fn) {
    periodMs = std::max(1, periodMs);
    return addTimer(periodMs, periodMs, std::move(fn));
}

Handle Scheduler::after(int delayMs, std::function<void()> fn) {
    return addTimer(delayMs, 0, std::move(fn));
}

Handle Scheduler::eachFrame(std::function<void()> fn) {
    auto token = std::make_shared<CancelToken>();
    auto f = std::make_shared<Frame>();
    f->token = token;
    f->fn = std::move(fn);
    frames_.push_back(std::move(f));
    return Handle(token);
}

void Scheduler::advanceTo(std::int64_t t) {
    for (;;) {
        std::shared_ptr<Timer> next;
        for (auto& tm : timers_) {
            if (tm->token->cancelled || tm->due > t) continue;
            if (!next || tm->due < next->due || (tm->due == next->due && tm->seq < next->seq)) next = tm;
        }
        if (!next) break;
        now_ = std::max(now_, next->due);
        if (next->period > 0) {
            next->due += next->period;  // keeps its place: ties go in order of creation
        } else {
            next->token->cancelled = true;  // done: the handle reports it as no longer active
        }
        next->fn();  // `next` keeps the timer (and its callback) alive while it runs
        if (next->period == 0) next->fn = nullptr;
        runDeferred();
    }
    now_ = std::max(now_, t);
    sweep();
}

void Scheduler::runFrame() {
    auto frames = frames_;  // callbacks added now run from the next frame on
    for (auto& f : frames) {
        if (f->token->cancelled) continue;
        f->fn();
        runDeferred();
    }
    sweep();
}

void Scheduler::runDeferred() {
    while (!deferred_.empty()) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : batch) fn();
    }
}

std::optional<std::int64_t> Scheduler::nextDue() const {
    std::optional<std::int64_t> due;
    for (auto& tm : timers_)
        if (!tm->token->cancelled && (!due || tm->due < *due)) due = tm->due;
    return due;
}

bool Scheduler::hasFrameCallbacks() const {
    return std::any_of(frames_.begin(), frames_.end(), [](auto& f) { return !f->token->cancelled; });
}

std::size_t Scheduler::pendingTimers() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return !t->token->cancelled; }));
}

void Scheduler::sweep() {
    std::erase_if(timers_, [](auto& t) { return t->token->cancelled; });
    std::erase_if(frames_, [](auto& f) { return f->token->cancelled; });
}

}  // namespace lx
