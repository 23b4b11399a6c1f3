#pragma once
// What every backend's application does alike: the game's handlers, the device keys with
// the system's handling of back, background and foreground, and leaving.

#include "platform/application.h"
#include "platform/store.h"

namespace lx {

class DeviceApplication : public Application {
public:
    explicit DeviceApplication(Stores& stores) : stores_(stores) {}

    void setHandlers(Handlers h) override { handlers_ = std::move(h); }
    void exit() override { exitRequested_ = true; }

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
};

}  // namespace lx
