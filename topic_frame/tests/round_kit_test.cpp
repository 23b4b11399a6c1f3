// The rules that several rounds share: the countdown, lives and points.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/points.h"
#include "platform/testing/driver.h"
#include "topic_frame/round_kit/countdown.h"
#include "topic_frame/round_kit/keyboard.h"
#include "topic_frame/round_kit/lives.h"

namespace lx {
namespace {

TEST(Points, ARoundsPointsNeverFallBelowZeroNorPassTheCeiling) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t points, change, expected;
    } cases[] = {
        {10, -3, 7},
        {2, -3, 0},
        {0, -5, 0},
        {0, 15, 15},
        {maxPoints - 1, 15, maxPoints},
        {most, 1, maxPoints},
        {5, std::numeric_limits<std::int64_t>::min(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changePoints(c.points, c.change), c.expected) << c.points << " " << c.change;
}

TEST(CountdownTest, TicksOnceASecondHoldsWhileAskedAndStopsForGood) {
    testing::Driver d;
    std::vector<int> heard;
    {
        Countdown c(d.scheduler());
        c.start(3, [&](int left) { heard.push_back(left); });
        d.advance(2000);
        c.hold(true);
        d.advance(3000);
        EXPECT_EQ(c.left(), 1) << "held: the seconds stand still";
        c.hold(false);
        d.advance(2000);
        EXPECT_EQ(heard, (std::vector<int>{2, 1, 0, 0}));
        c.stop();
        d.advance(3000);
        EXPECT_EQ(heard.size(), 4u);
        c.start(5, [&](int left) { heard.push_back(left); });
    }  // destroyed while running
    d.advance(3000);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(d.scheduler().pendingTimers(), 0u);
}

TEST(LivesTest, AWrongAnswerTakesOneAndTheCounterAndIconsShowWhatIsLeft) {
    testing::Driver d;
    auto& counter = d.root().add<TextField>(d.metrics(), "tf_lives");
    std::vector<NodeRef> icons;
    for (int k = 1; k <= 3; ++k) icons.emplace_back(&d.root().add<Node>("l" + std::to_string(k)));
    Lives lives;
    lives.reset(3, &counter, icons);
    EXPECT_EQ(counter.text(), "3");
    EXPECT_FALSE(lives.lose());
    EXPECT_FALSE(lives.lose());
    EXPECT_EQ(counter.text(), "1");
    EXPECT_TRUE(icons[0].get()->visible);
    EXPECT_FALSE(icons[1].get()->visible);
    EXPECT_TRUE(lives.lose()) << "the last life";
    EXPECT_TRUE(lives.lose()) << "and none below it";
    EXPECT_EQ(lives.left(), 0);
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

TEST(KeyboardTest, BothNumberingsLayTheSameRowsAndAPhysicalKeyTypesItsLetter) {
    for (const KeyChars* chars : {&nameKeyChars, &roundKeyChars}) {
        testing::Driver d;
        std::string typed;
        int erased = 0;
        KeyboardLayout layout;
        layout.top = 300;
        Keyboard kb = addKeyboard(
            d.root(), d.metrics(), *chars, layout, [&](const std::string& c) { typed += c; },
            [&] { ++erased; });
        // The bottom row reads Z X C V B N M from left to right, whatever the numbering.
        std::string bottom;
        std::vector<Node*> row;
        for (int k = 2; k <= 27; ++k)
            if (kb.keys[static_cast<std::size_t>(k)]->y > 400)
                row.push_back(kb.keys[static_cast<std::size_t>(k)]);
        std::sort(row.begin(), row.end(), [](Node* a, Node* b) { return a->x < b->x; });
        for (Node* key : row) bottom += dynamic_cast<TextField*>(key->find("key"))->text();
        EXPECT_EQ(bottom, "ZXCVBNM");
        d.tap("btn2");
        d.tap("btn1");  // the empty key types nothing
        EXPECT_TRUE(kb.type("zq7?"));
        d.tap("btnBack");
        EXPECT_EQ(typed, "QZQ");
        EXPECT_EQ(erased, 1);
    }
    EXPECT_EQ(nameKeyChars[21], "M");
    EXPECT_EQ(roundKeyChars[21], "Z");
}

}  // namespace
}  // namespace lx
