#pragma once
// Sound effects through SDL_mixer. Without an audio device it is silent and never fails.

#include <SDL_mixer.h>
#include <SDL_thread.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace lx::sdl {

class SdlSound : public Sound {
public:
    // Silent until start(): opening the device can take long (without a device SDL waits
    // for its device watcher), so the window's first frame does not wait for it.
    SdlSound() = default;
    // Waits for a start still under way.
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    Handle play(std::string_view effect, double volume = 1, int furtherPlays = 0, int startMs = 0) override;
    void setGlobalVolume(double v) override;
    double globalVolume() const override { return global_; }
    void stopAll() override;

    // Opens the audio device and makes every effect on a thread of its own; calls after
    // the first do nothing. Until it is done every play is silent (and not kept for later).
    void start();
    // Whether the device is open and the effects are made; takes them over once the start
    // has finished.
    bool hasDevice();
    // Waits until the start has finished, then hasDevice(); false if start() was never called.
    bool awaitDevice();

private:
    struct State;
    // The device with every effect loaded; null when there is no device. Any thread.
    static std::shared_ptr<State> openDevice();
    static int SDLCALL startThread(void* self);
    // Takes over what the start thread opened, waiting for it first if `wait`.
    void finishStart(bool wait);

    std::shared_ptr<State> state_;  // null when silent; handles watch it weakly
    bool started_ = false;
    // An SDL thread, so that SDL releases what it keeps per thread when it ends.
    SDL_Thread* starter_ = nullptr;
    std::shared_ptr<State> opened_;  // written by the start thread before `startDone_`
    std::atomic<bool> startDone_{false};
    double global_ = 1;
};

}  // namespace lx::sdl
