#pragma once
// The six sentence topics as the common frame sees them: their modes, tips and the
// points where their start-up, how-to and results differ.

#include <string_view>

#include "topic_frame/frame_settings.h"

namespace lx {

// The sentence round's three modes.
inline constexpr int seriesMode = 1;     // a run of sentences, each with its own countdown
// Mode 2 is practice (the frame asks its mode's settings): no clock, no lives, no score.
inline constexpr int timeLimitMode = 3;  // one countdown for as many sentences as the player can

// The frame settings of a sentence topic; null for any other module.
const FrameSettings* sentenceFrameFor(std::string_view module);

}  // namespace lx
