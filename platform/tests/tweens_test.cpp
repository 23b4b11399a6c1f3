#include "platform/tweens.h"

#include <gtest/gtest.h>

#include "platform/testing/driver.h"

namespace lx {
namespace {

class TweensTest : public ::testing::Test {
protected:
    testing::Driver d;
    Shape& box = d.root().add<Shape>("box");
    void SetUp() override { box.rect(0, 0, 100, 20, Colour{}); }
};

TEST_F(TweensTest, ValueMovesAtEachFrameAndEndsExactlyAtTheEndTime) {
    std::vector<std::pair<std::int64_t, float>> atEnd;
    Handle h = d.tweens().to(box, Prop::X, 100, 1000, [&] { atEnd.emplace_back(d.now(), box.x); });
    d.advance(500);  // frame 30 falls at 500 ms
    EXPECT_FLOAT_EQ(box.x, 50);
    d.advance(10);  // no frame between 500 and 510: the value stays
    EXPECT_FLOAT_EQ(box.x, 50);
    d.advance(6);  // frame 31 at 516
    EXPECT_NEAR(box.x, 51.6f, 1e-3);
    d.advance(483);  // 999
    EXPECT_TRUE(atEnd.empty());
    EXPECT_LT(box.x, 100);
    d.advance(1);
    ASSERT_EQ(atEnd.size(), 1u);
    EXPECT_EQ(atEnd[0].first, 1000);
    EXPECT_FLOAT_EQ(atEnd[0].second, 100);  // the final value is set before the callback
    EXPECT_FALSE(h.active());
    d.advance(1000);
    EXPECT_EQ(atEnd.size(), 1u);
    EXPECT_EQ(d.tweens().running(), 0u);
}

TEST_F(TweensTest, EndTimeBetweenFramesStillEndsOnTime) {
    std::int64_t endedAt = -1;
    Handle h = d.tweens().fromTo(box, Prop::Alpha, 0, 1, 25, [&] { endedAt = d.now(); });
    EXPECT_FLOAT_EQ(box.alpha, 0);  // the start value is set at once
    d.advance(1000);
    EXPECT_EQ(endedAt, 25);
    EXPECT_FLOAT_EQ(box.alpha, 1);
}

TEST_F(TweensTest, WidthTweenScalesTheNode) {
    Handle h = d.tweens().to(box, Prop::Width, 300, 100);
    d.advance(100);
    EXPECT_FLOAT_EQ(box.width(), 300);
    EXPECT_FLOAT_EQ(box.scaleX, 3);
}

TEST_F(TweensTest, EndCallbackCanStartTheNextTween) {
    Handle second;
    Handle first =
        d.tweens().to(box, Prop::X, 10, 100, [&] { second = d.tweens().to(box, Prop::X, 0, 100); });
    d.advance(200);
    EXPECT_FLOAT_EQ(box.x, 0);
    EXPECT_FALSE(second.active());
}

TEST_F(TweensTest, TweenOfADestroyedNodeStopsWithoutCallingBack) {
    auto& gone = d.root().add<Shape>("gone");
    gone.rect(0, 0, 10, 10, Colour{});
    bool ended = false;
    Handle h = d.tweens().to(gone, Prop::Rotation, 90, 500, [&] { ended = true; });
    d.advance(100);
    d.root().removeChild(gone);  // dropped: destroyed
    d.advance(1000);
    EXPECT_FALSE(ended);
    EXPECT_EQ(d.tweens().running(), 0u);
}

TEST_F(TweensTest, CancelledTweenStaysWhereItIsAndNeverCallsBack) {
    bool ended = false;
    Handle h = d.tweens().to(box, Prop::Y, 100, 1000, [&] { ended = true; });
    d.advance(250);
    float at = box.y;
    h.cancel();
    d.advance(2000);
    EXPECT_FLOAT_EQ(box.y, at);
    EXPECT_FALSE(ended);
}

TEST_F(TweensTest, StopAllStopsEveryTweenWhereItStandsWithoutEndCallbacks) {
    auto& other = d.root().add<Shape>("other");
    other.rect(0, 0, 10, 10, Colour{});
    int ended = 0;
    Handle a = d.tweens().to(box, Prop::X, 100, 1000, [&] { ++ended; });
    Handle b = d.tweens().to(other, Prop::ScaleY, 3, 1000, [&] { ++ended; });
    d.advance(500);
    d.tweens().stopAll();
    d.advance(1000);
    EXPECT_FLOAT_EQ(box.x, 50);
    EXPECT_FLOAT_EQ(other.scaleY, 2);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
    EXPECT_EQ(d.tweens().running(), 0u);
    // The service still works afterwards.
    Handle c = d.tweens().to(box, Prop::X, 0, 100, [&] { ++ended; });
    d.advance(100);
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace lx
