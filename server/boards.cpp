#include "server/boards.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace lx::server {
namespace {

struct Ceiling {
    Board board;
    std::int64_t max;
};

// Each ceiling is the best a flawless, very fast player could reach under the game's own
// scoring, rounded up; server/README.md shows the sums.
constexpr std::array ceilings{
    // Sentence topics, mode 1: at most 15 sentences x 45 s (12 x 60 s in the last two).
    // Mode 3: 15 points a sentence and a 0.75 s pause after each, so at most about 100
    // sentences in 75 s and 160 in 120 s (doubled here); the last two hold their 180 s
    // countdown during the pause, so allow five sentences a second there.
    Ceiling{{293, 1}, 1000},
    Ceiling{{293, 3}, 3000},  // articles
    Ceiling{{259, 1}, 1000},
    Ceiling{{259, 3}, 3000},  // prepositions
    Ceiling{{299, 1}, 1000},
    Ceiling{{299, 3}, 4800},  // pronouns
    Ceiling{{298, 1}, 1000},
    Ceiling{{298, 3}, 4800},  // past tenses
    Ceiling{{316, 1}, 1000},
    Ceiling{{316, 3}, 13500},  // conditionals
    Ceiling{{317, 1}, 1000},
    Ceiling{{317, 3}, 13500},  // phrasal verbs
    // Word-form topics: 180 s, at most one word a second, 2 x 10 + 60 bonus a verb,
    // 15 + 60 a plural.
    Ceiling{{290, 1}, 14400},  // English verbs
    Ceiling{{267, 1}, 13500},
    Ceiling{{267, 4}, 13500},  // plurals
    // Word-pair topics: true or false 75 s and choice of four 90 s at five answers a second,
    // 10 points each; letter guess 8 x (26 keys x 5 + 180 s + 50) + 200 = 3080; pairs 90 s at
    // 2.5 pairs a second, 10 points each.
    Ceiling{{237, 1}, 3750},
    Ceiling{{237, 2}, 4500},
    Ceiling{{237, 3}, 4000},
    Ceiling{{237, 5}, 2250},
    Ceiling{{248, 1}, 3750},
    Ceiling{{248, 2}, 4500},
    Ceiling{{248, 3}, 4000},
    Ceiling{{248, 5}, 2250},
};

constexpr std::array games{304, 293, 259, 299, 298, 316, 317, 290, 267, 237, 248};
constexpr std::int64_t totalCeiling = 2147483647;

}  // namespace

std::optional<std::int64_t> scoreCeiling(Board board) {
    if (board.mode == totalMode) {
        for (int game : games)
            if (game == board.game) return totalCeiling;
        return std::nullopt;
    }
    for (const Ceiling& c : ceilings)
        if (c.board == board) return c.max;
    return std::nullopt;
}

bool validNickname(std::string_view nickname) {
    if (nickname.empty() || nickname.size() > maxNicknameLength) return false;
    for (char c : nickname)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::span<const Board> allBoards() {
    static const std::vector<Board> boards = [] {
        std::vector<Board> all;
        for (int game : games) all.push_back({game, totalMode});
        for (const Ceiling& c : ceilings) all.push_back(c.board);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return boards;
}

std::string nicknameKey(std::string_view nickname) {
    std::string key(nickname);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::optional<std::int64_t> parseDigits(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace lx::server
