#pragma once
// The real faces' text metrics behind an SDL-free header, for tests and tools above the
// backend that lay screens out exactly as the game measures them, without a window.

#include <memory>
#include <string>

#include "platform/text_metrics.h"

namespace lx::sdl {

// Metrics from the build's own fonts (FontSet::defaultFolder()); null, and why in `error`,
// when they cannot be read.
std::unique_ptr<TextMetrics> loadFontMetrics(std::string* error);

}  // namespace lx::sdl
