#pragma once
// Points never fall below 0: a penalty that would make them negative leaves 0, and a sum
// never wraps.

#include <cstdint>
#include <limits>

namespace lx {

constexpr std::int64_t addPoints(std::int64_t points, std::int64_t change) {
    if (change < 0) return points + change < 0 ? 0 : points + change;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    return points > most - change ? most : points + change;
}

}  // namespace lx
