#pragma once
// What a row of a board's list shows of a text the service sent: one line of whole
// characters, upper-cased in every script the game's font draws, however the text came.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/node.h"

namespace lx::leaderboard {

// The most characters a row keeps of a sent text: more than the widest column holds even
// of the narrowest letters, so only a cut that is shown anyway falls here.
inline constexpr std::size_t maxRowChars = 64;
// Marks kept on one letter: as many as a real word stacks (Vietnamese has two), fewer
// than would make the line taller than its row.
inline constexpr int maxMarksPerChar = 2;

// The capital of a letter (the letter itself when it has none the font draws).
char32_t upperCaseOf(char32_t c);
// Whether the character is a combining mark, drawn with the letter before it.
bool isCombiningMark(char32_t c);

// The text as a row shows it: line breaks, tabs, control characters and spaces of any
// kind become single spaces (none at the ends); invisible steering characters go; marks
// with no letter under them go, and a letter keeps at most maxMarksPerChar; upper-cased
// when `upper`; beyond maxRowChars characters, cut and ended with an ellipsis.
std::string rowText(std::string_view sent, bool upper);

}  // namespace lx::leaderboard
