// The panel as the shell opens it: from the main menu and from a loaded topic, with the
// shell's and the topic's stores and points button.

#include "leaderboard/leaderboard_panel.h"
#include "platform/testing/driver.h"
#include "shell/shell.h"
#include "topic_frame/topic_module.h"

#include <gtest/gtest.h>

namespace lx::testing {
namespace {

// A topic reduced to what the shell uses of it: its store, its points button and a
// count of its checkTotal runs.
class FakeTopic : public TopicModule {
public:
    explicit FakeTopic(Stores& stores) : TopicModule("articles"), store_(stores.open("articles")) {
        add<Shape>("bg").rect(0, 0, Stage::width, Stage::height, Colour::rgb(0x203040));
        points_ = &add<Node>("btnPoints");
    }
    void checkTotal() override { ++checks; }
    Store& sopic() override { return store_; }
    Node* btnPoints() override { return points_; }
    void disablePoints() override { points_->alpha = 0.5f; }
    void attachHost(Host&) override {}
    int checks = 0;

private:
    Store& store_;
    Node* points_;
};

class ShellPanel : public ::testing::Test {
protected:
    void SetUp() override {
        d.modules().add("articles", [this] {
            auto t = std::make_unique<FakeTopic>(d.stores());
            topic = t.get();
            return t;
        });
        shell = &d.root().add<Shell>(d.services());
        shell->setPanelFactory(
            leaderboardPanelFactory(d.services(), {"http://lb.test/", "https://store.test/"}));
        shell->start();
        d.advance(Shell::introMs);
        shell->profile().store().set("consent", std::int64_t{1});
        shell->profile().store().set("nick", std::string("ZOE"));
        shell->nick = "ZOE";
    }
    void openTopic() {
        shell->chooseGame(1);
        d.advance(300);
        ASSERT_NE(topic, nullptr);
    }
    static std::string S(const std::string& c) { return "leaderboardMain/submit/" + c; }
    static std::string R(const std::string& c) { return "leaderboardMain/results/" + c; }

    Driver d;
    Shell* shell = nullptr;
    FakeTopic* topic = nullptr;
};

TEST_F(ShellPanel, ATotalFromTheMenuIsStoredAsTheShellsBestEvenWhenTheSendFails) {
    shell->submit(1285, 304, 100);
    d.tap(S("btnSubmit"));
    ASSERT_EQ(d.http().count(), 1u);
    EXPECT_EQ(d.http().request(0).form.encode(), "nickname=ZOE&score=1285&gameid=304&gameMode=100");
    d.http().answer(0, ScriptedHttp::failure());
    d.step();
    EXPECT_EQ(shell->profile().best(), 1285);
    EXPECT_EQ(d.storeJson("leximbaSssss")["best"], 1285) << "flushed";
    EXPECT_EQ(d.text(S("tf_info")), "CONNECTION FAILED");
    d.tap(S("btnClose2"));
    EXPECT_EQ(shell->leader(), nullptr);
}

TEST_F(ShellPanel, ARoundsScoreFromATopicDimsItsPointsButtonAndClosingRechecksTheTopic) {
    openTopic();
    shell->submit(40, 293, 3);
    // The shell shows the panel at its scale; presses still reach it under the cover.
    d.tap(S("btnSubmit"));
    ASSERT_EQ(d.http().count(), 1u);
    EXPECT_EQ(d.http().request(0).form.encode(), "nickname=ZOE&score=40&gameid=293&gameMode=3");
    EXPECT_FLOAT_EQ(topic->btnPoints()->alpha, 0.5f) << "dimmed before any answer";
    d.http().answer(0, ScriptedHttp::ok(""));
    d.step();
    ASSERT_EQ(d.http().count(), 2u);
    EXPECT_EQ(d.http().request(1).url, "http://lb.test/loadAir.php?gameid=293&mod=3");
    d.tap(R("btnClose"));
    EXPECT_EQ(shell->leader(), nullptr);
    EXPECT_EQ(topic->checks, 1);
}

TEST_F(ShellPanel, ATopicTotalBecomesTheTopicsBest) {
    openTopic();
    shell->submit(640, 293, 100);
    d.tap(S("btnSubmit"));
    EXPECT_EQ(topic->sopic().number("best"), 640);
    EXPECT_EQ(shell->profile().best(), 0);
    EXPECT_FLOAT_EQ(topic->btnPoints()->alpha, 1.f);
}

TEST_F(ShellPanel, TheNickTypedIsTheShellsAndSurvivesInItsProfile) {
    shell->submit(10, 304, 100);
    d.tap(S("btnBack"));
    d.tap(S("btnBack"));
    d.tap(S("btnBack"));
    d.type("Kim7");
    d.tap(S("btnSubmit"));
    EXPECT_EQ(shell->nick, "Kim7");
    EXPECT_EQ(d.storeJson("leximbaSssss")["nick"], "Kim7");
    EXPECT_EQ(d.http().request(0).form.get("nickname"), "Kim7");
}

TEST_F(ShellPanel, BackClosesThePanelAndItsListAnswerComesToNothing) {
    openTopic();
    shell->showRes(293, 1);
    d.advance(200);  // slid up
    ASSERT_EQ(d.http().count(), 1u);
    d.key(Key::Back);
    d.step();
    EXPECT_EQ(shell->leader(), nullptr);
    EXPECT_EQ(shell->hraju, 1) << "the topic stays";
    EXPECT_EQ(topic->checks, 1);
    d.http().answer(0, ScriptedHttp::ok("cant=1&nick0=a&score0=1"));
    d.advance(100);
    EXPECT_EQ(d.node("leaderboardMain"), nullptr);
    EXPECT_EQ(topic->checks, 1);
}

}  // namespace
}  // namespace lx::testing
