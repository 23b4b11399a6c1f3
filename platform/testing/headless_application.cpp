#include "platform/testing/headless_application.h"

namespace lx::testing {

HeadlessApplication::HeadlessApplication(Stores& stores, std::function<std::int64_t()> clock)
    : stores_(stores), clock_(std::move(clock)) {}

void HeadlessApplication::exit() {
    exited_ = true;
}

void HeadlessApplication::setTextInput(bool on) {
    textInput_ = on;
    textInputHistory_.push_back(on);
}

void HeadlessApplication::background() {
    if (background_) return;
    background_ = true;
    if (handlers_.deactivate) handlers_.deactivate();
    stores_.flushAll();
}

void HeadlessApplication::foreground() {
    if (!background_) return;
    background_ = false;
    if (handlers_.activate) handlers_.activate();
}

KeyEvent HeadlessApplication::key(KeyEvent e) {
    e.suppressSystem = false;
    if (handlers_.keyDown) handlers_.keyDown(e);
    if (e.key == Key::Back && !e.suppressSystem) {
        leftByBack_ = true;
        exited_ = true;
    }
    endOfStep();
    return e;
}

void HeadlessApplication::endOfStep() {
    if (exited_ && !ended_) end();
}

void HeadlessApplication::end() {
    ended_ = true;
    stores_.flushAll();
}

}  // namespace lx::testing
