// Presses that must not act: those while a transition brings controls in, and the rest of a
// double tap whose first tap changed what lies under the finger.

#include <gtest/gtest.h>

#include <functional>

#include "platform/testing/driver.h"
#include "platform/transition.h"

namespace lx {
namespace {

// A full-stage background and, over its top-left corner, a button; both log what they get.
class PressHoldTest : public ::testing::Test {
public:
    testing::Driver d;
    std::vector<std::string> log;
    Scope later;  // timers a case starts, for as long as the test runs
    Shape& bg = d.root().add<Shape>("bg");
    Shape& btn = d.root().add<Shape>("btn");
    const Point onButton{50, 30};

    void SetUp() override {
        bg.rect(0, 0, Stage::width, Stage::height, Colour{});
        btn.rect(0, 0, 100, 60, Colour{});
        watch(bg, "bg");
        watch(btn, "btn");
    }
    void watch(Node& n, std::string name) {
        n.onPress = [this, name] { log.push_back(name + " press"); };
        n.onRelease = [this, name] { log.push_back(name + " release"); };
    }
    void tapAt(Point p) {
        d.stage().press(p);
        d.stage().release(p);
    }
    // A second button built where the first one was.
    Shape& buildOver(std::string name) {
        auto& n = d.root().add<Shape>(std::move(name));
        n.rect(0, 0, 100, 60, Colour{});
        watch(n, n.name());
        return n;
    }
};

TEST_F(PressHoldTest, ATransitionHoldsEveryPressUntilItsEndAndLetsGoThePressDown) {
    auto& panel = d.root().add<Shape>("panel");
    panel.rect(0, 0, Stage::width, Stage::height, Colour{});
    panel.x = -Stage::width;
    watch(panel, "panel");
    d.stage().press(onButton);  // down on the button as the panel starts to come in
    Handle slide = transition(d.services(), panel, Prop::X, -400, 0, 150);
    d.stage().release(onButton);
    EXPECT_EQ(log, std::vector<std::string>{"btn press"}) << "the press down ends without its release";

    d.advance(100);
    EXPECT_EQ(d.pressable("panel"), "presses are held while a transition runs");
    tapAt({300, 300});  // the part of the stage the panel has not reached yet is held too
    EXPECT_EQ(log.size(), 1u);
    d.advance(49);
    EXPECT_TRUE(d.stage().held());
    d.advance(1);  // the step that sets the panel home ends the hold
    EXPECT_FLOAT_EQ(panel.x, 0);
    EXPECT_FALSE(d.stage().held());
    EXPECT_FALSE(slide.active());
    d.tap("panel");
    EXPECT_EQ(log, (std::vector<std::string>{"btn press", "panel press", "panel release"}));
}

TEST_F(PressHoldTest, AHoldEndsWhenItsTransitionIsStoppedOrItsNodeIsGone) {
    auto& panel = d.root().add<Node>("panel");
    Handle stopped = transition(d.services(), panel, Prop::X, -400, 0, 150);
    d.advance(50);
    stopped.cancel();
    EXPECT_FALSE(d.stage().held());
    EXPECT_FLOAT_EQ(panel.x, -400 + 400 * 50.f / 150) << "stopped where it stood";

    Handle orphan = transition(d.services(), panel, Prop::Y, 667, 0, 200);
    d.root().removeChild(panel);
    d.advance(199);
    EXPECT_TRUE(d.stage().held());
    d.advance(1);
    EXPECT_FALSE(d.stage().held()) << "a node gone does not leave the stage held";
}

TEST_F(PressHoldTest, ASettlingScreenTakesNoPressUntilItHasSettledButKeysGoOn) {
    std::vector<char> typed;
    Handle keys = d.stage().listenKeys([&](const KeyPress& k) { typed.push_back(k.letter); });
    d.stage().press(onButton);  // down on the button as the screen opens under it
    Handle settling = d.stage().settle();
    d.stage().release(onButton);
    EXPECT_EQ(log, std::vector<std::string>{"btn press"}) << "the press down ends without its release";

    d.advance(Stage::settleMs - 100);
    tapAt({300, 300});  // anywhere on the stage
    tapAt(onButton);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(d.stage().keyPress({KeyPress::Kind::Letter, 'a'}));
    EXPECT_EQ(typed, std::vector<char>{'a'});
    d.advance(99);
    EXPECT_TRUE(d.stage().settling());
    d.advance(1);
    EXPECT_FALSE(d.stage().settling());
    tapAt({300, 300 + Stage::burstReach + 1});  // away from the taps refused
    EXPECT_EQ(log, (std::vector<std::string>{"btn press", "bg press", "bg release"}));

    // Ended sooner by its handle; settles that overlap end with the last.
    log.clear();
    Handle first = d.stage().settle();
    d.advance(100);
    Handle second = d.stage().settle();
    first.cancel();
    EXPECT_EQ(d.stage().settledAt(), d.now() + Stage::settleMs);
    second.cancel();
    EXPECT_FALSE(d.stage().settling());
    d.advance(Stage::burstMs + 1);
    tapAt(onButton);
    EXPECT_EQ(log, (std::vector<std::string>{"btn press", "btn release"}));
}

// What the first tap does, and when and where the second comes: does the second act?
struct BurstCase {
    const char* what;
    std::function<void(PressHoldTest&)> firstDoes;  // set up on the button before the taps
    int gapMs;
    Point second;
    const char* secondGoesTo;  // "" for nothing
};

class PressBurstTest : public PressHoldTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(PressBurstTest, TheSecondTapOfADoubleTapActsOnlyWhereTheFirstChangedNothing) {
    const BurstCase& c = GetParam();
    c.firstDoes(*this);
    tapAt(onButton);
    log.clear();
    d.advance(c.gapMs);
    tapAt(c.second);
    std::string to = c.secondGoesTo;
    if (to.empty())
        EXPECT_EQ(log, std::vector<std::string>{});
    else
        EXPECT_EQ(log, (std::vector<std::string>{to + " press", to + " release"}));
}

void hidesItself(PressHoldTest& t) {
    t.btn.onPress = [&t] { t.btn.visible = false; };
}
void opensAScreenOverIt(PressHoldTest& t) {
    t.btn.onPress = [&t] { t.buildOver("next"); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PressBurstTest,
    ::testing::Values(
        BurstCase{"aControlThatStays", [](PressHoldTest&) {}, 120, {55, 35}, "btn"},
        BurstCase{"aControlThatHidesItself", hidesItself, 120, {55, 35}, ""},
        BurstCase{"aScreenBuiltOverTheControl", opensAScreenOverIt, 120, {55, 35}, ""},
        BurstCase{"aScreenChangedOnRelease",
                  [](PressHoldTest& t) { t.btn.onRelease = [&t] { t.d.root().removeChild(t.btn); }; },
                  120,
                  {55, 35},
                  ""},
        BurstCase{"theNextScreenComingAMomentLater",
                  [](PressHoldTest& t) {
                      t.bg.visible = false;
                      t.btn.onPress = [&t] {
                          t.d.root().removeChild(t.btn);
                          t.later.keep(t.d.scheduler().after(60, [&t] { t.buildOver("late"); }));
                      };
                  },
                  120,
                  {55, 35},
                  ""},
        BurstCase{"aPauseLongerThanADoubleTap", hidesItself, Stage::burstMs + 1, {55, 35}, "bg"},
        BurstCase{"aTapElsewhere", hidesItself, 120, {50, 30 + Stage::burstReach + 1}, "bg"},
        BurstCase{"aChangeMadeByTheProgramNotTheTap",
                  [](PressHoldTest& t) {
                      t.btn.onPress = [&t] {
                          t.btn.onPress = nullptr;
                          t.btn.onRelease = nullptr;
                      };
                      t.later.keep(t.d.scheduler().after(60, [&t] { t.buildOver("timed"); }));
                  },
                  120,
                  {55, 35},
                  "timed"}),
    [](const ::testing::TestParamInfo<BurstCase>& i) { return std::string(i.param.what); });

TEST_F(PressHoldTest, ABurstGoesOnWhileTapsKeepComingAndAnAimedPressStartsAfresh) {
    opensAScreenOverIt(*this);
    tapAt(onButton);
    for (int k = 0; k < 4; ++k) {  // a burst of taps, each within the double tap of the last
        d.advance(200);
        tapAt(onButton);
    }
    EXPECT_EQ(log, std::vector<std::string>{}) << "the whole burst was aimed at the button";
    d.advance(Stage::burstMs + 1);
    tapAt(onButton);
    EXPECT_EQ(log, (std::vector<std::string>{"next press", "next release"}));

    // The driver's presses by name are aimed after a look at the screen; its tapAgain is not.
    log.clear();
    d.node("next")->onPress = [this] { buildOver("third"); };
    d.tap("next");
    d.tapAgain();
    EXPECT_EQ(log, std::vector<std::string>{});
    d.tap("third");
    EXPECT_EQ(log, (std::vector<std::string>{"third press", "third release"}));
}

}  // namespace
}  // namespace lx
