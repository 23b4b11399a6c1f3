#pragma once
// The leaderboard service's two requests in their wire form, and the reading of a list
// answer. Depends on the URL-encoded variables alone, so the fuzz target can build it
// on its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url_vars.h"

namespace lx::leaderboard {

inline constexpr std::size_t sentNickLength = 20;
// A list answer names its own length; no real board comes near this, and a hostile
// answer must not make the app build rows without bound.
inline constexpr std::int64_t maxRows = 1000;

enum class Period { AllTime, Today, Yesterday };

// POST target and form of a score sent under a nickname to board (game, mode). The mode
// goes along only when it is set (not 0).
std::string submitUrl(std::string_view base);
UrlVars submitForm(std::string_view nickname, std::int64_t score, int game, int mode);

// GET address of a board's list for the period.
std::string listUrl(std::string_view base, int game, int mode, Period period);

struct Row {
    std::string nick;
    std::string score;
};

// Rows of a list answer in index order: `cant` rows (none when it is missing or not
// above 0, at most maxRows), a row missing its nick or its score skipped. Nothing when
// the body is not URL-encoded variables (every piece name=value, nothing but what an
// encoder writes) or `cant` is not a whole number.
std::optional<std::vector<Row>> parseList(std::string_view body);

}  // namespace lx::leaderboard
