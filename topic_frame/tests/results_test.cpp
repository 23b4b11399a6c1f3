// The results screen: the round recorded, the best of the mode, the total and its
// submit button, the points button, playing again.

#include <filesystem>
#include <limits>

#include "platform/points.h"
#include "topic_frame/tests/topic_fixture.h"

namespace lx::testing {
namespace {

using nlohmann::json;

TEST_F(TopicTest, ARoundIsAddedToTheTotalTheOverallScoreAndTheBest) {
    startShell();
    open(1);
    playRound(3, 45);
    EXPECT_EQ(d.screen(), "over");
    EXPECT_EQ(d.text(at("over/tf_score")), "45");
    EXPECT_EQ(d.text(at("over/tf_overall")), "OVERALL: 45");
    json s = store("articles");
    EXPECT_EQ(s["total"], 45);
    EXPECT_EQ(s["g3"], 45);
    EXPECT_EQ(d.storeJson(ProfileStore::storeName)["score"], 45);
    EXPECT_TRUE(d.node(at("over/mcBest"))->visible);
    EXPECT_TRUE(d.node(at("over/btnSubmit"))->visible);
    EXPECT_EQ(d.sound().effects().back(), "endSound");
    EXPECT_EQ(d.sounds().back().volume, 2);
    EXPECT_EQ(topic()->og, 3);
    EXPECT_FALSE(d.node(at("over/mcWords"))->visible);
    d.tap(at("over/btnWords"));
    EXPECT_TRUE(d.node(at("over/mcWords"))->visible);
    EXPECT_NE(d.node(at("over/mcWords/content/reviewed")), nullptr);
}

TEST_F(TopicTest, TheReviewAndProgressPanelsAreModalsOverTheirScreens) {
    using Paths = std::vector<std::string>;
    startShell();
    open(3);  // pronouns: progress on how-to and on the results
    d.tap(at("menu/b1"));
    d.tap(at("howto/btnProgress"));
    EXPECT_EQ(d.pressableControls(at("howto")), Paths{at("howto/mcProgress/btnQuit")});
    d.tap(at("howto/mcProgress/btnQuit"));
    points = 30;
    d.tap(at("howto/btnStart"));
    d.tap(at("game/btnEnd"));

    d.tap(at("over/btnWords"));
    EXPECT_EQ(d.pressableControls(at("over")), Paths{at("over/mcWords/btnExit")});
    EXPECT_NE(
        d.pressable(at("over/btnExit2")).find("covered by \"shell/holder/loader/" + at("over/mcWords/")),
        std::string::npos);
    // Nor does the menu button show half beneath the card.
    Rect card = d.node(at("over/mcWords/card"))->worldBounds(),
         menu = d.node(at("over/btnExit2"))->worldBounds();
    EXPECT_TRUE(card.contains({menu.x, menu.y}) && card.contains({menu.x + menu.w - 1, menu.y + menu.h - 1}));
    d.tap(at("over/mcWords/btnExit"));
    d.tap(at("over/btnProgress"));
    EXPECT_EQ(d.pressableControls(at("over")), Paths{at("over/mcProgress/btnQuit")});
    d.tap(at("over/mcProgress/btnQuit"));
    EXPECT_EQ(d.pressable(at("over/btnExit2")), "");
}

struct BestCase {
    const char* topic;
    int tile;
    std::int64_t stored, played;
    bool replaced;
};

class BestOfTheMode : public TopicTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestOfTheMode, OnlyAStrictlyHigherRoundReplacesIt) {
    const BestCase& c = GetParam();
    writeStore(std::string(topicByModule(c.topic)->storeName),
               json{{"g1", c.stored}, {"g2", 0}, {"g3", 0}, {"g4", 0}, {"g5", 0}, {"g6", 0}, {"total", 100},
                    {"nick", "GUEST"}, {"best", 100}, {"consent", 0}}
                   .dump());
    startShell();
    Topic& t = open(c.tile);
    playRound(1, c.played);
    EXPECT_EQ(t.sopic().number("g1"), c.replaced ? c.played : c.stored);
    EXPECT_EQ(d.node(at("over/mcBest"))->visible, c.replaced);
    // A best that is shown is on the disk, whichever order the topic stores it in.
    EXPECT_EQ(store(std::string(t.info().storeName))["g1"], c.replaced ? c.played : c.stored);
    EXPECT_EQ(store(std::string(t.info().storeName))["total"], 100 + c.played);
}

INSTANTIATE_TEST_SUITE_P(Topic, BestOfTheMode,
                         ::testing::Values(BestCase{"articles", 1, 30, 30, false}, BestCase{"articles", 1, 30, 31, true},
                                           BestCase{"pronouns", 3, 30, 30, false},
                                           BestCase{"pronouns", 3, 30, 31, true}));

TEST_F(TopicTest, ARoundReachesTheTopicAndTheOverallScoreInOneCommit) {
    startShell();
    open(3);  // pronouns: total, history and best, and the overall score
    d.tap(at("menu/b1"));
    d.tap(at("howto/btnStart"));
    int before = d.storeFaults().writesDone();
    points = 35;
    d.tap(at("game/btnEnd"));
    EXPECT_EQ(d.storeFaults().writesDone(), before + 1);
    EXPECT_EQ(store("pronouns")["total"], 35);
    EXPECT_EQ(store("pronouns")["g1"], 35);
    EXPECT_EQ(store("pronouns")["progress1"], json::array({0, 35}));
    EXPECT_EQ(d.storeJson(ProfileStore::storeName)["score"], 35);
    EXPECT_FALSE(std::filesystem::exists(d.storeFolder() / "stores.journal"));
}

TEST_F(TopicTest, ARoundOfNothingStillShowsTheResultsAndChangesNoScore) {
    startShell();
    open(1);
    playRound(1, 0);
    EXPECT_EQ(d.screen(), "over");
    EXPECT_EQ(store("articles")["total"], 0);
    EXPECT_EQ(d.storeJson(ProfileStore::storeName)["score"], 0);
    EXPECT_FALSE(d.node(at("over/btnSubmit"))->visible);
    EXPECT_FALSE(d.node(at("over/mcBest"))->visible);
}

TEST_F(TopicTest, PracticeGoesBackToTheMenuAndRecordsNothing) {
    startShell();
    open(1);
    playRound(2, 99);
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_EQ(store("articles")["total"], 0);
}

TEST_F(TopicTest, TheTotalButtonFollowsTheLastSentTotal) {
    writeStore("articles",
               R"({"g1":0,"g2":0,"g3":0,"g4":0,"g5":0,"g6":0,"total":60,"nick":"GUEST","best":60,"consent":0})");
    startShell();
    open(1);
    EXPECT_FALSE(d.node(at("menu/btnSubmit"))->visible);
    playRound(1, 5);
    ASSERT_TRUE(d.node(at("over/btnSubmit"))->visible);

    // Sending the total stores it as the topic's best; closing the panel hides the button.
    d.tap(at("over/btnSubmit"));
    EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Submit, 65, 293, 100}));
    shell->saveLastTotal(65);
    shell->closeLeaderboard();
    EXPECT_EQ(store("articles")["best"], 65);
    EXPECT_FALSE(d.node(at("over/btnSubmit"))->visible);
    EXPECT_EQ(shell->profile().best(), 0) << "the shell's own best is untouched";

    // The points button then still sends the round to the board of the mode just played.
    d.tap(at("over/btnPoints"));
    EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Submit, 5, 293, 1}));
    shell->closeLeaderboard();
    // And playing again starts that same mode.
    d.tap(at("over/btnAgain"));
    EXPECT_EQ(d.screen(), "game");
    EXPECT_EQ(topic()->gameMode, 1);
}

TEST_F(TopicTest, APointsButtonDimmedAfterASendIgnoresPressesUntilTheNextResults) {
    startShell();
    open(1);
    playRound(3, 30);
    d.tap(at("over/btnPoints"));
    ASSERT_EQ(panels.size(), 1u);
    shell->disableSubmit();
    shell->closeLeaderboard();
    EXPECT_EQ(d.node(at("over/btnPoints"))->alpha, 0.5f);
    d.tap(at("over/btnPoints"));
    EXPECT_EQ(panels.size(), 1u);

    d.tap(at("over/btnAgain"));
    d.tap(at("game/btnEnd"));
    EXPECT_EQ(d.node(at("over/btnPoints"))->alpha, 1.0f);
    d.tap(at("over/btnPoints"));
    EXPECT_EQ(panels.size(), 2u);
}

TEST_F(TopicTest, RoundsAtTheCeilingSaturateTheTotalTheOverallScoreTheBestAndWhatIsSent) {
    constexpr auto high = std::numeric_limits<std::int64_t>::max();
    json topicStore{{"g1", 0}, {"g2", 0},       {"g3", 0},         {"g4", 0},   {"g5", 0},
                    {"g6", 0}, {"total", high}, {"nick", "GUEST"}, {"best", 0}, {"consent", 0}};
    for (int m = 1; m <= 5; ++m) topicStore["progress" + std::to_string(m)] = json::array({0});
    writeStore("pronouns", topicStore.dump());
    startShell(json{{"nick", "ZOE"}, {"score", maxPoints - 5}, {"best", 0}, {"update2", 1}}.dump().c_str());
    open(3);
    playRound(1, 45);
    EXPECT_EQ(store("pronouns")["total"], maxPoints);
    EXPECT_EQ(d.storeJson(ProfileStore::storeName)["score"], maxPoints);
    EXPECT_EQ(d.text(at("over/tf_overall")), "OVERALL: " + std::to_string(maxPoints));

    // A round worth more than any store can hold counts as the ceiling everywhere.
    d.tap(at("over/btnExit"));
    playRound(3, high);
    json s = store("pronouns");
    EXPECT_EQ(d.text(at("over/tf_score")), std::to_string(maxPoints));
    EXPECT_EQ(s["total"], maxPoints);
    EXPECT_EQ(s["g3"], maxPoints);
    EXPECT_EQ(s["progress3"], json::array({0, maxPoints}));
    EXPECT_EQ(d.storeJson(ProfileStore::storeName)["score"], maxPoints);
    d.tap(at("over/btnPoints"));
    shell->closeLeaderboard();
    d.tap(at("over/btnSubmit"));
    EXPECT_EQ(panels, (std::vector<Panel>{{Shell::PanelScreen::Submit, maxPoints, 299, 3},
                                          {Shell::PanelScreen::Submit, maxPoints, 299, 100}}));
}

TEST_F(TopicTest, ConditionalsStopEverySoundBeforeTheirOwnEndSound) {
    startShell();
    open(9);
    Topic& t = *topic();
    t.playSound("comboSoundG9", 1, 5);
    playRound(1, 10);
    const auto& plays = d.sounds();
    ASSERT_GE(plays.size(), 2u);
    EXPECT_EQ(plays.back().effect, "endSoundG9");
    EXPECT_EQ(d.sound().soundingEffects(), std::vector<std::string>{"endSoundG9"});
}

}  // namespace
}  // namespace lx::testing
