#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace lx {

struct Colour {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    static constexpr Colour rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
        return Colour{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                      static_cast<std::uint8_t>(hex), alpha};
    }
    // "#RRGGBB" or "RRGGBB"; nothing for anything else.
    static std::optional<Colour> parse(std::string_view text);
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

// How far apart two opaque colours stand for the eye: the ratio of their relative
// luminances (each plus 0.05), from 1 (the same) to 21 (black on white). Text keeps
// at least 4.5 against what it is drawn on.
double contrastRatio(Colour a, Colour b);
inline constexpr double minTextContrast = 4.5;

}  // namespace lx
