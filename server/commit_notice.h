#pragma once
// What a PostgreSQL instance tells the others of its commit, in a notice's text: the rows it
// raised, or, when they are too many for one notice, the lists they are on.

#include <string>
#include <string_view>
#include <vector>

#include "server/score_store.h"

namespace lx::server {

// A notice holds at most this much (the server's limit is 8000 bytes).
inline constexpr std::size_t noticeLimit = 7900;

// "game mode day score reached nick" for each row, or "game mode day" for each list when the
// rows would not fit; separated by commas.
std::string noticeOf(const std::vector<ListRow>& changed);
// The rows and lists a notice tells of, added to the change. An item not in that form, or of a
// board or nickname the game does not have, is passed over.
void readNotice(std::string_view text, OutsideChange& change);

}  // namespace lx::server
