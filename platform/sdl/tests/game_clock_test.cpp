// The game's clock leaves out the time the game could not run: the background, and a
// stopped or stalled process. Real time is given in milliseconds from an arbitrary start.

#include "platform/sdl/game_clock.h"

#include <gtest/gtest.h>

namespace lx::sdl {
namespace {

TEST(GameClock, TheBackgroundIsNotCounted) {
    GameClock c(5000);
    EXPECT_EQ(c.now(5000), 0);
    EXPECT_EQ(c.now(5400), 400);
    c.pause(5400);
    EXPECT_EQ(c.now(9000), 400) << "it stands in the background";
    c.pause(9000);  // a second notice changes nothing
    c.resume(35400);
    EXPECT_EQ(c.now(35400), 400);
    EXPECT_EQ(c.now(35500), 500);
    c.mark(35600, 1000);  // the first mark after coming back is no stall
    EXPECT_EQ(c.now(35600), 600);
}

struct Mark {
    std::int64_t real, asked;  // the loop's mark at `real`, after a wait of at most `asked`
};

struct StallCase {
    const char* name;
    std::vector<Mark> marks;
    std::int64_t realEnd, expected;
};

class Stalls : public ::testing::TestWithParam<StallCase> {};

TEST_P(Stalls, ATurnMoreThanASecondLateIsNotCounted) {
    const StallCase& s = GetParam();
    GameClock c(0);
    for (const Mark& m : s.marks) c.mark(m.real, m.asked);
    EXPECT_EQ(c.now(s.realEnd), s.expected);
}

INSTANTIATE_TEST_SUITE_P(Loop, Stalls,
                         ::testing::Values(
                             // Waits that end on time, or early for an event, are all counted.
                             StallCase{"OnTime", {{0, 0}, {16, 16}, {1016, 1000}, {1500, 1000}}, 1500, 1500},
                             // Stopped for 30 s while it slept: the countdown resumes where it stood.
                             StallCase{"StoppedWhileWaiting", {{0, 0}, {16, 16}, {30'016, 16}}, 30'016, 32},
                             // Stopped in the middle of a turn's work: the same.
                             StallCase{
                                 "StoppedWhileWorking", {{0, 0}, {30'000, 0}, {30'016, 16}}, 30'016, 16},
                             // A slow turn of less than a second beyond its wait is the game's own time.
                             StallCase{"SlowButUnderASecond", {{0, 0}, {900, 0}, {1900, 1000}}, 1900, 1900},
                             StallCase{"TwoStalls", {{0, 0}, {5000, 0}, {5100, 100}, {7200, 0}}, 7300, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameClock, NeverGoesBackAndEventsAreStampedWithinIt) {
    GameClock c(0);
    c.mark(0, 0);
    EXPECT_EQ(c.now(1800), 1800) << "read in the middle of a slow turn";
    c.mark(2000, 0);  // that turn was a stall: only the part the game did not see is left out
    EXPECT_EQ(c.now(2000), 1800);
    EXPECT_EQ(c.now(2500), 2300);
    // An event stamped during the stall counts as no later than now.
    EXPECT_EQ(c.at(1000, 2500), 800);
    EXPECT_EQ(c.at(2600, 2500), 2300);
}

}  // namespace
}  // namespace lx::sdl
