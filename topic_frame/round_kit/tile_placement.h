#pragma once
// The placement rule of word tiles in an area: left to right on lines of a fixed length,
// a new line when the next tile would pass its end; each line then centred on its own.
// Pure geometry in the area's units, so every round with tiles can share it.

#include <vector>

#include "platform/node.h"

namespace lx {

struct TilePlacementRule {
    float gap = 15;       // between two tiles on a line
    float lineStep = 58;  // from one line to the next
    float lineEnd = 380;  // a tile must end `endRoom` short of this
    float endRoom = 20;
};

// Where the next tile of an area goes.
struct TileCursor {
    float x = 0, y = 0;
};

// Places one tile `w` wide: its position, and the cursor moved on. The test for a new
// line is made for the first tile of a line too, so a tile too wide for any line begins
// one line lower and leaves the line above it empty.
Point placeTile(TileCursor& cursor, float w, const TilePlacementRule& rule = {});

struct TileLayout {
    std::vector<Point> at;  // each tile's position, in the order given
    float width = 0;        // the widest line, which starts at x 0
    int lines = 0;          // lines used, an empty first line included
};

// Tiles of these widths placed one after another from the area's start, and each line
// then moved right to stand centred on the widest.
TileLayout layTiles(const std::vector<float>& widths, const TilePlacementRule& rule = {});

}  // namespace lx
