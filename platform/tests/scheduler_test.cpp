#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lx {
namespace {

struct Fired {
    std::string name;
    std::int64_t at;
    friend bool operator==(const Fired&, const Fired&) = default;
};
std::ostream& operator<<(std::ostream& os, const Fired& f) {
    return os << f.name << "@" << f.at;
}

class SchedulerTest : public ::testing::Test {
protected:
    Scheduler s;
    std::vector<Fired> fired;
    auto record(std::string name) {
        return [this, name] { fired.push_back({name, s.now()}); };
    }
};

TEST_F(SchedulerTest, BigStepFiresRepeatingTimersAsOftenAsDueInTimeOrder) {
    Handle a = s.every(300, record("a"));
    Handle b = s.every(500, record("b"));
    Handle once = s.after(700, record("once"));
    s.advanceTo(1500);
    std::vector<Fired> want{{"a", 300},  {"b", 500},  {"a", 600},  {"once", 700}, {"a", 900},
                            {"b", 1000}, {"a", 1200}, {"a", 1500}, {"b", 1500}};
    EXPECT_EQ(fired, want);
    EXPECT_EQ(s.now(), 1500);
    EXPECT_FALSE(once.active());
    EXPECT_TRUE(a.active());
}

TEST_F(SchedulerTest, TimersDueTogetherFireInOrderOfCreation) {
    Handle late = s.every(1000, record("first"));
    Handle early = s.every(250, record("second"));
    Handle third = s.after(1000, record("third"));
    s.advanceTo(1000);
    ASSERT_EQ(fired.size(), 6u);
    std::vector<Fired> at1000(fired.end() - 3, fired.end());
    EXPECT_EQ(at1000, (std::vector<Fired>{{"first", 1000}, {"second", 1000}, {"third", 1000}}));
}

TEST_F(SchedulerTest, NothingFiresBeforeItsTimeAndAfterZeroWaitsForTheNextStep) {
    bool ran = false;
    Handle h = s.after(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    Handle t = s.after(10, record("t"));
    s.advanceTo(9);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(fired.empty());
    s.advanceTo(10);
    EXPECT_EQ(fired, (std::vector<Fired>{{"t", 10}}));
}

TEST_F(SchedulerTest, CancellingFromInsideACallback) {
    Handle b;
    Handle self;
    int selfRuns = 0;
    Handle a = s.after(100, [&] {
        fired.push_back({"a", s.now()});
        b.cancel();  // due at the same time, not yet run
    });
    b = s.after(100, record("b"));
    self = s.every(100, [&] {
        ++selfRuns;
        self.cancel();  // a repeating timer stopping itself in a long step
    });
    s.advanceTo(1000);
    EXPECT_EQ(fired, (std::vector<Fired>{{"a", 100}}));
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(s.pendingTimers(), 0u);
}

TEST_F(SchedulerTest, DestroyingTheHandleInsideItsOwnCallbackIsSafe) {
    auto h = std::make_unique<Handle>();
    int runs = 0;
    *h = s.every(10, [&] {
        ++runs;
        h.reset();  // the callback's owner goes away while it runs
    });
    s.advanceTo(100);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, OneShotTimersMadeInsideCallbacksFireInTheSameStepWhenDue) {
    std::vector<Handle> made;
    Handle a = s.after(100, [&] {
        fired.push_back({"a", s.now()});
        made.push_back(s.after(50, [&] {
            fired.push_back({"b", s.now()});
            made.push_back(s.after(0, record("c")));
        }));
        made.push_back(s.after(5000, record("late")));
    });
    s.advanceTo(1000);
    EXPECT_EQ(fired, (std::vector<Fired>{{"a", 100}, {"b", 150}, {"c", 150}}));
    EXPECT_EQ(s.nextDue(), 5100);
}

TEST_F(SchedulerTest, FrameCallbacksRunOncePerFrameAndCanStopEachOther) {
    int a = 0, b = 0, added = 0;
    Handle hb, hadded;
    Handle ha = s.eachFrame([&] {
        ++a;
        if (a == 2) hb.cancel();  // b comes later in this frame: it must not run
        if (a == 1) hadded = s.eachFrame([&] { ++added; });
    });
    hb = s.eachFrame([&] { ++b; });
    s.runFrame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(added, 0);  // made during a frame: runs from the next one
    s.runFrame();
    s.runFrame();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(s.now(), 0);  // frames do not move the clock
    ha.cancel();
    hadded.cancel();
    EXPECT_FALSE(s.hasFrameCallbacks());
}

TEST_F(SchedulerTest, ScopeCancelsEverythingItHolds) {
    int frames = 0;
    {
        Scope scope;
        scope.keep(s.every(10, record("tick")));
        scope.keep(s.after(10, record("once")));
        scope.keep(s.eachFrame([&] { ++frames; }));
        EXPECT_EQ(scope.activeCount(), 3u);
    }
    s.advanceTo(100);
    s.runFrame();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(s.pendingTimers(), 0u);
}

TEST_F(SchedulerTest, AssigningANewTimerToAHandleCancelsTheOldOne) {
    Handle h = s.every(100, record("old"));
    s.advanceTo(100);
    h = s.every(100, record("new"));  // restarting a countdown
    s.advanceTo(300);
    EXPECT_EQ(fired, (std::vector<Fired>{{"old", 100}, {"new", 200}, {"new", 300}}));
    Handle moved = std::move(h);
    EXPECT_FALSE(h.active());
    EXPECT_TRUE(moved.active());
    s.advanceTo(400);
    EXPECT_EQ(fired.size(), 4u);
}

}  // namespace
}  // namespace lx
