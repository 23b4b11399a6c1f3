#pragma once
// What every backend's application does alike: the game's handlers, the device keys with
// the system's handling of back, background and foreground, the game's clock, and leaving.

#include <cstdint>

#include "platform/application.h"
#include "platform/game_clock.h"
#include "platform/store.h"

namespace lx {

class DeviceApplication : public Application {
public:
    // `realNow` is the backend's steady milliseconds now, on the scale of realMillis().
    DeviceApplication(Stores& stores, std::int64_t realNow) : stores_(stores), clock_(realNow) {}

    void setHandlers(Handlers h) override { handlers_ = std::move(h); }
    void exit() override { exitRequested_ = true; }
    // The game's clock: it leaves out the time in the background and the loop's stalls.
    std::int64_t millisSinceStart() const override { return clock_.now(realMillis()); }
    // A mark of the loop's turn: before it waits (0), and when it wakes from a wait of at
    // most `askedMs`. A late mark is a stall the game's clock leaves out.
    void mark(std::int64_t askedMs) { clock_.mark(realMillis(), askedMs); }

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

protected:
    // The backend's steady count of milliseconds.
    virtual std::int64_t realMillis() const = 0;
    const GameClock& clock() const { return clock_; }

private:
    Stores& stores_;
    Handlers handlers_;
    bool active_ = true;
    bool exitRequested_ = false;
    GameClock clock_;
};

}  // namespace lx
