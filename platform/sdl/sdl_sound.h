#pragma once
// Sound effects through SDL_mixer. Without an audio device it is silent and never fails.

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace lx::sdl {

class SdlSound : public Sound {
public:
    // Opens the audio device and makes every effect; with no device, stays silent.
    SdlSound();
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    Handle play(std::string_view effect, double volume = 1, int furtherPlays = 0, int startMs = 0) override;
    void setGlobalVolume(double v) override;
    double globalVolume() const override { return global_; }
    void stopAll() override;

    bool hasDevice() const { return state_ != nullptr; }

private:
    struct State;
    std::shared_ptr<State> state_;  // null when silent; handles watch it weakly
    double global_ = 1;
};

}  // namespace lx::sdl
