#pragma once
// The game's clock on the device: the real milliseconds less the time the game could not
// run. It stands while the app is in the background, and a turn of the loop that comes
// more than a second later than it could have (the process was stopped, the device slept)
// does not count that time either. So no countdown is charged for time the player could
// not play, and no timer catches up in one burst afterwards.

#include <algorithm>
#include <cstdint>
#include <optional>

namespace lx {

class GameClock {
public:
    static constexpr std::int64_t stallMs = 1000;  // a later turn than this is a stall

    // `real` is any steady count of milliseconds; the game's clock starts at 0 there.
    explicit GameClock(std::int64_t real) : start_(real) {}

    // The game's milliseconds at `real` (never less than any time it gave before).
    std::int64_t now(std::int64_t real) const {
        if (pausedAt_) real = std::min(real, *pausedAt_);
        given_ = std::max(given_, real - start_ - lost_);
        return given_;
    }
    // The game's milliseconds at an earlier real moment (an event's stamp); at most now.
    std::int64_t at(std::int64_t realStamp, std::int64_t real) const {
        return std::clamp(realStamp - start_ - lost_, std::int64_t{0}, now(real));
    }

    // The app went to the background at `real`, or came back.
    void pause(std::int64_t real) {
        if (!pausedAt_) pausedAt_ = real;
    }
    void resume(std::int64_t real) {
        if (!pausedAt_) return;
        lost_ += real - *pausedAt_;
        pausedAt_.reset();
        lastMark_ = real;  // the pause is counted once
    }

    // The loop reached a mark of its turn at `real` (before it waits, and when it wakes),
    // having waited at most `askedMs` since the last mark. Beyond that and a second of
    // work, the game could not run: that time is left out, but for what the game was
    // already given of it.
    void mark(std::int64_t real, std::int64_t askedMs) {
        if (lastMark_ && !pausedAt_) {
            std::int64_t late = real - *lastMark_ - askedMs;
            if (late > stallMs) lost_ = std::max(lost_, std::min(lost_ + late, real - start_ - given_));
        }
        lastMark_ = real;
    }

private:
    std::int64_t start_;
    std::int64_t lost_ = 0;  // ms the game could not run
    std::optional<std::int64_t> pausedAt_;
    std::optional<std::int64_t> lastMark_;
    mutable std::int64_t given_ = 0;
};

}  // namespace lx
