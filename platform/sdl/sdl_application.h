#pragma once
// The application as the system sees it: background and foreground, the device keys and
// leaving. The loop feeds it SDL's events; it decides what the game hears.

#include <cstdint>

#include "platform/application.h"
#include "platform/store.h"

namespace lx::sdl {

class SdlApplication : public Application {
public:
    explicit SdlApplication(Stores& stores);

    void setHandlers(Handlers h) override { handlers_ = std::move(h); }
    void exit() override { exitRequested_ = true; }
    std::int64_t millisSinceStart() const override;
    // The moment SDL stamped on an event (its low 32 bits of milliseconds), on the same
    // scale; an unstamped event (0) counts as now.
    std::int64_t millisAt(std::uint32_t sdlTimestamp) const;
    void setTextInput(bool on) override;

    // A device key went down: the game's handler first; a back key it did not suppress
    // then does what the system does with it, which is to leave the app.
    void keyDown(Key key) { keyDown(KeyEvent{key}); }
    void keyDown(KeyEvent event);
    // The app went to the background (false) or came back (true). Each change is sent
    // once; after going to the background every store with pending writes is flushed.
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
    std::uint64_t startTicks_;
};

}  // namespace lx::sdl
