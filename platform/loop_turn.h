#pragma once
// The part of a turn of a backend's loop that every backend takes alike.

#include <cstdint>

#include "platform/scheduler.h"
#include "platform/stage.h"

namespace lx {

// The pace of frame callbacks when the display does not set it (or runs faster).
inline constexpr int loopFrameMs = 16;

// The clock to `now` (the timers due on the way fire) and, at the frame pace, the frame
// callbacks; none while the app is in the background (`active` false), where the game's
// clock stands. True when something ran that may have changed the picture.
inline bool advanceLoop(Scheduler& scheduler, std::int64_t now, std::int64_t& lastFrame, bool active) {
    bool changed = false;
    if (auto due = scheduler.nextDue(); due && *due <= now) changed = true;
    scheduler.advanceTo(now);
    if (active && scheduler.hasFrameCallbacks() && now - lastFrame >= loopFrameMs - 1) {
        lastFrame = now;
        changed = true;
        scheduler.runFrame();
    }
    return changed;
}

// After the turn's work: a focused field that went away hands the keyboard back, and a
// change the stage was told of asks for a picture. True when the picture is to be drawn.
inline bool settleStage(Stage& stage) {
    stage.checkFocus();
    if (!stage.needsRedraw()) return false;
    stage.needsRedraw() = false;
    return true;
}

}  // namespace lx
