#pragma once
// The boards the game has and what each accepts: known (game id, mode) pairs, nicknames and
// score ceilings. Everything a send is checked against before it reaches storage.

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lx::server {

struct Board {
    int game = 0;
    int mode = 0;
    friend auto operator<=>(const Board&, const Board&) = default;
};

inline constexpr int totalMode = 100;
inline constexpr int maxNicknameLength = 20;

// The highest score the board accepts; nothing for a board the game does not have.
std::optional<std::int64_t> scoreCeiling(Board board);
// Every board the game has.
std::span<const Board> allBoards();

// Letters A-Z, a-z and digits, 1 to 20 characters.
bool validNickname(std::string_view nickname);
// What nicknames are compared by: "Ann" and "ANN" are one player.
std::string nicknameKey(std::string_view nickname);

// A plain decimal number: 1 to 18 digits and nothing else, so no sign ("-0", "+5").
std::optional<std::int64_t> parseDigits(std::string_view text);

}  // namespace lx::server
