#pragma once
// The game's sound effects (every backend's), made from a few notes at start-up rather than shipped as files.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lx {

// The names of every built-in effect.
std::vector<std::string_view> effectNames();

// Mono 16-bit samples of the effect at `sampleRate`; empty for an unknown name. Starts and
// ends at silence (no click), peaks below full scale.
std::vector<std::int16_t> synthesise(std::string_view effect, int sampleRate);

}  // namespace lx
