#pragma once
// Cancellation handles. Everything a screen starts (timers, tweens, frame callbacks,
// requests, sounds) comes back as a Handle; destroying the handle cancels the work, so
// keeping handles in a screen's Scope ties their lifetime to that screen.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lx {

// The shared part between a service and the handle it gave out. The service keeps it
// until it has swept the work away; the handle only flips `cancelled` (never destroys
// a callback that may be running at that moment).
struct CancelToken {
    bool cancelled = false;
    bool finished = false;           // the work ended on its own (a sound played out): nothing to cancel
    std::function<void()> onCancel;  // the service's extra clean-up (abort a transfer...)
};

class Handle {
public:
    Handle() = default;
    explicit Handle(std::shared_ptr<CancelToken> token) : token_(std::move(token)) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : token_(std::move(other.token_)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            cancel();
            token_ = std::move(other.token_);
        }
        return *this;
    }
    ~Handle() { cancel(); }

    // Stops the work; afterwards it never calls back. Safe to call twice.
    void cancel() {
        if (auto t = std::move(token_)) {
            if (!t->cancelled && !t->finished) {
                t->cancelled = true;
                if (t->onCancel) {
                    auto fn = std::move(t->onCancel);
                    fn();
                }
            }
        }
    }
    // True while the work may still call back (not cancelled and not finished).
    bool active() const { return token_ && !token_->cancelled && !token_->finished; }

private:
    std::shared_ptr<CancelToken> token_;
};

// A bag of handles: destroying or clearing it cancels everything in it.
class Scope {
public:
    Scope() = default;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { clear(); }

    Handle& keep(Handle h) {
        sweep();
        items_.push_back(std::make_unique<Handle>(std::move(h)));
        return *items_.back();
    }
    void clear() {
        auto items = std::move(items_);
        items_.clear();
        for (auto& h : items) h->cancel();
    }
    std::size_t size() const { return items_.size(); }
    std::size_t activeCount() const {
        std::size_t n = 0;
        for (auto& h : items_) n += h->active() ? 1 : 0;
        return n;
    }

private:
    void sweep() {
        if (items_.size() < 32) return;
        std::erase_if(items_, [](const std::unique_ptr<Handle>& h) { return !h->active(); });
    }
    std::vector<std::unique_ptr<Handle>> items_;
};

}  // namespace lx
