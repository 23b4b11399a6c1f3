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

}  // namespace lx
