// Presses the menu must not take: while a topic loads or slides in over it, and in the
// window's bars, where the closed update notice lies parked.

#include "shell/tests/shell_fixture.h"

namespace lx::testing {
namespace {

TEST_F(ShellTest, WhileATopicLoadsAndSlidesInTheMenuTakesNothing) {
    registerStub("articles");
    registerStub("prepositions");
    startShell();
    d.tap("menu/mcUpdate/btnClose");
    Point second = *d.pressPoint("menu/g2");
    auto tapAt = [&](Point p) {
        d.stage().press(p);
        d.stage().release(p);
    };
    d.tap("menu/g1");
    ASSERT_TRUE(shell->loader()->loading());
    EXPECT_EQ(d.pressable("menu/g2"), "presses are held while a transition runs");
    tapAt(second);
    EXPECT_EQ(shell->loader()->lastAddress().rfind("articles?", 0), 0u) << "no second load";
    d.step();  // loaded: it slides in
    ASSERT_EQ(shell->hraju, 1);
    d.advance(50);
    tapAt(second);
    d.advance(200);
    EXPECT_EQ(shell->gameMode, 1);
    EXPECT_EQ(shell->loader()->lastAddress().rfind("articles?", 0), 0u);
    EXPECT_EQ(shell->module()->name(), "stub");
    EXPECT_FALSE(d.stage().held()) << "the topic is in place and takes presses";

    // A choice of a tile without a module holds nothing.
    shell->ukonci();
    d.step();
    shell->chooseGame(7);
    EXPECT_FALSE(d.stage().held());
}

TEST_F(ShellTest, TheClosedUpdateNoticeTakesNoPressInTheWindowsBars) {
    startShell();
    Node* close = d.node("menu/mcUpdate/btnClose");
    d.tap("menu/mcUpdate/btnClose");
    Rect box = close->worldBounds();
    ASSERT_LT(box.x + box.w, 0) << "parked off the stage";
    EXPECT_EQ(d.stage().target({box.x + box.w / 2, box.y + box.h / 2}), nullptr);
}

}  // namespace
}  // namespace lx::testing
