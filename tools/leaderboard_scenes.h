#pragma once
// The leaderboard panel's scenes for the picture tool.

#include "tools/gallery.h"

namespace lx::gallery {

void addLeaderboardScenes(Gallery& g);

}  // namespace lx::gallery
