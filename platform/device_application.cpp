#include "platform/device_application.h"

namespace lx {

void DeviceApplication::keyDown(KeyEvent event) {
    if (event.key == Key::Other) return;
    event.suppressSystem = false;
    if (handlers_.keyDown) handlers_.keyDown(event);
    if (event.key == Key::Back && !event.suppressSystem) exit();
}

void DeviceApplication::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active) {
        clock_.resume(realMillis());
        if (handlers_.activate) handlers_.activate();
    } else {
        if (handlers_.deactivate) handlers_.deactivate();
        clock_.pause(realMillis());
        // The system may end a backgrounded app without warning.
        stores_.flushAll();
    }
}

void DeviceApplication::finish() {
    stores_.flushAll();
}

}  // namespace lx
