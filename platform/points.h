#pragma once
// Points, totals and bests: never below 0 and never above one ceiling, whatever a stored
// file holds. Every reader of a stored score and every sum of points goes through here.

#include <cstdint>
#include <string_view>

#include "platform/store.h"

namespace lx {

// The highest total the game keeps: far above any real total (a round earns at most a few
// thousand points), nine digits wide on screen, and low enough that two of them sum without
// overflow even in 32 bits and that the leaderboard service accepts it as a total.
inline constexpr std::int64_t maxPoints = 999'999'999;

// The nearest value in [0, maxPoints].
constexpr std::int64_t boundedPoints(std::int64_t value) {
    return value < 0 ? 0 : value > maxPoints ? maxPoints : value;
}

// A sum that stops at the ceiling instead of wrapping.
constexpr std::int64_t addPoints(std::int64_t total, std::int64_t points) {
    return boundedPoints(boundedPoints(total) + boundedPoints(points));
}

// A round's points after a gain or a penalty: a penalty that would make them negative
// leaves 0, and a gain stops at the ceiling.
constexpr std::int64_t changePoints(std::int64_t points, std::int64_t change) {
    if (change >= 0) return addPoints(points, change);
    std::int64_t penalty = change < -maxPoints ? maxPoints : -change;
    return boundedPoints(boundedPoints(points) - penalty);
}

// A stored score, total or best, bounded; 0 when absent or of another type.
inline std::int64_t readPoints(const Store& store, std::string_view key) {
    return boundedPoints(store.number(key).value_or(0));
}

// Adds points to a stored score or total (not flushed).
inline void addStoredPoints(Store& store, std::string_view key, std::int64_t points) {
    store.set(key, addPoints(readPoints(store, key), points));
}

// Makes a present score, total or best usable: one of another type becomes 0, one out of
// bounds its nearest bound, and the file as it was is kept (not flushed). True when it
// changed.
inline bool boundStoredPoints(Store& store, std::string_view key) {
    if (!store.has(key) || store.number(key) == readPoints(store, key)) return false;
    store.keepOriginal();
    store.set(key, readPoints(store, key));
    return true;
}

// Brings every value of a stored history into bounds (the list is the stored one). True
// when one changed.
inline bool boundPointsList(Store::List& list) {
    bool changed = false;
    for (std::int64_t& v : list) {
        changed = changed || v != boundedPoints(v);
        v = boundedPoints(v);
    }
    return changed;
}

}  // namespace lx
