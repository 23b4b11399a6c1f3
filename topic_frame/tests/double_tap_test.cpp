// Presses around a change of screen: nothing that slides in takes a press on its way, and
// the second tap of a double tap never acts on what the first one built under the finger.

#include "topic_frame/tests/topic_fixture.h"

namespace lx::testing {
namespace {

TEST_F(TopicTest, ADoubleTapOnATileOpensTheTopicAndPressesNothingThatSlidInUnderIt) {
    startShell();
    d.tap("menu/g1");  // the tile acts on release: the topic loads and slides in
    d.advance(120);
    ASSERT_EQ(shell->hraju, 1);
    EXPECT_LT(shell->holder()->x, 0) << "still on its way";
    EXPECT_EQ(d.pressable(at("menu/b1")), "presses are held while a transition runs");
    d.tapAgain();  // the mode card is under the finger by now
    EXPECT_EQ(d.screen(), "menu");
    d.advance(40);
    EXPECT_FLOAT_EQ(shell->holder()->x, 0);
    d.tapAgain();  // home, but still the same double tap
    EXPECT_EQ(d.screen(), "menu");

    d.advance(Stage::burstMs + 1);
    d.tapAgain();  // a tap of its own
    EXPECT_EQ(d.screen(), "howto");
}

TEST_F(TopicTest, ADoubleTapOnABackButtonGoesBackOneScreen) {
    startShell();
    open(1);
    d.tap(at("menu/b1"));
    d.tap(at("howto/btnExit"));
    ASSERT_EQ(d.screen(), "menu");
    d.advance(120);
    d.tapAgain();  // where the topic's own back button now lies
    EXPECT_EQ(shell->hraju, 1);
    EXPECT_EQ(d.screen(), "menu");

    d.advance(Stage::burstMs + 1);
    d.tapAgain();
    EXPECT_EQ(shell->hraju, 0) << "a tap of its own leaves the topic";
}

TEST_F(TopicTest, TheBoardSlidingUpTakesNoPressUntilItIsUp) {
    startShell();
    open(1);
    d.tap(at("menu/btnRes1"));
    ASSERT_EQ(panels.size(), 1u);
    d.advance(199);
    EXPECT_TRUE(d.stage().held());
    d.advance(1);
    EXPECT_FALSE(d.stage().held());
    EXPECT_FLOAT_EQ(shell->leader()->y, 0);
}

}  // namespace
}  // namespace lx::testing
