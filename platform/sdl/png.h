#pragma once
// Pictures of a tree saved as PNG files, for the tools and the tests; the game itself never
// writes one, so it does not load the image library.

#include <filesystem>
#include <string>

#include "platform/node.h"
#include "platform/sdl/fonts.h"

namespace lx::sdl {

// Draws `root` (a tree in stage units) into a software renderer on a surface of the stage's
// size times `pixelScale` and saves it as a PNG file. Needs no window or display.
bool renderToPng(const Node& root, FontSet& fonts, float pixelScale, const std::filesystem::path& file,
                 std::string* error, const Node* pressed = nullptr);

}  // namespace lx::sdl
