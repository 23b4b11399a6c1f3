#pragma once
// The application as the system sees it: background and foreground, the device keys and
// leaving. The loop feeds it SDL's events; it decides what the game hears.

#include <cstdint>

#include "platform/application.h"
#include "platform/sdl/game_clock.h"
#include "platform/store.h"

namespace lx::sdl {

class SdlApplication : public Application {
public:
    explicit SdlApplication(Stores& stores);

    void setHandlers(Handlers h) override { handlers_ = std::move(h); }
    void exit() override { exitRequested_ = true; }
    // The game's clock: it leaves out the time in the background and the loop's stalls.
    std::int64_t millisSinceStart() const override;
    // The moment SDL stamped on an event (its low 32 bits of milliseconds), on the same
    // scale; an unstamped event (0) counts as now.
    std::int64_t millisAt(std::uint32_t sdlTimestamp) const;
    // A mark of the loop's turn: before it waits (0), and when it wakes from a wait of at
    // most `askedMs`. A late mark is a stall the game's clock leaves out.
    void mark(int askedMs);
    void setTextInput(bool on) override;

    // A device key went down: the game's handler first; a back key it did not suppress
    // then does what the system does with it, which is to leave the app.
    void keyDown(Key key) { keyDown(KeyEvent{key}); }
    void keyDown(KeyEvent event);
    // The app went to the background (false) or came back (true). Each change is sent
    // once; after going to the background every store with pending writes is flushed.
    // The game's clock stands in between.
    void setActive(bool active);
    bool active() const { return active_; }

    bool exitRequested() const { return exitRequested_; }
    // The last step before the process ends: saves what is pending.
    void finish();

private:
    Stores& stores_;
    Handlers handlers_;
    bool active_ = true;
    bool exitRequested_ = false;
    GameClock clock_;
};

}  // namespace lx::sdl
