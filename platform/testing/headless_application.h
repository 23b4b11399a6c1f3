#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/application.h"
#include "platform/store.h"

namespace lx::testing {

// The application as the system would treat it, driven by the test. Like the device it
// flushes every store with pending writes after the deactivate handler and when the app
// ends, and a Back key that no handler suppressed ends the app.
class HeadlessApplication : public Application {
public:
    HeadlessApplication(Stores& stores, std::function<std::int64_t()> clock);

    void setHandlers(Handlers h) override { handlers_ = std::move(h); }
    void exit() override;
    std::int64_t millisSinceStart() const override { return clock_(); }
    void setTextInput(bool on) override;

    // The system's side.
    void background();
    void foreground();
    KeyEvent key(Key k) { return key(KeyEvent{k}); }
    KeyEvent key(KeyEvent e);
    // The end of a step of the event loop: an app that asked to exit is ended here.
    void endOfStep();

    const Handlers& handlers() const { return handlers_; }
    bool exited() const { return exited_; }
    // True when the app ended because a Back key was left to the system.
    bool leftByBack() const { return leftByBack_; }
    bool inBackground() const { return background_; }
    bool textInput() const { return textInput_; }
    const std::vector<bool>& textInputHistory() const { return textInputHistory_; }

private:
    void end();
    Stores& stores_;
    std::function<std::int64_t()> clock_;
    Handlers handlers_;
    bool exited_ = false;
    bool ended_ = false;  // the flush at exit has run
    bool leftByBack_ = false;
    bool background_ = false;
    bool textInput_ = false;
    std::vector<bool> textInputHistory_;
};

}  // namespace lx::testing
