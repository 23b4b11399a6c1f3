#pragma once
// A row of a board's list (`Entry`): rank, nickname and score side by side, the
// nickname made to fit the room the score leaves it.

#include <cstdint>
#include <string>

#include "platform/node.h"
#include "platform/text_metrics.h"

namespace lx::leaderboard {

inline constexpr float entryWidth = 358;
inline constexpr float entryHeight = 42;

// The rank as the list shows it: "01." to "09.", then "10.", "11." and on.
std::string rankText(std::int64_t counter);

// Shrinks the field's type (no smaller than `minSize`) until its text is at most
// `maxWidth` wide; false when even the smallest type is too wide.
bool shrinkText(TextField& field, float maxWidth, float minSize);
// Shrinks the field's type (no smaller than `minSize`), then cuts its text with an
// ellipsis, until the text is at most `maxWidth` wide.
void fitText(TextField& field, float maxWidth, float minSize);

// A row for rank `counter`; the nickname is shown upper-cased.
std::unique_ptr<Node> makeEntry(const TextMetrics& metrics, std::int64_t counter, const std::string& nick,
                                const std::string& score);

}  // namespace lx::leaderboard
