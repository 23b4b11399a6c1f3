#pragma once
#include <string_view>

#include "platform/handle.h"

namespace lx {

// Built-in sound effects, named as the game names them ("clickSound", "endSound", ...).
class Sound {
public:
    virtual ~Sound() = default;
    // Plays `effect` at `volume` (1 as recorded, 2 louder, 0.7 softer), `furtherPlays`
    // more times after the first, starting `startMs` into it. The handle stops it.
    // An unknown effect, or no audio device, plays nothing and fails nothing.
    [[nodiscard]] virtual Handle play(std::string_view effect, double volume = 1, int furtherPlays = 0,
                                      int startMs = 0) = 0;
    virtual void setGlobalVolume(double v) = 0;  // 0..1, multiplies every sound
    virtual double globalVolume() const = 0;
    virtual void stopAll() = 0;
};

}  // namespace lx
