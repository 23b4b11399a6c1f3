/*
 * Puts one notice on a bare background and shows it at once; releasing its button exits the app.
 * The handler refers to the services' app and not to this node.
 */
#include "shell/already_running.h"

#include "platform/ui/widgets.h"

namespace lx {

AlreadyRunning::AlreadyRunning(Services& services) : Node("alreadyRunning") {
    ui::addBackground(*this);
    notice_ =
        &add<ui::Notice>(services.metrics, "mcRunning", "ALREADY RUNNING",
                         "LEXIMBA IS ALREADY OPEN ON THIS DEVICE. PLAY ON IN THAT WINDOW: TWO GAMES AT ONCE "
                         "WOULD WRITE OVER EACH OTHER'S PROGRESS.",
                         "OK");
    notice_->button().onRelease = [&app = services.app] { app.exit(); };
    notice_->show();
}

}  // namespace lx
