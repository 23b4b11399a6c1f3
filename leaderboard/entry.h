#pragma once
// A row of a board's list (`Entry`): rank, nickname and score side by side, the
// nickname made to fit the room the score leaves it.

#include <cstdint>
#include <memory>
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
// ellipsis, until the text is at most `maxWidth` wide. A cut falls only between whole
// characters (a letter keeps its marks), and the text is measured a few times whatever
// its length.
void fitText(TextField& field, float maxWidth, float minSize);

class Entry : public Node {
public:
    // A row for rank `counter`, with the nickname and the score as the service sent them;
    // each is shown on one line (see rowText), the nickname upper-cased.
    Entry(const TextMetrics& metrics, std::int64_t counter, const std::string& nick,
          const std::string& score);

    // Fits the texts to their columns, once: a list measures only the rows that come into
    // view, so a long list costs no more than the rows the player sees.
    void fit();
    bool fitted() const { return fitted_; }

private:
    TextField* rank_;
    TextField* nick_;
    TextField* score_;
    bool fitted_ = false;
};

}  // namespace lx::leaderboard
