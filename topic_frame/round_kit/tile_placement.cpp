#include "topic_frame/round_kit/tile_placement.h"

#include <algorithm>

namespace lx {

Point placeTile(TileCursor& cursor, float w, const TilePlacementRule& rule) {
    if (cursor.x + w + rule.endRoom > rule.lineEnd) {
        cursor.y += rule.lineStep;
        cursor.x = 0;
    }
    Point at{cursor.x, cursor.y};
    cursor.x += w + rule.gap;
    return at;
}

TileLayout layTiles(const std::vector<float>& widths, const TilePlacementRule& rule) {
    TileLayout out;
    TileCursor cursor;
    for (float w : widths) out.at.push_back(placeTile(cursor, w, rule));
    // The lines' widths, then each line shifted by half of what it lacks of the widest.
    std::vector<float> lineWidth;
    auto lineOf = [&](std::size_t i) { return static_cast<std::size_t>(out.at[i].y / rule.lineStep + 0.5f); };
    for (std::size_t i = 0; i < widths.size(); ++i) {
        std::size_t line = lineOf(i);
        if (lineWidth.size() <= line) lineWidth.resize(line + 1, 0);
        lineWidth[line] = std::max(lineWidth[line], out.at[i].x + widths[i]);
    }
    out.lines = static_cast<int>(lineWidth.size());
    for (float w : lineWidth) out.width = std::max(out.width, w);
    for (std::size_t i = 0; i < widths.size(); ++i) out.at[i].x += (out.width - lineWidth[lineOf(i)]) / 2;
    return out;
}

}  // namespace lx
