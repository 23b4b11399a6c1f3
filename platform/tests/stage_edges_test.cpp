// Presses stop at the stage's edges: the window's bars around the stage reach nothing, not
// even a control parked beside the stage.

#include <gtest/gtest.h>

#include "platform/testing/driver.h"

namespace lx {
namespace {

TEST(StageEdges, APressOutsideTheStageReachesNothingParkedThere) {
    testing::Driver d;
    int presses = 0, releases = 0, wheels = 0;
    // A notice moved off the stage to hide it, and a card wider than the stage.
    auto& parked = d.root().add<Shape>("parked");
    parked.rect(0, 0, 140, 48, Colour{});
    parked.x = -1000;
    parked.y = 300;
    auto& wide = d.root().add<Shape>("wide");
    wide.rect(-200, 0, Stage::width + 400, 40, Colour{});
    for (Node* n : {static_cast<Node*>(&parked), static_cast<Node*>(&wide)}) {
        n->onPress = [&] { ++presses; };
        n->onRelease = [&] { ++releases; };
        n->onWheel = [&](float) { ++wheels; };
    }
    for (Point p : {Point{-930, 324}, Point{-1, 20}, Point{Stage::width, 20}, Point{Stage::width + 100, 20},
                    Point{100, -1}, Point{100, Stage::height}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_EQ(d.stage().target(p), nullptr);
        EXPECT_EQ(d.stage().topmostAt(p), nullptr);
        d.stage().press(p);
        d.stage().release(p);
        d.stage().wheel(p, 1);
    }
    EXPECT_EQ(presses + releases + wheels, 0);
    EXPECT_EQ(d.pressable("parked"), "outside the stage");
    // On the stage the wide card still takes presses, and a press that began on it and
    // ends in the bars does not release it.
    EXPECT_EQ(d.stage().target({0, 20}), &wide);
    EXPECT_EQ(d.stage().target({Stage::width - 0.5f, 20}), &wide);
    d.stage().press({10, 20});
    d.stage().release({-10, 20});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
}

}  // namespace
}  // namespace lx
