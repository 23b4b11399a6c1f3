// The word-pair frame through the shell: the store at start-up, the menu and its tiles,
// the how-to pages, the loading screen, the results, extra lives earned, the boards, the
// progress panel, the background look and sound.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ui/palette.h"
#include "topics/word_pair/tests/pair_fixture.h"

namespace lx::testing {
namespace {

// A round of true or false with `rights` right answers and then `wrongs` wrong ones, left
// through the exit button; on to the results (or, in practice, the menu).
void playTrueOrFalse(PairTest& p, int rights, int wrongs = 0) {
    // Right answers come first, so the points are made before wrong ones can cost lives or end the
    // round.
    p.start(1);
    p.answers(true, rights);
    p.answers(false, wrongs);
    // The tap is made only while the round still shows: enough wrong answers may have ended it
    // already, and then there is no exit button to find.
    if (p.d.screen() == "game1") p.d.tap(p.at("game1/btnExit"));
}

// The whole store is compared at once, so a key too many fails as surely as a missing one. The
// progress lists begin with a single 0 that stands for no round, which is why the panel for mode 3
// says "0x" and not "1x".
TEST_F(PairTest, ANewStoreGetsEveryKeyWithItsDefault) {
    open("antonyms");
    nlohmann::json expected = {{"best", 0},        {"score", 0},      {"nick", "GUEST"}, {"progress1", {0}},
                               {"progress2", {0}}, {"g1", 0},         {"g2", 0},         {"bcc", 2},
                               {"extraLives", 0},  {"consent", 0},    {"g3", 0},         {"g5", 0},
                               {"progress3", {0}}, {"progress5", {0}}};
    EXPECT_EQ(topicStore(), expected);
    EXPECT_EQ(text("menu/tf_overall"), "OVERALL: 0");
    EXPECT_FALSE(shown("menu/btnSubmit"));
    d.tap(at("menu/p3"));
    EXPECT_TRUE(shown("menu/mcProgress"));
    EXPECT_EQ(text("menu/mcProgress/tf_played"), "0x");
    EXPECT_EQ(t().gameMode, 3);
}

TEST_F(PairTest, ALoadWritesTheStoreOnceAndOnlyWhenTheStartUpChangedIt) {
    open("antonyms");
    nlohmann::json first = topicStore();
    const TopicInfo& info = t().settings().info();
    // The writes of loading the topic again from the main menu.
    auto reload = [&] {
        // The count is taken before the topic is chosen, so a write made anywhere in the start-up
        // shows in the difference.
        int before = d.storeFaults().writesDone();
        shell->chooseGame(info.number);
        d.advance(200);
        EXPECT_EQ(d.screen(), "menu");
        return d.storeFaults().writesDone() - before;
    };
    d.key(Key::Back);
    // The topic has to be gone before the reload, or choosing it would not run its start-up from
    // nothing.
    ASSERT_EQ(topic(), nullptr);
    EXPECT_EQ(reload(), 0) << "the store already holds every key";
    Store& s = d.services().stores.open(std::string(info.storeName));
    // The reload above left the topic open. It is closed again before the store is changed, so
    // that the next start-up is what finds the damage.
    d.key(Key::Back);
    s.erase("g3");
    s.erase("progress5");
    // Text where a number belongs has to fall back to 0, the value the first load wrote. That is
    // what lets the last line compare the whole store with the first one.
    s.set("extraLives", "many");
    EXPECT_EQ(reload(), 1) << "every repair and missing key in one write";
    EXPECT_EQ(topicStore(), first);
}

// The opening store has the keys of modes 1 and 2 but lacks g3, g5, progress3, progress5,
// extraLives and consent. Start-up must fill those in and leave the rest alone. The submit button
// shows because the score of 120 is above the stored best of 10.
TEST_F(PairTest, AStoreMissingLaterKeysKeepsItsDataAndGainsTheRest) {
    open(
        "synonyms", std::nullopt,
        R"({"nick":"GUEST","best":10,"score":120,"g1":60,"g2":40,"progress1":[0,60],"progress2":[0,40],"bcc":1})");
    nlohmann::json s = topicStore();
    EXPECT_EQ(s["score"], 120);
    EXPECT_EQ(s["g1"], 60);
    EXPECT_EQ(s["g2"], 40);
    EXPECT_EQ(s["progress1"], (nlohmann::json{0, 60}));
    EXPECT_EQ(s["progress2"], (nlohmann::json{0, 40}));
    EXPECT_EQ(s["bcc"], 1);
    EXPECT_EQ(s["g3"], 0);
    EXPECT_EQ(s["g5"], 0);
    EXPECT_EQ(s["progress3"], (nlohmann::json{0}));
    EXPECT_EQ(s["progress5"], (nlohmann::json{0}));
    EXPECT_EQ(s["extraLives"], 0);
    EXPECT_EQ(s["consent"], 0);
    EXPECT_EQ(text("menu/tf_overall"), "OVERALL: 120");
    EXPECT_TRUE(shown("menu/btnSubmit")) << "the total is above the one last sent";
}

// One store holds several kinds of damage: nick is missing, bcc is 7, extraLives and consent are
// text and g2 is negative. Each goes back to its own default, while score, g1 and progress1 keep
// their values, so one bad key must never reset the store as a whole.
TEST_F(PairTest, AStoreThatLostItsNicknameKeepsItsPointsAndBadValuesTakeTheirDefaults) {
    const char* before =
        R"({"score":300,"g1":90,"progress1":[0,90],"bcc":7,"extraLives":"many","consent":"yes","g2":-5})";
    open("antonyms", std::nullopt, before);
    // The file as it was is kept aside before the repairs reach it.
    std::vector<std::string> copies;
    // The folder is searched by the start of the name, so whatever follows that prefix does not
    // matter here.
    for (auto& e : std::filesystem::directory_iterator(d.storeFolder()))
        if (e.path().filename().string().starts_with("antonymspremium.before-repair")) {
            std::ifstream in(e.path());
            copies.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    // Comparing with a list of one proves two things: exactly one copy was made, and it holds the
    // opening text byte for byte, before any default was added.
    EXPECT_EQ(copies, std::vector<std::string>{before});
    nlohmann::json s = topicStore();
    EXPECT_EQ(s["nick"], "GUEST");
    EXPECT_EQ(s["score"], 300);
    EXPECT_EQ(s["g1"], 90);
    EXPECT_EQ(s["progress1"], (nlohmann::json{0, 90}));
    EXPECT_EQ(s["bcc"], 2);
    EXPECT_EQ(s["extraLives"], 0);
    EXPECT_EQ(s["consent"], 0);
    EXPECT_EQ(s["g2"], 0);
    EXPECT_EQ(t().bcc, 2);
}

TEST_F(PairTest, TheTilesOpenTheirHowToPagesOnReleaseAndSynonymsPracticeTileOnPress) {
    for (const char* module : {"antonyms", "synonyms"}) {
        SCOPED_TRACE(module);
        open(module);
        // Tile 4 is left out of this loop because its behaviour differs between the two modules;
        // it is tried on its own below.
        for (int tile : {1, 2, 3, 5}) {
            d.press(at("menu/g" + std::to_string(tile)));
            EXPECT_EQ(d.screen(), "menu") << "nothing on press";
            d.release(at("menu/g" + std::to_string(tile)));
            EXPECT_EQ(d.screen(), "howto");
            EXPECT_EQ(t().gameMode, tile);
            EXPECT_EQ(node("howto/h")->look(), tile);
            d.tap(at("howto/btnExit"));
        }
        d.press(at("menu/g4"));
        // In synonyms the press alone has already changed the screen, so the release is sent only
        // for antonyms, where the tile still waits for it.
        bool onPress = std::string(module) == "synonyms";
        EXPECT_EQ(d.screen(), onPress ? "howto" : "menu");
        if (!onPress) d.release(at("menu/g4"));
        EXPECT_EQ(d.screen(), "howto");
        EXPECT_EQ(node("howto/h")->look(), 4);
        d.key(Key::Back);
        // The root is emptied and the pointer dropped so that the next pass opens its module in a
        // new shell and the node paths cannot meet the old screens.
        d.root().clearChildren();
        shell = nullptr;
    }
}

TEST_F(PairTest, ThePracticeChooserStartsEachPracticeModeAndStartsNothingItself) {
    open("antonyms");
    // Practice modes 4, 5 and 6 play on the screens of modes 1, 2 and 3, so the mode number and
    // the screen number differ by three.
    const std::pair<int, const char*> modes[] = {{4, "game1"}, {5, "game2"}, {6, "game3"}};
    for (int k = 0; k < 3; ++k) {
        d.tap(at("menu/g4"));
        // From the second pass on this check has teeth, since the pass before it set the flag to
        // true.
        EXPECT_FALSE(t().practice) << "the how-to screen clears it";
        // On the other how-to pages a tap on the page itself starts the round. On the practice
        // page it must do nothing, because the mode is not known until one of the three buttons is
        // pressed.
        d.tap(at("howto/h"));
        EXPECT_EQ(d.screen(), "howto");
        d.tap(at("howto/h/page4/b" + std::to_string(k + 1)));
        EXPECT_EQ(t().gameMode, modes[k].first);
        EXPECT_TRUE(t().practice);
        d.advance(750);
        EXPECT_EQ(d.screen(), modes[k].second);
        d.escape();
        EXPECT_EQ(d.screen(), "menu");
    }
}

TEST_F(PairTest, TheLoadingScreenBuildsTheListAndFillsItsBarInThreeQuartersOfASecond) {
    struct Case {
        const char* module;
        int tile;
        std::size_t words;
        const char* screen;
    };
    // Mode 1 builds a list twice as long as the other modes do from the same bank: 1054 is 2 x 527
    // for antonyms and 818 is 2 x 409 for synonyms. A change to the banks has to be followed by
    // these numbers.
    const Case cases[] = {{"antonyms", 1, 1054, "game1"}, {"antonyms", 2, 527, "game2"},
                          {"synonyms", 1, 818, "game1"},  {"synonyms", 2, 409, "game2"},
                          {"synonyms", 3, 409, "game3"},  {"antonyms", 5, 527, "game5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + std::to_string(c.tile));
        open(c.module);
        d.tap(at("menu/g" + std::to_string(c.tile)));
        d.tap(at("howto/h"));
        ASSERT_EQ(d.screen(), "preload");
        EXPECT_EQ(t().words.size(), c.words);
        EXPECT_EQ(t().a, t().bank());
        EXPECT_TRUE(t().mistakes.empty());
        // The steps add up to the limit: 375 ms is half of 750, another 374 makes 749 with the
        // loading screen still up, and the last millisecond opens the round. The width has a
        // tolerance because the bar moves by frames, not by milliseconds.
        d.advance(375);
        EXPECT_NEAR(node("preload/scaler")->width(), 100, 5) << "half way, as of the last frame";
        d.advance(374);
        EXPECT_EQ(d.screen(), "preload");
        d.advance(1);
        EXPECT_EQ(d.screen(), c.screen);
        d.key(Key::Back);
        d.root().clearChildren();
        shell = nullptr;
    }
}

// While it is played the round has a gameMode of its own, pairsRound. Showing the results puts 5
// back, and the store keys, the board, the progress panel and the again button all depend on that.
TEST_F(PairTest, ThePairsRoundIsRecordedAndSentAsModeFiveAndPlaysAgainAsItself) {
    open("antonyms");
    start(5);
    ASSERT_EQ(d.screen(), "game5");
    EXPECT_EQ(t().gameMode, PairTopic::pairsRound);
    // The score is set by hand and the end called directly, since the test is about the recording
    // and not about play.
    t().score = 40;
    t().showEnd();
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(t().og, 7);
    EXPECT_EQ(t().gameMode, 5);
    EXPECT_EQ(topicStore()["g5"], 40);
    EXPECT_EQ(topicStore()["progress5"], (nlohmann::json{0, 40}));
    d.tap(at("over/btnPoints"));
    EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Submit, 40, 248, 5}));
    shell->closeLeaderboard();
    d.tap(at("over/btnProgress"));
    EXPECT_EQ(text("over/mcProgress/tf_played"), "1x");
    d.tap(at("over/mcProgress/btnQuit"));
    d.tap(at("over/btnAgain"));
    d.advance(750);
    EXPECT_EQ(d.screen(), "game5");
}

// Three right answers make 30 points, which is just the stored best for the mode. The total goes
// from 100 to 130, while the shell's own profile, which had nothing, gets the 30 alone. The steps
// build on one another: the later taps rely on the panels closed and the totals saved before them.
TEST_F(PairTest, TheResultsScreenRecordsTheRoundInItsOrderAndOffersItsButtons) {
    open("antonyms", numberedBank(40),
         R"({"nick":"GUEST","score":100,"best":100,"g1":30,"g2":0,"progress1":[0,30],"bcc":2})");
    playTrueOrFalse(*this, 3);
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), "30");
    EXPECT_EQ(topicStore()["score"], 130);
    EXPECT_EQ(shell->profile().score(), 30);
    EXPECT_EQ(topicStore()["progress1"], (nlohmann::json{0, 30, 30}));
    EXPECT_EQ(topicStore()["g1"], 30);
    EXPECT_FALSE(node("over/mcRecord")->visible) << "equal to the best is no record";
    EXPECT_EQ(text("over/MCBESST_33/tf_best"), "BEST 30");
    EXPECT_EQ(text("over/tf_overall"), "OVERALL: 130");
    // The button shows because the new total of 130 is above the 100 in the stored best.
    EXPECT_TRUE(shown("over/btnSubmit"));
    EXPECT_EQ(d.sounds().back().effect, "endSound");
    EXPECT_EQ(d.sounds().back().volume, 2);
    EXPECT_EQ(node("over/tf_overall")->alpha, 1);
    EXPECT_EQ(dynamic_cast<TextField*>(node("over/tf_overall"))->colour, ui::text)
        << "white on the dark look";

    // The points go to the board of the mode once; the total to board 100.
    d.tap(at("over/btnPoints"));
    EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Submit, 30, 248, 1}));
    // The test plays the board's part here: it tells the shell that the points were sent, then
    // closes the panel. The button is then dimmed, and the second tap must open nothing, so the
    // number of panels stays at one.
    shell->disableSubmit();
    shell->closeLeaderboard();
    EXPECT_EQ(node("over/btnPoints")->alpha, 0.5f);
    d.tap(at("over/btnPoints"));
    EXPECT_EQ(panels.size(), 1u);
    d.tap(at("over/btnSubmit"));
    EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Submit, 130, 248, 100}));
    // With 130 saved as the last total sent, the total is no longer above it, and the button has
    // to go as soon as the board closes.
    shell->saveLastTotal(130);
    shell->closeLeaderboard();
    EXPECT_FALSE(shown("over/btnSubmit"));
    d.tap(at("over/btnRes100"));
    EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Results, 0, 248, 100}));
    shell->closeLeaderboard();

    // One point more than the best is a record.
    d.tap(at("over/btnAgain"));
    d.advance(750);
    // Four right answers make 40 points against the best of 30, so this time the record sign shows
    // and g1 moves up.
    answers(true, 4);
    d.tap(at("game1/btnExit"));
    EXPECT_TRUE(node("over/mcRecord")->visible);
    EXPECT_EQ(topicStore()["g1"], 40);
    EXPECT_EQ(text("over/MCBESST_33/tf_best"), "BEST 40");
    EXPECT_EQ(node("over/btnPoints")->alpha, 1) << "a new results screen offers its points again";
    d.tap(at("over/btnExit2"));
    EXPECT_EQ(d.screen(), "menu");
}

TEST_F(PairTest, ARoundWithABestAndAnEarnedLifeReachesTheDiskInOneCommit) {
    open("antonyms", numberedBank(40), R"({"nick":"GUEST","score":100,"g1":30,"progress1":[0,30]})");
    // The count is read after the opening, because the store given lacks several keys and start-up
    // may write them. Only the round's own write is then measured.
    int before = d.storeFaults().writesDone();
    // Ten right answers at 10 points bring 100: the score goes from 100 to 200, the best from 30
    // to 100, and the perfect round adds a life. The profile's score changes in the same write.
    playTrueOrFalse(*this, 10);
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(d.storeFaults().writesDone(), before + 1) << "the topic's store and the profile together";
    nlohmann::json s = topicStore();
    EXPECT_EQ(s["score"], 200);
    EXPECT_EQ(s["g1"], 100);
    EXPECT_EQ(s["progress1"], (nlohmann::json{0, 30, 100}));
    EXPECT_EQ(s["extraLives"], 1);
    EXPECT_EQ(d.storeJson(ProfileStore::storeName)["score"], 100);
    // No journal may be left behind once the commit is done.
    EXPECT_FALSE(std::filesystem::exists(d.storeFolder() / "stores.journal"));
}

// One row of the table below: the lives in the store beforehand, the answers played, whether it is
// a practice round, the lives expected in the store afterwards and the words on the results
// screen.
struct Earning {
    const char* name;
    int stored, rights, wrongs;
    bool practice;
    std::int64_t after;
    const char* says;  // nothing when the results say nothing of it
};

// Joining the fixture to the parameter makes each row a test of its own, with a new fixture and a
// new store.
class EarningTest : public PairTest, public ::testing::WithParamInterface<Earning> {};

TEST_P(EarningTest, APerfectRoundEarnsOneExtraLifeUpToThree) {
    const Earning& c = GetParam();
    std::string store = R"({"nick":"GUEST","extraLives":)" + std::to_string(c.stored) + "}";
    open("antonyms", numberedBank(40), store.c_str());
    // Practice has no results screen: leaving goes straight to the menu, so there is no text to
    // compare and only the stored count is checked.
    if (c.practice) {
        startPractice(1);
        answers(true, c.rights);
        d.escape();
        EXPECT_EQ(d.screen(), "menu");
    } else {
        playTrueOrFalse(*this, c.rights, c.wrongs);
        ASSERT_EQ(d.screen(), "over");
        EXPECT_EQ(shown("over/mcExtraLife"), c.says != nullptr);
        if (c.says) {
            EXPECT_EQ(text("over/mcExtraLife/tf_extraLife"), c.says);
        }
        // Earned means that the count grew. A perfect round at the cap goes from 3 to 3, so it
        // gets a message but does not count as earned.
        EXPECT_EQ(t().earnedExtraLife(), c.after > c.stored);
        d.tap(at("over/btnExit"));
    }
    EXPECT_EQ(topicStore()["extraLives"], c.after);
    // The next round starts with what is stored.
    start(2);
    // The label is empty for 0 and not "+0". Mode 2 is used to show that the lives belong to the
    // topic and not to the mode that earned them.
    EXPECT_EQ(text("game2/tf_extra"), c.after > 0 ? "+" + std::to_string(c.after) : "");
}

// The rows sit on both sides of each limit. Nine right answers earn nothing and ten earn a life;
// two stored become three, and three stay three. Five stored, already above the cap, stay five and
// are not cut down. One wrong answer spoils the round even with ten right ones, and the stored
// life stays at 1.
const Earning earnings[] = {
    {"TenRight", 0, 10, 0, false, 1, "+1 EXTRA LIFE"},
    {"TwoStored", 2, 12, 0, false, 3, "+1 EXTRA LIFE"},
    {"AtTheCap", 3, 10, 0, false, 3, "PERFECT! EXTRA LIVES FULL"},
    {"FiveStored", 5, 10, 0, false, 5, "PERFECT! EXTRA LIVES FULL"},
    {"NineRight", 0, 9, 0, false, 0, nullptr},
    {"OneWrongTakenByAnExtraLife", 1, 10, 1, false, 1, nullptr},
    {"Practice", 0, 10, 0, true, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Rounds, EarningTest, ::testing::ValuesIn(earnings),
                         [](const ::testing::TestParamInfo<Earning>& i) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in the table and made of letters and digits, without spaces.
                             return std::string(i.param.name);
                         });

TEST_F(PairTest, TheHowToPagesOfTheQuizModesTellHowToEarnAnExtraLife) {
    open("antonyms");
    d.tap(at("menu/g1"));
    // Both pages hang under the same how-to node, so the text of page 2 can be read although tile
    // 1 was the one opened. The 10 and the 3 in the texts must agree with the limits that the
    // table of earnings tests.
    for (int look = 1; look <= 2; ++look) {
        std::string help = text("howto/h/page" + std::to_string(look) + "/tf_help");
        EXPECT_NE(help.find("at least 10 right answers and no mistakes"), std::string::npos) << help;
        EXPECT_NE(help.find("up to 3"), std::string::npos) << help;
    }
}

TEST_F(PairTest, ThePairsHowToTellsOfTheColumnOfCardsThatAllShowTheirWords) {
    open("synonyms");
    d.tap(at("menu/g5"));
    ASSERT_EQ(node("howto/h")->look(), 5);
    std::string help = text("howto/h/page5/tf_help");
    EXPECT_NE(help.find("column of six cards"), std::string::npos) << help;
    EXPECT_EQ(help.find("face down"), std::string::npos) << "no card of the round is hidden: " << help;
    // The example's cards carry words, the word and its partner among them.
    std::vector<std::string> shown;
    // The four cards may lie in any order, so the words are counted and not looked for at fixed
    // places. BIG and LARGE must each appear once, and no card may be blank.
    for (int k = 1; k <= 4; ++k) shown.push_back(text("howto/h/page5/example/c" + std::to_string(k)));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "BIG"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "LARGE"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ""), 0);
}

TEST_F(PairTest, TheMenuOpensTheBoardsTheProgressGraphsAndThePrivacyPanel) {
    open("synonyms", std::nullopt,
         R"({"nick":"GUEST","score":50,"best":0,"g1":0,"g2":50,"progress2":[0,20,50],"bcc":2})");
    // Practice, mode 4, has no board of its own and is not in the list; 100 is the board of the
    // total.
    for (int mode : {1, 2, 3, 5, 100}) {
        d.tap(at("menu/btnRes" + std::to_string(mode)));
        EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Results, 0, 237, mode}));
        shell->closeLeaderboard();
    }
    d.tap(at("menu/btnSubmit"));
    EXPECT_EQ(panels.back(), (Panel{Shell::PanelScreen::Submit, 50, 237, 100}));
    shell->closeLeaderboard();

    d.tap(at("menu/p2"));
    EXPECT_EQ(t().gameMode, 2);
    EXPECT_EQ(node("menu/mcProgress")->look(), PairProgressPanel::graphLook);
    // The leading 0 of the stored list is not a round, so [0,20,50] reads as two rounds played.
    // The graph still draws a point for it, which gives three points and the line.
    EXPECT_EQ(text("menu/mcProgress/tf_played"), "2x");
    EXPECT_EQ(text("menu/mcProgress/tf_best"), "50");
    EXPECT_EQ(node("menu/mcProgress/graph1")->children().size(), 4u) << "the line and three points";
    d.tap(at("menu/mcProgress/btnQuit"));
    EXPECT_FALSE(node("menu/mcProgress")->visible);

    // Look 1 is the closed panel. The button both opens and closes it, so the test opens it twice
    // to try both ways of closing.
    EXPECT_EQ(node("menu/mcPrivacy")->look(), 1);
    EXPECT_FALSE(shown("menu/mcPrivacy/open"));
    d.tap(at("menu/btnPrivacy"));
    EXPECT_TRUE(shown("menu/mcPrivacy/open"));
    d.tap(at("menu/btnPrivacy"));
    EXPECT_EQ(node("menu/mcPrivacy")->look(), 1);
    d.tap(at("menu/btnPrivacy"));
    d.tap(at("menu/mcPrivacy/open"));
    EXPECT_EQ(node("menu/mcPrivacy")->look(), 1) << "a press on the open panel closes it";
    d.tap(at("menu/btnQuit"));
    EXPECT_EQ(shell->module(), nullptr);
}

TEST_F(PairTest, TheBestBadgeShowsTheModesStoredBestAndHidesWithout) {
    open("antonyms", std::nullopt, R"({"nick":"GUEST","g1":60,"g2":0})");
    // Only mode 1 has a best above 0. Mode 2 has a stored 0, mode 3 has no key in the opening
    // store, and tile 4 is practice; in these cases the badge has to stay hidden.
    const std::pair<int, const char*> tiles[] = {{1, "BEST 60"}, {2, nullptr}, {3, nullptr}, {4, nullptr}};
    for (auto [tile, best] : tiles) {
        d.tap(at("menu/g" + std::to_string(tile)));
        EXPECT_EQ(shown("howto/MCBESST_33"), best != nullptr) << tile;
        if (best) {
            EXPECT_EQ(text("howto/MCBESST_33/tf_best"), best);
        }
        d.tap(at("howto/btnExit"));
    }
}

TEST_F(PairTest, SynonymsSwitchTogglesTheBackgroundLookAndStoresIt) {
    open("synonyms");
    EXPECT_EQ(node("menu/btnPhoneMore"), nullptr) << "the more-games button is the antonyms topic's";
    EXPECT_EQ(d.http().last("promo/"), nullptr);
    // The looks of the background and of the switch follow bcc: 2 by default, 1 after the first
    // tap. Nodes are looked up again after the tap, because start-up runs anew.
    EXPECT_EQ(node("menu/Symbol140_10")->look(), 2);
    EXPECT_EQ(node("menu/prepinac")->look(), 2);
    d.tap(at("menu/prepinac"));
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_EQ(t().bcc, 1);
    EXPECT_EQ(topicStore()["bcc"], 1) << "start-up ran again and flushed it";
    EXPECT_EQ(node("menu/prepinac")->look(), 1);
    EXPECT_EQ(node("menu/Symbol140_10")->look(), 1);
    d.tap(at("menu/g1"));
    EXPECT_EQ(node("howto/Symbol140_10")->look(), 1);
    d.tap(at("howto/btnExit"));
    // Pressed is enough: the switch reacts on press.
    d.press(at("menu/prepinac"));
    EXPECT_EQ(topicStore()["bcc"], 2);
    EXPECT_EQ(node("menu/prepinac")->look(), 2);
}

TEST_F(PairTest, AntonymsHaveNoSwitchAndTheResultsTotalKeepsItsColourOnTheLightLook) {
    // The light look has to come from the store, as antonyms offer no switch to set it.
    open("antonyms", numberedBank(40), R"({"nick":"GUEST","bcc":1})");
    EXPECT_EQ(node("menu/prepinac"), nullptr);
    EXPECT_EQ(node("menu/Symbol140_10")->look(), 1);
    playTrueOrFalse(*this, 1);
    EXPECT_EQ(node("over/Symbol140_10")->look(), 1);
    EXPECT_NE(dynamic_cast<TextField*>(node("over/tf_overall"))->colour, ui::text);
}

TEST_F(PairTest, TheAntonymsMenuAsksThePromoServerEachTimeAndItsButtonFollowsTheAnswer) {
    open("antonyms");
    // Each showing of the antonyms menu asks once; what it answers decides the button.
    struct Case {
        const char* what;
        // An empty answer means that the request is left open, so the first case sees the menu as
        // it stands before any reply.
        std::optional<HttpResult> answer;
        bool shown;
        std::string opens;  // empty: a press opens nothing
    };
    const Case cases[] = {
        {"no answer yet", std::nullopt, true, ""},
        {"transport error", testing::ScriptedHttp::failure(), false, ""},
        {"no image", testing::ScriptedHttp::ok(UrlVars{{"link", "x?id=com.good.app"}}), true, ""},
        {"hostile link", testing::ScriptedHttp::ok(UrlVars{{"image", "a.png"}, {"link", "x?id=../etc"}}),
         true, ""},
        {"an app", testing::ScriptedHttp::ok(UrlVars{{"image", "a.png"}, {"link", "x?id=com.good.app"}}),
         true, "com.good.app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case counts from 0, because its request went out when the topic was opened.
        // Later cases count from just before the menu is built again, so that earlier requests are
        // not taken for new ones.
        std::size_t before = c.answer ? d.http().count() : 0;
        if (c.answer) {  // the menu again, built anew
            d.tap(at("menu/g1"));
            d.tap(at("howto/btnExit"));
        }
        ASSERT_EQ(d.screen(), "menu");
        std::size_t asked = 0, index = 0;
        for (std::size_t i = before; i < d.http().count(); ++i)
            if (d.http().request(i).url.find("promo/loadAndroidIcon.php?num") != std::string::npos)
                ++asked, index = i;
        ASSERT_EQ(asked, 1u);
        if (c.answer) {
            // The reply goes to the request found above by its index, and one step lets the menu
            // act on it before the button is checked.
            ASSERT_TRUE(d.http().answer(index, *c.answer));
            d.step();
        }
        EXPECT_EQ(shown("menu/btnPhoneMore"), c.shown);
        // Of these cases only the transport error hides the button. With no reply, no image or an
        // id that is not a plain app name it stays in view, but no link is expected of it.
        if (c.opens.empty()) {
            if (c.shown) {
                EXPECT_NE(d.pressable(at("menu/btnPhoneMore")), "") << "without action";
            }
            continue;
        }
        std::size_t opened = d.links().opened().size();
        d.tap(at("menu/btnPhoneMore"));
        EXPECT_EQ(d.screen(), "menu");
        ASSERT_EQ(d.links().opened().size(), opened + 1);
        EXPECT_NE(d.links().opened().back().find(c.opens), std::string::npos) << d.links().opened().back();
    }
}

TEST_F(PairTest, TheShellsMuteSilencesByVolumeAndTheTopicsSoundsStillStart) {
    open("antonyms", numberedBank(40), nullptr, 1);
    EXPECT_EQ(node("menu/btnMute")->look(), 2) << "the crossed speaker";
    // Muting sets both the topic's own audio value and the global volume to 0, and the mute button
    // on each screen has to agree with them.
    EXPECT_EQ(t().audio, 0);
    EXPECT_EQ(d.sound().globalVolume(), 0);
    start(1);
    EXPECT_EQ(node("game1/btnMute")->look(), 2);
    answer(true);
    EXPECT_EQ(d.sounds().back().effect, "right") << "silence comes from the volume alone";
    d.tap(at("game1/btnMute"));
    EXPECT_EQ(d.sound().globalVolume(), 1);
    EXPECT_EQ(node("game1/btnMute")->look(), 1);
    // The choice is kept in the shell's profile and not in the topic's store.
    EXPECT_EQ(shell->profile().store().number("mute"), 0);
}

TEST_F(PairTest, AMutedTopicStaysSilentAfterTheAppComesBackFromTheBackground) {
    open("antonyms", numberedBank(40), nullptr, 1);
    start(1);
    ASSERT_EQ(d.sound().globalVolume(), 0);
    d.background();
    d.foreground();
    // Coming back must restore the volume the player chose, not simply full volume.
    EXPECT_EQ(d.sound().globalVolume(), 0) << "the round's sounds would be heard with its mute button on";
    EXPECT_EQ(node("game1/btnMute")->look(), 2);
    // Unmuted again, the next trip to the background brings the sound back in full.
    d.tap(at("game1/btnMute"));
    d.background();
    EXPECT_EQ(d.sound().globalVolume(), 0);
    d.foreground();
    EXPECT_EQ(d.sound().globalVolume(), 1);
}

TEST_F(PairTest, UnloadingDuringARoundStopsItsTimer) {
    open("antonyms");
    start(1);
    std::size_t timers = d.scheduler().pendingTimers();
    // Without a timer running at this point, the count of zero at the end would prove nothing.
    EXPECT_GT(timers, 0u);
    d.key(Key::Back);
    EXPECT_EQ(shell->module(), nullptr);
    // Enough time passes for a timer left behind to fire on a topic that is gone.
    d.advance(80000);
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_EQ(d.scheduler().pendingTimers(), 0u);
}

}  // namespace
}  // namespace lx::testing
