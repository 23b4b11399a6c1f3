#include "leaderboard/entry.h"

#include <algorithm>

#include "platform/ui/widgets.h"

namespace lx::leaderboard {
namespace {

constexpr float rankX = 12;
constexpr float nickX = 60;
constexpr float scoreRight = entryWidth - 14;
constexpr float scoreMaxWidth = 120;
constexpr float columnGap = 12;

constexpr Colour medals[] = {ui::primary, Colour::rgb(0xC9D3E3), Colour::rgb(0xE09A6B)};

void centreVertically(TextField& t) {
    t.y = (entryHeight - t.lineHeight()) / 2;
}

}  // namespace

std::string rankText(std::int64_t counter) {
    return (counter < 10 ? "0" : "") + std::to_string(counter) + ".";
}

bool shrinkText(TextField& field, float maxWidth, float minSize) {
    while (field.textWidth() > maxWidth && field.size > minSize)
        field.size = std::max(minSize, field.size - 1);
    return field.textWidth() <= maxWidth;
}

void fitText(TextField& field, float maxWidth, float minSize) {
    if (shrinkText(field, maxWidth, minSize)) return;
    std::u32string chars = decodeUtf8(field.text());
    while (!chars.empty()) {
        chars.pop_back();
        field.setText(encodeUtf8(chars) + "\u2026");
        if (field.textWidth() <= maxWidth) return;
    }
}

std::unique_ptr<Node> makeEntry(const TextMetrics& metrics, std::int64_t counter, const std::string& nick,
                                const std::string& score) {
    auto row = std::make_unique<Node>("Entry");
    // The list scrolls by dragging anywhere on it: a row is only drawn.
    row->takesInput = false;
    row->childrenTakeInput = false;

    auto& bg = row->add<Shape>("bg");
    // Every row is a whole row high, whatever it draws: rows stack by their heights.
    bg.rect(0, 0, entryWidth, entryHeight, Colour::rgb(0, 0));
    if (counter % 2 == 1) bg.roundRect(0, 2, entryWidth, entryHeight - 4, 10, Colour::rgb(0xFFFFFF, 14));
    bool medal = counter >= 1 && counter <= 3;
    if (medal) bg.circle(rankX + 16, entryHeight / 2, 17, medals[counter - 1]);

    auto& id = ui::addText(*row, metrics, "tf_id", rankText(counter), rankX + 16, 0, 15,
                           medal ? ui::onPrimary : ui::textSecondary, Align::Centre, Font::Black);
    fitText(id, 40, 10);
    centreVertically(id);

    auto& points = ui::addText(*row, metrics, "tf_score", score, scoreRight, 0, ui::sizeBody, ui::primary,
                               Align::Right, Font::Black);
    fitText(points, scoreMaxWidth, 12);
    centreVertically(points);

    auto& name = ui::addText(*row, metrics, "tf_nick", upperCase(nick), nickX, 0, ui::sizeBody, ui::text);
    fitText(name, scoreRight - points.textWidth() - columnGap - nickX, 13);
    centreVertically(name);
    return row;
}

}  // namespace lx::leaderboard
