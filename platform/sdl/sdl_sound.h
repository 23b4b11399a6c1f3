#pragma once
// Sound effects, mixed into SDL's audio device by a small mixer of the game's own. The
// effects are synthesised on the sound's own thread once start() is called (after the
// first frame); the device opens on the first play and closes after a few silent seconds,
// so no audio thread wakes the process while nothing plays. Without an audio device it is
// silent and never fails.

#include <SDL_thread.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace lx::sdl {

class SdlSound : public Sound {
public:
    struct Options {
        int quietMs = 3000;  // silence after which the device closes
    };
    SdlSound() : SdlSound(Options{}) {}
    explicit SdlSound(Options options);
    // Closes the device and waits for the sound's thread.
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    Handle play(std::string_view effect, double volume = 1, int furtherPlays = 0, int startMs = 0) override;
    void setGlobalVolume(double v) override;
    double globalVolume() const override { return global_; }
    void stopAll() override;

    // Starts the sound's thread, which makes every effect; calls after the first do
    // nothing. Until the effects are made every play is silent (and not kept for later).
    void start();
    // Closes the device now, on the sound's thread, without waiting (when the game ends:
    // the window closes meanwhile); false when it is not open.
    bool closeSoon();

    // For tests. Waits until the effects are made; whether they are (false if never started).
    bool awaitEffects();
    // Waits until no opening or closing of the device is under way or asked for; whether
    // it is open.
    bool awaitDevice();
    // The gains (0..1) of the plays being heard or about to be, in the order of their voices.
    std::vector<double> playingGains();

    struct Mixer;  // what the game's thread, the sound's thread and SDL's audio thread share

private:
    static int SDLCALL threadMain(void* mixer);
    // Marks the handles of plays that have ended as finished.
    void sweep();

    Options options_;
    std::shared_ptr<Mixer> mixer_;
    SDL_Thread* thread_ = nullptr;  // an SDL thread, so SDL releases what it keeps per thread
    struct Play {
        std::uint64_t id;
        std::weak_ptr<CancelToken> token;
    };
    std::vector<Play> plays_;
    std::uint64_t lastId_ = 0;
    double global_ = 1;
};

}  // namespace lx::sdl
