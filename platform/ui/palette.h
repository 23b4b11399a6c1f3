#pragma once
// The game's colours and type sizes, shared by every screen.

#include "platform/colour.h"

namespace lx::ui {

inline constexpr Colour bgTop = Colour::rgb(0x1B2A4A);
inline constexpr Colour bgBottom = Colour::rgb(0x25406F);
inline constexpr Colour card = Colour::rgb(0x2E4A7D);
inline constexpr Colour cardLight = Colour::rgb(0x3A5A92);
inline constexpr Colour text = Colour::rgb(0xFFFFFF);
inline constexpr Colour textSecondary = Colour::rgb(0xB8C7E0);
inline constexpr Colour primary = Colour::rgb(0xFFB627);
inline constexpr Colour onPrimary = Colour::rgb(0x1B2A4A);
inline constexpr Colour tile1 = Colour::rgb(0xFF6B6B);
inline constexpr Colour tile2 = Colour::rgb(0x1FB5A8);
// The nearest purple to #8E7CFF on which dark text keeps a contrast of 4.5 : 1.
inline constexpr Colour tile3 = Colour::rgb(0x927EFF);
inline constexpr Colour tileContrast = Colour::rgb(0xF4F4F4);
inline constexpr Colour gap = Colour::rgb(0xFFCC66);
inline constexpr Colour graphLine = Colour::rgb(0x99CC00);
inline constexpr Colour wrongForm = Colour::rgb(0xFF3399);
inline constexpr Colour right = Colour::rgb(0x7BD389);
inline constexpr Colour wrong = Colour::rgb(0xFF4D4D);
inline constexpr Colour heart = Colour::rgb(0xFF4D6D);
inline constexpr Colour shadow = Colour::rgb(0x0E1830, 110);
inline constexpr Colour line = Colour::rgb(0xB8C7E0, 70);

inline constexpr float corner = 14;
inline constexpr float margin = 16;

inline constexpr float sizeTitle = 34;
inline constexpr float sizeSentence = 24;
inline constexpr float sizeTile = 22;
inline constexpr float sizeBody = 18;
inline constexpr float sizeCaption = 14;

inline constexpr Colour withAlpha(Colour c, std::uint8_t a) { return Colour{c.r, c.g, c.b, a}; }

}  // namespace lx::ui
