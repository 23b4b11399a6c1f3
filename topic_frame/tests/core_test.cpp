// What every topic stands on: the host the shell gives it, and an end that never
// destroys the topic inside the handler that asked for it.
#include <gtest/gtest.h>

#include "topic_frame/tests/topic_fixture.h"

namespace lx::testing {
namespace {

TEST_F(TopicTest, QuittingFromTheTopicsOwnButtonDestroysItOnlyOnceThePressIsOver) {
    startShell();
    open(1);
    bool destroyedInside = true;
    NodeRef alive(topic());
    Node* quit = d.node(at("menu/btnQuit"));
    auto leave = quit->onPress;
    quit->onPress = [&] {
        leave();
        destroyedInside = !alive;
    };
    d.tap(at("menu/btnQuit"));
    EXPECT_FALSE(destroyedInside);
    EXPECT_FALSE(alive) << "destroyed once the press was over";
    EXPECT_EQ(shell->module(), nullptr);
    EXPECT_EQ(d.screen(), "menu");
}

#ifdef LEXIMBA_CHECKED
TEST(TopicCoreDeathTest, ATopicShownWithoutAHostStopsAtOnce) {
    EXPECT_DEATH(
        {
            Driver d;
            d.root().add<FixtureTopic>(d.services(), *sentenceFrameFor("articles"), nullptr, nullptr);
        },
        "without a host");
}
#endif

}  // namespace
}  // namespace lx::testing
