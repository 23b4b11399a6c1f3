// What the word-form topics add to the common frame: the store at start-up, the plurals
// direction and its own best and history, the how-to and results differences, the card
// viewers and the mistakes viewer.

#include <algorithm>

#include "topics/word_form/tests/word_form_fixture.h"

namespace lx::testing {
namespace {

// Follows one store from its creation through a scored round. Every history starts as a list
// holding a single 0, and the round's score is appended after it.
TEST_F(WordFormTest, TheFirstStartCreatesFiveHistoriesAndTheCoversSetting) {
    open(WordForm::Verbs, fewVerbs());
    auto json = d.storeJson("verbss");
    for (int m = 1; m <= 5; ++m)
        EXPECT_EQ(json["progress" + std::to_string(m)], nlohmann::json::array({0})) << m;
    EXPECT_EQ(store().number("hiding"), 2);
    EXPECT_EQ(json["submit"], 1);
    EXPECT_EQ(json["g1"], 0);
    start(1);
    answer(rightForms());
    d.tap(at("game/btnOver"));
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(d.storeJson("verbss")["progress1"], nlohmann::json::array({0, 80}));
    d.tap(at("over/btnProgress"));
    // The history now holds 0 and 80 but counts as one round played, so the leading 0 is a
    // starting point and not a round.
    EXPECT_EQ(text("over/mcProgress/tf_played"), "1x");
    EXPECT_EQ(d.sounds().back().volume, 2) << "the end sound of a round that kept a life";
    EXPECT_EQ(d.sounds().back().effect, "endSound");
}

// Unlike the verbs, which have the toggle from the start, plurals get it when a how-to screen
// first opens; the covers setting is absent from their store at start-up.
TEST_F(WordFormTest, PluralsWriteTheSubmitToggleOnTheirFirstHowtoScreen) {
    open(WordForm::Plurals, fewNouns());
    EXPECT_FALSE(d.storeJson("pluralsss").contains("submit"));
    EXPECT_FALSE(d.storeJson("pluralsss").contains("hiding"));
    d.tap(at("menu/b2"));
    EXPECT_EQ(d.storeJson("pluralsss")["submit"], 1);
}

// The seeded store gives the two directions different bests, 50 in g1 and 30 in g4, so a value
// read from or written to the wrong direction shows up at once.
TEST_F(WordFormTest, AReversedPluralsRoundHasItsOwnBestHistoryAndBoard) {
    open(WordForm::Plurals, fewNouns(),
         R"({"g1":50,"g4":30,"g2":0,"g3":0,"g5":0,"g6":0,"total":80,"nick":"GUEST","best":0,"consent":0,)"
         R"("progress1":[0,50],"progress2":[0],"progress3":[0],"progress4":[0,30],"progress5":[0]})");
    EXPECT_FALSE(d.node(at("menu/btnRes4"))) << "no board button for the reversed mode";
    d.tap(at("menu/btnSwitch"));
    EXPECT_EQ(t().gameType, 2);
    EXPECT_EQ(d.node(at("menu/mcTitle"))->look(), 2);
    EXPECT_EQ(d.node(at("menu/btnSwitch"))->look(), 2);
    d.tap(at("menu/b1"));
    EXPECT_EQ(t().gameMode, reversedMode);
    EXPECT_EQ(d.node(at("howto/help"))->look(), 1) << "the help page of the first mode";
    EXPECT_EQ(text("howto/tf_b"), "YOUR BEST: 30");
    d.tap(at("howto/btnStart"));
    // The round's texts are read only after its loading time has passed on the driver's clock.
    d.advance(TypingRound::loadingMs);
    EXPECT_EQ(text("game/mc/tff"), "THE SINGULAR OF");
    EXPECT_EQ(text("game/bestBadge/tf"), "BEST 30");
    // The plural is shown and its singular asked.
    const NounEntry* entry = nullptr;
    // Finds the entry from the plural on screen. The last match is kept, so the check below relies
    // on the test bank having no two nouns with the same plural.
    for (const NounEntry& e : bank_.nouns)
        if (upperCase(e.plural) == r().word) entry = &e;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(rightForms()[0], upperCase(entry->singular));
    answer(rightForms());
    // Taken after the answer and just before the round is ended, so that only the writes caused by
    // ending it are counted.
    const int writes = d.storeFaults().writesDone();
    d.tap(at("game/btnOver"));
    ASSERT_EQ(d.screen(), "over");
    // The round, its best shown among it, reaches the topic's store and the overall score
    // in one write.
    EXPECT_EQ(d.storeFaults().writesDone(), writes + 1);
    // The reversed round scored 75. It is appended to progress4 and replaces the 30 in g4, while
    // the total grows by the whole score, 80 + 75 = 155, and not just by the gain over the old
    // best. The values of the other direction stay as seeded.
    auto json = d.storeJson("pluralsss");
    EXPECT_EQ(json["progress4"], nlohmann::json::array({0, 30, 75}));
    EXPECT_EQ(json["progress1"], nlohmann::json::array({0, 50}));
    EXPECT_EQ(json["total"], 155);
    EXPECT_EQ(json["g1"], 50);
    EXPECT_EQ(json["g4"], 75);
    EXPECT_EQ(d.storeJson(ProfileStore::storeName)["score"], 75);
    EXPECT_TRUE(d.node(at("over/mcBest"))->visible);
    EXPECT_FLOAT_EQ(d.node(at("over/mcBest"))->scaleX, 1) << "shown, not animated";
    d.tap(at("over/btnPoints"));
    EXPECT_EQ(shell->gameMode, reversedMode);
    EXPECT_EQ(shell->gameID, 267);
    // Again keeps the direction.
    d.tap(at("over/btnAgain"));
    d.advance(TypingRound::loadingMs);
    EXPECT_EQ(t().gameMode, reversedMode);
    EXPECT_EQ(text("game/mc/tff"), "THE SINGULAR OF");
}

// Two ways back to the menu are compared: leaving the how-to screen keeps the direction, while
// quitting the topic and choosing it again starts from the first one.
TEST_F(WordFormTest, TheDirectionIsKeptWhileLoadedAndResetOnReload) {
    open(WordForm::Plurals, fewNouns());
    d.tap(at("menu/btnSwitch"));
    d.tap(at("menu/b2"));
    d.tap(at("howto/btnExit"));
    EXPECT_EQ(d.node(at("menu/mcTitle"))->look(), 2) << "kept on returning to the menu";
    d.tap(at("menu/btnQuit"));
    d.advance(500);
    choose();
    EXPECT_EQ(t().gameType, 1);
    EXPECT_EQ(d.node(at("menu/mcTitle"))->look(), 1);
    EXPECT_EQ(d.node(at("menu/btnSwitch"))->look(), 1);
}

TEST_F(WordFormTest, TheVerbsMenuHasNoSwitchAndItsSwitchingDoesNothing) {
    open(WordForm::Verbs, fewVerbs());
    EXPECT_EQ(d.node(at("menu/btnSwitch")), nullptr);
    // Called directly because the verbs menu offers no button that would reach it.
    t().switchType();
    EXPECT_EQ(t().gameType, 1);
    EXPECT_NE(d.node(at("menu/btnRes1")), nullptr);
    EXPECT_EQ(d.node(at("menu/btnRes3")), nullptr);
}

// Plays the bank's shared words through a real round: first the other entry's plural must score,
// then a wrong answer must reveal and record the plural of the entry drawn.
TEST_F(WordFormTest, ABankThatGivesAWordTwoCounterpartsAcceptsEither) {
    const WordFormBank bank =
        nounBank({{"cactus", "cacti"}, {"cactus", "cactuses"}, {"axe", "axes"}, {"axis", "axes"}});
    open(WordForm::Plurals, bank);
    start(1);
    // Whichever entry was drawn, either plural of the cactus and either singular of the
    // axes are right; what the round shows and records is the drawn entry's own.
    for (int k = 0; k < 4; ++k) {
        // The words come in an order the test does not know, so those it is not about are answered
        // correctly just to move on.
        if (r().word != "CACTUS") {
            answer(rightForms());
            next();
            continue;
        }
        std::string own = rightForms()[0];
        std::string other = own == "CACTI" ? "CACTUSES" : "CACTI";
        // A rise in the score is the sign that the answer was taken as right.
        std::int64_t before = r().score;
        answer({other});
        EXPECT_GT(r().score, before) << "the other entry's plural is right too";
        next();
    }
    d.tap(at("game/btnOver"));
    d.tap(at("over/btnAgain"));
    d.advance(TypingRound::loadingMs);
    // A fresh round is played forward until the cactus comes up, since the wrong answer has to be
    // given to that word.
    while (r().word != "CACTUS") {
        answer(rightForms());
        next();
    }
    std::string own = rightForms()[0];
    // Matches neither plural, so it is a mistake whichever entry was drawn. If that was the one
    // with "cacti", the card shows CACTI and the record is CACTUS-CACTI.
    answer({"CACTUSS"});
    d.tap(at("game/answer"));
    EXPECT_EQ(text("game/answer/tf_word"), own);
    EXPECT_EQ(t().mistakes.back(), "CACTUS-" + own);
}

// Every plural in this bank belongs to two entries, so each question accepts exactly two singulars
// and there is always another one to try.
TEST_F(WordFormTest, TheReversedDirectionAcceptsEverySingularOfAPlural) {
    open(WordForm::Plurals,
         nounBank({{"axe", "axes"}, {"axis", "axes"}, {"base", "bases"}, {"basis", "bases"}}));
    d.tap(at("menu/btnSwitch"));
    start(1);
    for (int k = 0; k < 4; ++k) {
        const auto& accepted = r().question().forms[0].accepted;
        // Picks the accepted singular that is not the drawn entry's own. For AXES drawn from
        // "axis" the list is "axe", "axis"; the first differs from the own word, so "axe" is
        // typed.
        std::string other = accepted[0] == lowerCase(rightForms()[0]) ? accepted[1] : accepted[0];
        std::int64_t before = r().score;
        answer({upperCase(other)});
        EXPECT_GT(r().score, before) << r().word << " " << other;
        next();
    }
}

// Needs two sessions over one store folder, one after the other, so it makes its own sessions
// instead of using the fixture. The folder is declared first and so outlives both.
TEST(WordFormCards, TheCoversSettingSurvivesARestartAndCoversEveryNewCard) {
    TempFolder folder;
    Driver::Options keep;
    keep.storeFolder = folder.path();
    const std::string viewer = "howto/help/mcCards/";
    {
        // The inner block ends this session before the second opens, so what the second one sees
        // must have come from the stored files.
        WordFormSession first(keep);
        first.open(WordForm::Verbs, fewVerbs());
        first.d.tap(first.at("menu/b3"));
        EXPECT_FALSE(first.d.node(first.at(viewer + "c1"))->visible) << "covers start off";
        EXPECT_TRUE(first.d.node(first.at(viewer + "mcHelp"))->visible) << "the first visit's hint";
        // The button's look and the stored setting use the same numbers: 1 with the covers on, 2
        // with them off.
        EXPECT_EQ(first.d.node(first.at(viewer + "btnShow"))->look(), 2);
        first.d.tap(first.at(viewer + "btnShow"));
        EXPECT_TRUE(first.d.node(first.at(viewer + "c1"))->visible) << "covers at once";
        EXPECT_TRUE(first.d.node(first.at(viewer + "c2"))->visible);
        EXPECT_FALSE(first.d.node(first.at(viewer + "mcHelp"))->visible);
        EXPECT_EQ(first.d.node(first.at(viewer + "btnShow"))->look(), 1);
        EXPECT_EQ(first.d.storeJson("verbss")["hiding"], 1) << "flushed at once";
    }
    WordFormSession second(keep);
    second.open(WordForm::Verbs, fewVerbs());
    second.d.tap(second.at("menu/b3"));
    auto shown = [&](const char* name) { return second.d.node(second.at(viewer + name))->visible; };
    EXPECT_TRUE(shown("c1"));
    EXPECT_TRUE(shown("c2"));
    EXPECT_FALSE(shown("mcHelp")) << "the hint shows on the first visit only";
    // Tapping a cover removes that one for the current card only; the setting is untouched, which
    // is why the next card is covered again.
    second.d.tap(second.at(viewer + "c2"));
    EXPECT_FALSE(shown("c2"));
    EXPECT_TRUE(shown("c1"));
    second.d.tap(second.at(viewer + "btnNext"));
    EXPECT_TRUE(shown("c1") && shown("c2")) << "each new card comes covered";
    // With the setting turned off, both covers go at once from the card already shown.
    second.d.tap(second.at(viewer + "btnShow"));
    EXPECT_FALSE(shown("c1") || shown("c2"));
    EXPECT_EQ(second.d.storeJson("verbss")["hiding"], 2);
}

// In cards mode the how-to screen drops its start, submit, help and progress controls, and the
// viewer takes their place.
TEST_F(WordFormTest, TheVerbCardsComeInANewOrderEachVisitAndGoRound) {
    open(WordForm::Verbs, fewVerbs());
    d.tap(at("menu/b3"));
    EXPECT_FALSE(d.node(at("howto/btnStart"))->visible);
    EXPECT_FALSE(d.node(at("howto/btnSubmit"))->visible);
    EXPECT_FALSE(d.node(at("howto/mcHelp"))->visible);
    EXPECT_FALSE(d.node(at("howto/btnProgress"))->visible);
    EXPECT_EQ(d.node(at("howto/help"))->look(), cardsMode);
    EXPECT_EQ(d.sounds().back().effect, "clickSound") << "the first card clicks too";
    const std::string viewer = "howto/help/mcCards/";
    std::vector<std::string> order;
    // Each text is read before the tap, so five rounds of the loop collect five cards and the
    // fifth tap leads back to the first.
    for (int k = 0; k < 5; ++k) {
        order.push_back(text(viewer + "tf1"));
        d.tap(at(viewer + "btnNext"));
    }
    EXPECT_EQ(text(viewer + "tf1"), order[0]) << "after the last card the first again";
    // The order cannot be known beforehand, so the cards are sorted before comparing; this shows
    // that each verb came exactly once.
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"CUT", "GO", "PROVE", "SHRINK", "WRITE"}));
    while (text(viewer + "tf1") != "PROVE") d.tap(at(viewer + "btnNext"));
    // A card shows the form whole, with both variants, where a question would expect only the
    // first.
    EXPECT_EQ(text(viewer + "tf3"), "PROVED/PROVEN");
    d.tap(at("howto/btnExit"));
    EXPECT_EQ(d.screen(), "menu");
}

// The order is fixed here, so the cards can be compared with the bank one by one. Sounds are
// counted from before the viewer opens, so its first card is covered by the check as well.
TEST_F(WordFormTest, ThePluralCardsRunInTheBanksOrderWithoutSound) {
    open(WordForm::Plurals, fewNouns());
    std::size_t played = d.sounds().size();
    d.tap(at("menu/b3"));
    const std::string viewer = "howto/help/mcCards/";
    EXPECT_EQ(d.node(at(viewer + "c1")), nullptr);
    EXPECT_EQ(d.node(at(viewer + "btnShow")), nullptr);
    for (const NounEntry& e : bank_.nouns) {
        EXPECT_EQ(text(viewer + "tf1"), upperCase(e.singular));
        EXPECT_EQ(text(viewer + "tf2"), upperCase(e.plural));
        d.tap(at(viewer + "btnNext"));
    }
    // One tap was made per noun, so the viewer has come round to the first card again.
    EXPECT_EQ(text(viewer + "tf1"), "CHILD");
    EXPECT_EQ(d.sounds().size(), played);
}

TEST_F(WordFormTest, PracticeAndCardsChangeNothingThatCounts) {
    open(WordForm::Verbs, fewVerbs());
    // A snapshot of everything that must stay the same: the topic's store without the settings and
    // hint flags that these modes may change, plus the overall score, which is kept in another
    // store.
    auto counts = [&] {
        auto json = d.storeJson("verbss");
        for (const char* key : {"hiding", "helped2", "helped", "submit"}) json.erase(key);
        json["overall"] = d.storeJson(ProfileStore::storeName)["score"];
        return json;
    };
    auto before = counts();
    start(2);
    // One right and one wrong answer, so that both a gain and a mistake had the chance to leave a
    // trace.
    answer(rightForms());
    next();
    answer(wrongForms());
    d.tap(at("game/btnOver"));
    // A practice round ends on the menu, without passing through the results screen.
    ASSERT_EQ(d.screen(), "menu");
    d.tap(at("menu/b3"));
    d.tap(at("howto/help/mcCards/btnShow"));
    d.tap(at("howto/help/mcCards/btnNext"));
    d.tap(at("howto/btnExit"));
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(d.storeJson("verbss").contains("helped")) << "neither shows the first visit's hint";
}

// Only the first direction has a best and a played round in this store, so the same mode is
// visited in both directions to compare what is shown.
TEST_F(WordFormTest, TheHowtoScreenOfEachMode) {
    open(
        WordForm::Plurals, fewNouns(),
        R"({"g1":40,"g4":0,"total":40,"best":0,"progress1":[0,40],"progress2":[0],"progress3":[0],"progress4":[0],"progress5":[0]})");
    d.tap(at("menu/b1"));
    EXPECT_EQ(text("howto/tf_b"), "YOUR BEST: 40");
    EXPECT_TRUE(d.node(at("howto/btnProgress"))->visible);
    EXPECT_TRUE(d.node(at("howto/mcHelp"))->visible) << "the first visit of a scored mode";
    d.tap(at("howto/btnProgress"));
    EXPECT_EQ(text("howto/mcProgress/tf_played"), "1x");
    d.tap(at("howto/mcProgress/btnQuit"));
    d.tap(at("howto/btnExit"));
    d.tap(at("menu/btnSwitch"));
    d.tap(at("menu/b1"));
    EXPECT_FALSE(d.node(at("howto/tf_b"))->visible) << "no best yet in the reversed direction";
    // The visit in the other direction has already used up the hint.
    EXPECT_FALSE(d.node(at("howto/mcHelp"))->visible);
    d.tap(at("howto/btnExit"));
    d.tap(at("menu/b2"));
    for (const char* hidden : {"btnSubmit", "hh", "mcHelp", "btnProgress", "tf_b"})
        EXPECT_FALSE(d.node(at(std::string("howto/") + hidden))->visible) << hidden;
    EXPECT_TRUE(d.node(at("howto/btnStart"))->visible);
}

TEST_F(WordFormTest, ARoundWithoutMistakesSaysSoAndAVerbsResultsScreenHasItsSoundButton) {
    open(WordForm::Verbs, fewVerbs());
    start(1);
    answer(rightForms());
    d.tap(at("game/btnOver"));
    d.tap(at("over/btnWords"));
    const std::string viewer = "over/mcWords/content/mcMistakes/";
    // With no mistakes the viewer keeps its rows but uses only the first, for the message; the
    // third field is there and empty.
    EXPECT_EQ(text(viewer + "tf1"), "NO MISTAKES!");
    EXPECT_EQ(text(viewer + "tf3"), "");
    EXPECT_FALSE(d.node(at(viewer + "btnNext"))->visible);
    d.tap(at("over/mcWords/btnExit"));
    d.tap(at("over/btnMute"));
    // The tap must both store the setting and silence the sound service at once.
    EXPECT_EQ(shell->sopic().number("mute"), 1);
    EXPECT_EQ(d.services().sound.globalVolume(), 0);
}

TEST_F(WordFormTest, OneMistakeShowsWithoutANextButton) {
    open(WordForm::Plurals, fewNouns());
    start(1);
    answer(wrongForms());
    std::string record = t().mistakes.at(0);
    d.tap(at("game/btnOver"));
    d.tap(at("over/btnWords"));
    const std::string viewer = "over/mcWords/content/mcMistakes/";
    EXPECT_EQ(text(viewer + "tf_lives"), "1/1");
    // The two fields joined by a dash give the record back, so nothing was lost or swapped when
    // the viewer split it.
    EXPECT_EQ(text(viewer + "tf1") + "-" + text(viewer + "tf2"), record);
    EXPECT_FALSE(d.node(at(viewer + "btnNext"))->visible);
    EXPECT_EQ(d.node(at("over/btnMute")), nullptr) << "plurals keep the frame's results screen";
}

// The store has a best of 25 for the reversed direction and 0 for the first, so the badge must be
// hidden in one and shown in the other.
TEST_F(WordFormTest, TheBestBadgeShowsTheBestOfTheDirectionAndHidesAtNothing) {
    open(
        WordForm::Plurals, fewNouns(),
        R"({"g1":0,"g4":25,"total":25,"best":0,"progress1":[0],"progress2":[0],"progress3":[0],"progress4":[0,25],"progress5":[0]})");
    start(1);
    EXPECT_FALSE(d.node(at("game/bestBadge"))->visible);
    d.tap(at("game/btnOver"));
    d.tap(at("over/btnExit"));
    d.tap(at("menu/btnSwitch"));
    start(1);
    EXPECT_TRUE(d.node(at("game/bestBadge"))->visible);
    EXPECT_EQ(text("game/bestBadge/tf"), "BEST 25");
    d.tap(at("game/btnOver"));
    d.tap(at("over/btnExit"));
    // The direction is still the reversed one, whose best is 25, so it is the practice mode that
    // hides the badge and not a missing best.
    start(2);
    EXPECT_FALSE(d.node(at("game/bestBadge"))->visible) << "practice has no best to beat";
}

}  // namespace
}  // namespace lx::testing
