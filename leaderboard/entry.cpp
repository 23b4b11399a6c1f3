#include "leaderboard/entry.h"

#include <algorithm>
#include <vector>

#include "leaderboard/row_text.h"
#include "platform/ui/widgets.h"

namespace lx::leaderboard {
namespace {

constexpr float rankX = 12;
constexpr float nickX = 60;
constexpr float scoreRight = entryWidth - 14;
constexpr float scoreMaxWidth = 120;
constexpr float columnGap = 12;

constexpr Colour medals[] = {ui::primary, Colour::rgb(0xC9D3E3), Colour::rgb(0xE09A6B)};

// A row's line sits in its middle, and the rest of the row below it is the text's own: a
// name's marks below its letters, or stacked on its capitals (which push the line down),
// reach past the font's line but stay in the row.
void centreVertically(TextField& t) {
    t.y = (entryHeight - t.lineHeight()) / 2;
    t.boxHeight = entryHeight - t.y;
}

}  // namespace

std::string rankText(std::int64_t counter) {
    return (counter < 10 ? "0" : "") + std::to_string(counter) + ".";
}

bool shrinkText(TextField& field, float maxWidth, float minSize) {
    float w = field.textWidth();
    // A text's width grows with its size: one measurement tells the size that fits, and a
    // second confirms it (whole pixels can leave it a hair wider than the sum says).
    for (int tries = 0; w > maxWidth && field.size > minSize && tries < 3; ++tries) {
        field.size = std::max(minSize, std::min(field.size * maxWidth / w, field.size - 0.25f));
        w = field.textWidth();
    }
    if (w > maxWidth && field.size > minSize) {
        field.size = minSize;
        w = field.textWidth();
    }
    return w <= maxWidth;
}

void fitText(TextField& field, float maxWidth, float minSize) {
    if (shrinkText(field, maxWidth, minSize)) return;
    std::u32string chars = decodeUtf8(field.text());
    if (!chars.empty() && chars.back() == U'\u2026') chars.pop_back();  // cut already: cut again
    // The lengths at which a cut leaves whole characters: before every letter, never
    // between a letter and its marks.
    std::vector<std::size_t> cuts{0};
    for (std::size_t i = 1; i <= chars.size(); ++i)
        if (i == chars.size() || !isCombiningMark(chars[i])) cuts.push_back(i);
    auto cutAt = [&](std::size_t k) {
        std::u32string kept = chars.substr(0, cuts[k]);
        while (!kept.empty() && kept.back() == U' ') kept.pop_back();
        return encodeUtf8(kept) + "\u2026";
    };
    // The longest cut that fits, by halving: a few measurements for any length. The
    // ellipsis alone stands when nothing fits beside it.
    std::size_t fits = 0, tooWide = cuts.size(), tried = cuts.size();
    while (tooWide - fits > 1) {
        std::size_t mid = fits + (tooWide - fits) / 2;
        field.setText(cutAt(mid));
        tried = mid;
        if (field.textWidth() <= maxWidth)
            fits = mid;
        else
            tooWide = mid;
    }
    if (tried != fits) field.setText(cutAt(fits));
}

Entry::Entry(const TextMetrics& metrics, std::int64_t counter, const std::string& nick,
             const std::string& score)
    : Node("Entry") {
    // The list scrolls by dragging anywhere on it: a row is only drawn.
    takesInput = false;
    childrenTakeInput = false;

    auto& bg = add<Shape>("bg");
    // Every row is a whole row high, whatever it draws: rows stack by their heights.
    bg.rect(0, 0, entryWidth, entryHeight, Colour::rgb(0, 0));
    if (counter % 2 == 1) bg.roundRect(0, 2, entryWidth, entryHeight - 4, 10, Colour::rgb(0xFFFFFF, 14));
    bool medal = counter >= 1 && counter <= 3;
    if (medal) bg.circle(rankX + 16, entryHeight / 2, 17, medals[counter - 1]);

    rank_ = &ui::addText(*this, metrics, "tf_id", rankText(counter), rankX + 16, 0, 15,
                         medal ? ui::onPrimary : ui::textSecondary, Align::Centre, Font::Black);
    score_ = &ui::addText(*this, metrics, "tf_score", rowText(score, false), scoreRight, 0, ui::sizeBody,
                          ui::primary, Align::Right, Font::Black);
    nick_ = &ui::addText(*this, metrics, "tf_nick", rowText(nick, true), nickX, 0, ui::sizeBody, ui::text);
    for (TextField* t : {rank_, score_, nick_}) centreVertically(*t);
}

void Entry::fit() {
    if (fitted_) return;
    fitted_ = true;
    fitText(*rank_, 40, 10);
    fitText(*score_, scoreMaxWidth, 12);
    fitText(*nick_, scoreRight - score_->textWidth() - columnGap - nickX, 13);
    for (TextField* t : {rank_, score_, nick_}) centreVertically(*t);
}

}  // namespace lx::leaderboard
