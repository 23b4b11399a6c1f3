// Loading a topic, its start-up and store defaults, its menu and how-to screens, sound.

#include "platform/points.h"
#include "topic_frame/tests/topic_fixture.h"

namespace lx::testing {
namespace {

using nlohmann::json;

TEST_F(TopicTest, AFirstStartWritesTheDefaultsAndShowsAnEmptyTotal) {
    startShell();
    Topic& t = open(1);
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_EQ(&t.hlavni(), static_cast<Host*>(shell));
    json s = store("articles");
    EXPECT_EQ(s, (json{{"mute", 0}, {"submit", 1}, {"g1", 0}, {"g2", 0}, {"g3", 0}, {"g4", 0}, {"g5", 0}, {"g6", 0},
                       {"total", 0}, {"nick", "GUEST"}, {"best", 0}, {"consent", 0}}));
    EXPECT_EQ(d.text(at("menu/tf_overall")), "OVERALL: 0");
    EXPECT_FALSE(d.node(at("menu/btnSubmit"))->visible);
    // The topic covers the main menu.
    EXPECT_NE(d.pressable("shell/menu/g2"), "");

    json pronouns;
    shell->ukonci();
    open(3);
    pronouns = store("pronouns");
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(pronouns["progress" + std::to_string(m)], json::array({0}));
}

TEST_F(TopicTest, AStoreWithResultsGainsMissingFlagsAndKeepsEverythingElse) {
    writeStore("articles", R"({"g1":12,"g2":0,"g3":40,"g4":0,"g5":0,"g6":0,"total":90,"nick":"GUEST","best":0,"consent":0})");
    startShell();
    open(1);
    json s = store("articles");
    EXPECT_EQ(s["total"], 90);
    EXPECT_EQ(s["g3"], 40);
    EXPECT_EQ(shell->services().stores.open("articles").number("mute"), 0);
    EXPECT_EQ(shell->services().stores.open("articles").number("submit"), 1);
    EXPECT_EQ(d.text(at("menu/tf_overall")), "OVERALL: 90");
    EXPECT_TRUE(d.node(at("menu/btnSubmit"))->visible);
}

TEST_F(TopicTest, UnusableKeysTakeTheirDefaultsAndTheRestIsKept) {
    writeStore("pronouns",
               R"({"g1":"high","g2":0,"g3":25,"g4":0,"g5":0,"g6":0,"total":[1],"nick":"GUEST","best":0,)"
               R"("consent":0,"submit":7,"progress1":[0,"x",3],"progress2":[0],"progress3":[0,25],"progress4":[0],"progress5":[0]})");
    startShell();
    Topic& t = open(3);
    Store& s = t.sopic();
    EXPECT_EQ(s.number("g1"), 0);
    EXPECT_EQ(s.number("g3"), 25);
    EXPECT_EQ(s.number("total"), 0);
    EXPECT_EQ(s.number("submit"), 1);
    ASSERT_NE(t.progress(1), nullptr);
    EXPECT_EQ(*t.progress(1), (Store::List{0}));
    EXPECT_EQ(*t.progress(3), (Store::List{0, 25}));
}

TEST_F(TopicTest, BestsTotalsAndHistoriesOutOfBoundsAreKeptAndShownAsTheirNearestBound) {
    writeStore(
        "pronouns",
        R"({"g1":18446744073709551615,"g2":0,"g3":-25,"g4":0,"g5":0,"g6":0,"total":-50,"nick":"GUEST",)"
        R"("best":1e30,"consent":0,"progress1":[0,-5,18446744073709551615,30],"progress2":[0],)"
        R"("progress3":[0,25],"progress4":[0],"progress5":[0]})");
    startShell();
    Topic& t = open(3);
    Store& s = t.sopic();
    EXPECT_EQ(s.number("g1"), maxPoints);
    EXPECT_EQ(s.number("g3"), 0);
    EXPECT_EQ(s.number("total"), 0);
    EXPECT_EQ(s.number("best"), maxPoints);
    EXPECT_EQ(*t.progress(1), (Store::List{0, 0, maxPoints, 30}));
    EXPECT_EQ(*t.progress(3), (Store::List{0, 25}));
    EXPECT_EQ(d.text(at("menu/tf_overall")), "OVERALL: 0");
    EXPECT_FALSE(d.node(at("menu/btnSubmit"))->visible);

    d.tap(at("menu/b1"));
    EXPECT_EQ(d.text(at("howto/tf_b")), "YOUR BEST: " + std::to_string(maxPoints));
    d.tap(at("howto/btnProgress"));
    EXPECT_EQ(d.text(at("howto/mcProgress/tf_best")), std::to_string(maxPoints));
    d.tap(at("howto/mcProgress/btnQuit"));
    d.tap(at("howto/btnExit"));
    d.tap(at("menu/b3"));
    EXPECT_FALSE(d.node(at("howto/tf_b"))->visible) << "a negative best is no best";
}

TEST_F(TopicTest, AStoreWithoutItsFirstBestKeepsItsTotalAndHistories) {
    writeStore("pronouns", R"({"total":90,"best":40,"nick":"ZOE","consent":1,"progress1":[0,40,50]})");
    startShell();
    open(3);
    EXPECT_EQ(d.text(at("menu/tf_overall")), "OVERALL: 90");
    json expected{{"mute", 0}, {"submit", 1}, {"total", 90}, {"best", 40}, {"nick", "ZOE"}, {"consent", 1},
                  {"progress1", {0, 40, 50}}};
    for (int m = 1; m <= 6; ++m) expected["g" + std::to_string(m)] = 0;
    for (int m = 2; m <= 5; ++m) expected["progress" + std::to_string(m)] = json::array({0});
    EXPECT_EQ(store("pronouns"), expected);
}

TEST_F(TopicTest, ModeAndBoardButtonsCarryTheirOwnModes) {
    startShell();
    open(1);
    for (auto [button, mode] : {std::pair{"btnRes1", 1}, {"btnRes3", 3}, {"btnRes100", 100}}) {
        d.tap(at(std::string("menu/") + button));
        ASSERT_FALSE(panels.empty());
        EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Results, 0, 293, mode})) << button;
        shell->closeLeaderboard();
        EXPECT_EQ(shell->gameID, 293) << "the topic's board stays until the topic ends";
    }
    d.tap(at("menu/b3"));
    EXPECT_EQ(d.screen(), "howto");
    EXPECT_EQ(topic()->gameMode, 3);
    EXPECT_EQ(d.node(at("howto/help"))->look(), 3);
    d.tap(at("howto/btnExit"));
    EXPECT_EQ(d.screen(), "menu");
}

TEST_F(TopicTest, TheHintShowsOnceOnTheFirstScoredHowtoAndNeverInPractice) {
    startShell();
    open(1);
    d.tap(at("menu/b2"));
    EXPECT_FALSE(d.node(at("howto/mcHelp"))->visible);
    EXPECT_FALSE(d.node(at("howto/btnSubmit"))->visible);
    EXPECT_FALSE(d.node(at("howto/hh"))->visible);
    EXPECT_FALSE(store("articles").contains("helped"));
    EXPECT_EQ(topic()->relax, 1);

    d.tap(at("howto/btnExit"));
    EXPECT_EQ(topic()->relax, 0);
    d.tap(at("menu/b1"));
    EXPECT_TRUE(d.node(at("howto/mcHelp"))->visible);
    EXPECT_EQ(store("articles")["helped"], 1);
    d.tap(at("howto/btnExit"));
    d.tap(at("menu/b3"));
    EXPECT_FALSE(d.node(at("howto/mcHelp"))->visible);
}

TEST_F(TopicTest, TheTipToggleFlipsItsLookAndKeepsItAcrossRuns) {
    startShell();
    open(1);
    d.tap(at("menu/b1"));
    EXPECT_EQ(d.node(at("howto/btnSubmit"))->look(), 1);
    d.tap(at("howto/btnSubmit"));
    EXPECT_EQ(d.node(at("howto/btnSubmit"))->look(), 2);
    EXPECT_FALSE(d.node(at("howto/mcHelp"))->visible);
    EXPECT_EQ(store("articles")["submit"], 2);
    EXPECT_EQ(topic()->allowS, 1);
    d.tap(at("howto/btnSubmit"));
    EXPECT_EQ(store("articles")["submit"], 1);
    d.tap(at("howto/btnSubmit"));

    // A new run of the app shows the look stored last.
    Driver again(Driver::Options{d.storeFolder()});
    again.modules().add("articles", [&] {
        return std::make_unique<FixtureTopic>(again.services(), *sentenceFrameFor("articles"), &points, &ticks);
    });
    auto& sh = again.root().add<Shell>(again.services());
    sh.start();
    again.advance(Shell::introMs);
    again.tap("menu/g1");
    again.advance(200);
    again.tap("articles/menu/b3");
    EXPECT_EQ(again.node("articles/howto/btnSubmit")->look(), 2);
    EXPECT_EQ(dynamic_cast<Topic*>(sh.module())->allowS, 0);
}

TEST_F(TopicTest, WithTheShellMutedTheTopicIsSilentUntilItsButtonTurnsSoundOn) {
    startShell(R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":1,"update2":1})");
    Topic& t = open(1);
    // The crossed speaker, not a dimmed one: the toggle can still be pressed.
    EXPECT_EQ(d.node(at("menu/btnMute"))->look(), 2);
    EXPECT_EQ(d.node(at("menu/btnMute"))->alpha, 1);
    EXPECT_TRUE(d.node(at("menu/btnMute/iconOff"))->shownInTree());
    EXPECT_EQ(d.sound().globalVolume(), 0);
    EXPECT_EQ(t.audio, 0);
    t.playSound("clickSound");
    EXPECT_TRUE(d.sounds().empty());

    d.tap(at("menu/btnMute"));
    EXPECT_EQ(t.audio, 1);
    EXPECT_EQ(d.node(at("menu/btnMute"))->look(), 1);
    EXPECT_EQ(d.sound().globalVolume(), 1);
    EXPECT_EQ(shell->profile().store().number("mute"), 0);
    EXPECT_EQ(d.storeJson(ProfileStore::storeName)["mute"], 1) << "saved with the next flush";
    t.playSound("clickSound", 2, 1, 30);
    ASSERT_EQ(d.sounds().size(), 1u);
    EXPECT_EQ(d.sounds()[0].effect, "clickSound");
    EXPECT_EQ(d.sounds()[0].volume, 2);
    EXPECT_EQ(d.sounds()[0].furtherPlays, 1);
    EXPECT_EQ(d.sounds()[0].startMs, 30);
}

TEST_F(TopicTest, TheHowtoTipTellsHowTheChosenModeScores) {
    startShell();
    open(1);
    d.tap(at("menu/b1"));
    EXPECT_NE(d.text(at("howto/btnSubmit/info1/tf_tip")).find("THE FASTER YOU ANSWER"), std::string::npos);
    d.tap(at("howto/btnExit"));
    d.tap(at("menu/b3"));
    std::string tip = d.text(at("howto/btnSubmit/info1/tf_tip"));
    EXPECT_EQ(tip.find("FASTER YOU"), std::string::npos)
        << "every sentence of the time limit is worth the same";
    EXPECT_NE(tip.find("15 POINTS"), std::string::npos);
}

TEST_F(TopicTest, ConditionalsMirrorTheMuteFlagInTheirOwnStore) {
    startShell();
    open(9);
    EXPECT_EQ(store("CONDITIONALS")["mute"], 0) << "flushed at start-up";
    d.tap(at("menu/btnMute"));
    EXPECT_EQ(store("CONDITIONALS")["mute"], 1);
    EXPECT_EQ(shell->profile().store().number("mute"), 1);
}

TEST_F(TopicTest, LeavingEndsEverythingTheTopicRunsAndKeepsItsStore) {
    startShell();
    open(1);
    d.tap(at("menu/b1"));
    d.tap(at("howto/btnStart"));
    d.advance(2500);
    EXPECT_EQ(ticks, 2);
    ASSERT_EQ(d.sound().soundingEffects(), std::vector<std::string>{"comboSound"});
    KeyEvent e = d.key(Key::Back);
    EXPECT_TRUE(e.suppressSystem);
    EXPECT_EQ(shell->hraju, 0);
    EXPECT_EQ(shell->gameID, 304);
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_TRUE(d.sound().soundingEffects().empty());
    d.advance(5000);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(store("articles")["total"], 0) << "the unfinished round adds nothing";
    EXPECT_EQ(d.text("menu/tf_overall"), "OVERALL: 0");
}

TEST_F(TopicTest, QuitReturnsToAFreshMainMenu) {
    startShell();
    open(1);
    playRound(3, 40);
    d.tap(at("over/btnExit"));
    d.tap(at("menu/btnQuit"));
    EXPECT_EQ(shell->hraju, 0);
    EXPECT_EQ(shell->module(), nullptr);
    EXPECT_EQ(d.text("menu/tf_overall"), "OVERALL: 40");
    EXPECT_TRUE(d.node("menu/btnSubmit")->visible);
}

TEST_F(TopicTest, ANewChoiceReplacesALoadStillRunningAndEachAddressIsNew) {
    startShell();
    d.advance(500);
    shell->chooseGame(1);
    std::string first = shell->loader()->lastAddress();
    d.scheduler().advanceTo(d.now() + 7);  // time passes without a step of the loop
    shell->chooseGame(3);
    std::string second = shell->loader()->lastAddress();
    d.step();
    ASSERT_NE(topic(), nullptr);
    EXPECT_EQ(topic()->name(), "pronouns");
    EXPECT_EQ(first.rfind("articles?nf=", 0), 0u);
    EXPECT_EQ(second.rfind("pronouns?nf=", 0), 0u);
    EXPECT_LT(std::stoll(first.substr(first.find('=') + 1)), std::stoll(second.substr(second.find('=') + 1)));
}

}  // namespace
}  // namespace lx::testing
