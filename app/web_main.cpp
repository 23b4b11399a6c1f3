// Leximba in a browser: the same composition as the desktop's, on the web platform. The
// page's events run the game once main() has returned.

#include <memory>

#include "app/modules.h"
#include "leaderboard/leaderboard_panel.h"
#include "platform/web/web_platform.h"
#include "shell/already_running.h"
#include "shell/shell.h"

int main() {
    // The game lives as long as the page: nothing here is ever torn down.
    static lx::ModuleRegistry modules;
    lx::web::WebPlatform::Options options;
    options.modules = &modules;
    static std::unique_ptr<lx::web::WebPlatform> platform = lx::web::WebPlatform::create(options);
    lx::Services& services = platform->services();
    lx::registerModules(modules, services);
    platform->start([&services](bool inCharge) {
        lx::Node& root = services.stage.root();
        if (!inCharge) {
            // One game per profile: another tab plays it. This one says so and writes
            // nothing; it becomes the game if that tab closes first.
            root.add<lx::AlreadyRunning>(services);
            return;
        }
        auto& shell = root.add<lx::Shell>(services);
        shell.setPanelFactory(lx::leaderboardPanelFactory(services, {lx::build::leaderboardBase}));
        shell.start();
    });
    return 0;
}
