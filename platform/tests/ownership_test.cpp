// Everything a screen starts belongs to its scope: once the screen is left, nothing that
// it started calls back, whatever the clock or the network does later.
#include <gtest/gtest.h>

#include "platform/screens.h"
#include "platform/testing/driver.h"

namespace lx {
namespace {

class OwnershipTest : public ::testing::Test {
protected:
    testing::Driver d;
    Screens screens{d.root()};
    std::vector<std::string> calls;

    void SetUp() override {
        Services& sv = d.services();
        screens.add("busy", [this, &sv](Node& layer, Scope& scope) {
            auto& box = layer.add<Shape>("box");
            box.rect(0, 0, 10, 10, Colour{});
            scope.keep(sv.scheduler.every(1000, [this] { calls.push_back("tick"); }));
            scope.keep(sv.scheduler.after(1500, [this] { calls.push_back("once"); }));
            scope.keep(sv.scheduler.eachFrame([this] { calls.push_back("frame"); }));
            scope.keep(sv.tweens.to(box, Prop::X, 100, 3000, [this] { calls.push_back("tween"); }));
            scope.keep(sv.http.get("http://board/loadAir.php",
                                   [this](const HttpResult&) { calls.push_back("http"); }));
            scope.keep(sv.sound.play("endSound", 1, 3));
        });
        screens.add("quiet", [](Node& layer, Scope&) { layer.add<Node>("empty"); });
    }
};

TEST_F(OwnershipTest, WorkOfAScreenThatWasLeftNeverCallsBack) {
    screens.go("busy");
    d.advance(1);
    ASSERT_EQ(calls, std::vector<std::string>{});  // no frame yet at 1 ms
    d.advance(20);
    ASSERT_FALSE(calls.empty());  // the screen's work was running
    calls.clear();
    ASSERT_TRUE(d.sound().sounding(0));

    screens.go("quiet");
    d.http().answerAll(testing::ScriptedHttp::ok("a=1"));
    d.advance(10000);

    EXPECT_EQ(calls, std::vector<std::string>{});
    EXPECT_FALSE(d.sound().sounding(0));
    EXPECT_TRUE(d.http().request(0).cancelled());
    EXPECT_EQ(d.http().request(0).state, testing::ScriptedHttp::State::Dropped);
    EXPECT_EQ(d.scheduler().pendingTimers(), 0u);
    EXPECT_FALSE(d.scheduler().hasFrameCallbacks());
    EXPECT_EQ(d.tweens().running(), 0u);
}

TEST_F(OwnershipTest, AnAnswerGivenAfterTheScreenWasLeftIsDropped) {
    screens.go("busy");
    screens.go("quiet");
    EXPECT_FALSE(d.http().answer(0, testing::ScriptedHttp::ok("a=1")));
    d.advance(100);
    EXPECT_EQ(calls, std::vector<std::string>{});
    EXPECT_EQ(d.http().request(0).state, testing::ScriptedHttp::State::Dropped);
}

TEST_F(OwnershipTest, ClosingTheScreensOnUnloadCancelsTheirWork) {
    {
        Screens module{d.root()};
        module.add("busy", [this](Node& layer, Scope& scope) {
            scope.keep(d.scheduler().every(100, [this] { calls.push_back("tick"); }));
            layer.add<Node>("x");
        });
        module.go("busy");
    }  // the module (and its screens) are destroyed
    d.advance(1000);
    EXPECT_EQ(calls, std::vector<std::string>{});
}

TEST_F(OwnershipTest, AFinishedSoundEndsItsHandleSoAScopeKeepsNoDeadPlays) {
    d.sound().setDuration("clickSound", 100);
    Handle first = d.sound().play("clickSound");
    EXPECT_TRUE(first.active());
    Scope scope;
    for (int i = 0; i < 40; ++i) {
        d.advance(150);
        scope.keep(d.sound().play("clickSound"));
    }
    EXPECT_FALSE(first.active()) << "a played-out sound has ended its handle";
    EXPECT_EQ(scope.activeCount(), 1u) << "only the last play still sounds";
    EXPECT_LT(scope.size(), 40u) << "ended plays are swept away";
}

TEST_F(OwnershipTest, DeferredWorkRunsOnceTheRunningHandlerHasReturned) {
    auto& button = d.root().add<Shape>("btn");
    button.rect(0, 0, 50, 50, Colour{});
    auto owned = std::make_unique<Node>("victim");
    bool destroyedInside = true;
    std::unique_ptr<Node> held;
    button.onPress = [&] {
        held = std::move(owned);
        d.scheduler().defer([&] { held.reset(); });
        destroyedInside = held == nullptr;
    };
    d.tap("btn");
    EXPECT_FALSE(destroyedInside);
    EXPECT_EQ(held, nullptr) << "gone once the press is over";

    // From a timer's callback too, before the next timer runs.
    std::vector<std::string> order;
    Scope timers;
    timers.keep(d.scheduler().after(10, [&] {
        d.scheduler().defer([&] { order.push_back("deferred"); });
        order.push_back("timer");
    }));
    timers.keep(d.scheduler().after(10, [&] { order.push_back("next timer"); }));
    d.advance(10);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "deferred", "next timer"}));
}

}  // namespace
}  // namespace lx
