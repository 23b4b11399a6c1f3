// Leximba: the composition of the game. Builds the platform, registers the topics,
// puts the shell on the stage and runs the loop.

#include <cstdio>
#include <string>

#include "app/modules.h"
#include "leaderboard/leaderboard_panel.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/already_running.h"
#include "shell/shell.h"

int main(int, char**) {
    lx::ModuleRegistry modules;
    std::string error;
    lx::sdl::SdlPlatform::Options options;
    options.modules = &modules;
    auto platform = lx::sdl::SdlPlatform::create(options, &error);
    if (!platform) {
        std::fprintf(stderr, "leximba: %s\n", error.c_str());
        return 1;
    }
    lx::Services& services = platform->services();
    if (!platform->firstCopy()) {
        // One game per profile: this copy says so, writes nothing and leaves; the one that
        // runs comes forward.
        services.stage.root().add<lx::AlreadyRunning>(services);
        int result = platform->run();
        platform->bringFirstForward();
        return result;
    }
    lx::registerModules(modules, services);
    auto& shell = services.stage.root().add<lx::Shell>(services);
    shell.setPanelFactory(lx::leaderboardPanelFactory(services, {lx::build::leaderboardBase}));
    shell.start();
    return platform->run();
}
