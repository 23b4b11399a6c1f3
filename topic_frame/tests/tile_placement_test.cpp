// The placement rule of word tiles, on widths alone.

#include <gtest/gtest.h>

#include "topic_frame/round_kit/tile_placement.h"

namespace lx {
namespace {

struct PlacementCase {
    const char* what;
    std::vector<float> widths;
    std::vector<Point> at;
    float width;
    int lines;
};

TEST(TilePlacement, TilesFillLinesLeftToRightAndEachLineIsCentredOnTheWidest) {
    const PlacementCase cases[] = {
        {"one line", {50, 60, 70}, {{0, 0}, {65, 0}, {140, 0}}, 210, 1},
        // 215 + 140 + 20 reaches 375: still the first line; the third would pass 380.
        {"a shorter second line, centred", {200, 140, 100}, {{0, 0}, {215, 0}, {127.5f, 58}}, 355, 2},
        {"a tile exactly at the line's end", {170, 175}, {{0, 0}, {185, 0}}, 360, 1},
        {"a tile too wide for a line leaves the first line empty", {370, 50}, {{0, 58}, {160, 116}}, 370, 3},
        {"nothing", {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TileLayout layout = layTiles(c.widths);
        ASSERT_EQ(layout.at.size(), c.at.size());
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            EXPECT_FLOAT_EQ(layout.at[i].x, c.at[i].x) << "tile " << i;
            EXPECT_FLOAT_EQ(layout.at[i].y, c.at[i].y) << "tile " << i;
        }
        EXPECT_FLOAT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.lines, c.lines);
    }
}

}  // namespace
}  // namespace lx
