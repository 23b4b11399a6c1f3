#pragma once
// The leaderboard panel of the tests that do not play it: a plain cover over the stage in
// its place, with the board and points of each opening noted when asked.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/stage.h"
#include "shell/shell.h"

namespace lx::testing {

struct OpenedPanel {
    Shell::PanelScreen screen;
    std::int64_t points;
    int game, mode;
    bool operator==(const OpenedPanel&) const = default;
};

// Panels that note each opening in `opened`, when given.
inline Shell::PanelFactory stubPanels(std::vector<OpenedPanel>* opened = nullptr) {
    return [opened](LeaderboardHost& host, Shell::PanelScreen which, std::int64_t points) {
        if (opened) opened->push_back({which, points, host.boardGame(), host.boardMode()});
        auto panel = std::make_unique<Node>("leaderboardMain");
        panel->add<Shape>("bg").rect(0, 0, Stage::width, Stage::height, Colour::rgb(0));
        return panel;
    };
}

}  // namespace lx::testing
