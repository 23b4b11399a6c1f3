// The true-or-false and choice rounds played through the shell: their items, points,
// lives and extra lives, the four ways a round ends, and the player's keys.
#include <algorithm>
#include <functional>
#include <set>

#include "topics/word_pair/pair_draw.h"
#include "topics/word_pair/tests/pair_fixture.h"

namespace lx::testing {
namespace {

const char* withExtraLives(int n) {
    static std::string store;
    store =
        R"({"nick":"GUEST","score":0,"best":0,"g1":0,"g2":0,"bcc":2,"extraLives":)" + std::to_string(n) + "}";
    return store.c_str();
}

struct End {
    const char* name;
    int tile;
    int pairs;  // the bank's size
    std::function<void(PairTest&)> act;
    std::int64_t points;
};

class RoundEnds : public PairTest, public ::testing::WithParamInterface<End> {};

TEST_P(RoundEnds, EachRoundEndsInEachOfItsFourWaysOnTheResultsScreen) {
    const End& e = GetParam();
    d.seed(7);
    open("antonyms", numberedBank(e.pairs));
    start(e.tile);
    e.act(*this);
    EXPECT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), std::to_string(e.points));
    EXPECT_EQ(topicStore()["score"], e.points);
    // The round's timer went with it: nothing counts down any more.
    d.advance(5000);
    EXPECT_EQ(d.screen(), "over");
}

const End ends[] = {
    {"TrueOrFalseLives", 1, 40, [](PairTest& p) { p.answers(false, 3); }, 0},
    {"TrueOrFalseTime", 1, 40,
     [](PairTest& p) {
         p.answer(true);
         p.d.advance(74999);
         EXPECT_EQ(p.d.screen(), "game1");
         EXPECT_EQ(p.text("game1/tf_limit"), "1");
         p.d.advance(1);
     },
     10},
    {"TrueOrFalseExit", 1, 40,
     [](PairTest& p) {
         p.answers(true, 2);
         p.d.tap(p.at("game1/btnExit"));
     },
     20},
    {"TrueOrFalseList", 1, 2, [](PairTest& p) { p.answers(true, 4); }, 40},
    {"ChoiceLives", 2, 40, [](PairTest& p) { p.answers(false, 3); }, 0},
    {"ChoiceTime", 2, 40,
     [](PairTest& p) {
         p.d.advance(89999);
         EXPECT_EQ(p.text("game2/tf_limit"), "1");
         p.d.advance(1);
     },
     0},
    {"ChoiceExit", 2, 40, [](PairTest& p) { p.d.tap(p.at("game2/btnExit")); }, 0},
    // Nine entries: items at 0 and 4, then fewer than five are left.
    {"ChoiceList", 2, 9, [](PairTest& p) { p.answers(true, 2); }, 20},
};
INSTANTIATE_TEST_SUITE_P(Ends, RoundEnds, ::testing::ValuesIn(ends),
                         [](const ::testing::TestParamInfo<End>& i) { return std::string(i.param.name); });

TEST_F(PairTest, AChoiceListTooShortForOneItemEndsTheRoundAtOnce) {
    open("antonyms", numberedBank(4));
    start(2);
    EXPECT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), "0");
}

TEST_F(PairTest, WrongAnswersHideTheLivesOneByOneAndTheLastLifeHasItsOwnLook) {
    open("synonyms");
    start(1);
    EXPECT_EQ(t().lives(), 3);
    answer(false);
    EXPECT_FALSE(shown("game1/l3"));
    EXPECT_TRUE(shown("game1/l2"));
    EXPECT_EQ(node("game1/l1")->look(), 1);
    answer(false);
    EXPECT_FALSE(shown("game1/l2"));
    EXPECT_TRUE(shown("game1/l1"));
    EXPECT_EQ(node("game1/l1")->look(), 2) << "the last life";
    EXPECT_EQ(t().lives(), 1);
    answer(false);
    EXPECT_EQ(d.screen(), "over");
}

TEST_F(PairTest, ARightAnswerEarnsTenAndAWrongOneCostsThreeButNeverBelowZero) {
    open("antonyms", std::nullopt, withExtraLives(5));
    start(2);
    const std::pair<bool, const char*> steps[] = {{false, "0"}, {true, "10"}, {false, "7"}, {false, "4"},
                                                  {false, "1"}, {false, "0"}, {true, "10"}};
    for (auto [right, points] : steps) {
        answer(right);
        EXPECT_EQ(text("game2/tf_score"), points);
    }
    EXPECT_EQ(d.screen(), "game2") << "five extra lives took the five wrong answers";
    EXPECT_EQ(t().lives(), 3);
    EXPECT_EQ(t().current, 28) << "each item moves on by four";
    const auto& played = d.sounds();
    EXPECT_EQ(std::count_if(played.begin(), played.end(),
                            [](auto& p) { return p.effect == "right" && p.volume == 2; }),
              2);
    EXPECT_EQ(std::count_if(played.begin(), played.end(),
                            [](auto& p) { return p.effect == "wrong" && p.volume == 1; }),
              5);
}

struct Extra {
    int stored;
    std::vector<std::string> shown;  // tf_extra at the start and after each wrong answer
};

class ExtraLives : public PairTest, public ::testing::WithParamInterface<Extra> {};

TEST_P(ExtraLives, StoredExtraLivesTakeTheFirstWrongAnswersOfEveryRound) {
    const Extra& c = GetParam();
    open("antonyms", std::nullopt, withExtraLives(c.stored));
    for (int round = 0; round < 3; ++round) {
        start(round == 1 ? 2 : 1);
        std::string game = d.screen();
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            EXPECT_EQ(text(game + "/tf_extra"), c.shown[k]) << game << " after " << k << " wrong";
            EXPECT_EQ(t().lives(), 3);
            EXPECT_TRUE(shown(game + "/l3"));
            if (k + 1 < c.shown.size()) answer(false);
        }
        answer(false);
        EXPECT_EQ(t().lives(), 2) << "then the lives";
        EXPECT_EQ(text(game + "/tf_extra"), "");
        d.tap(at(game + "/btnExit"));
        d.tap(at("over/btnExit"));
    }
    EXPECT_EQ(topicStore()["extraLives"], c.stored) << "spending them is never written back";
}

INSTANTIATE_TEST_SUITE_P(Stored, ExtraLives,
                         ::testing::Values(Extra{2, {"+2", "+1", ""}},
                                           Extra{5, {"+5", "+4", "+3", "+2", "+1", ""}}, Extra{0, {""}}),
                         [](const ::testing::TestParamInfo<Extra>& i) {
                             return std::to_string(i.param.stored);
                         });

TEST_F(PairTest, PracticeKeepsEveryLifeStopsTheClockAndRecordsNothing) {
    open("antonyms", std::nullopt, withExtraLives(1));
    nlohmann::json before = topicStore();
    for (int k = 1; k <= 2; ++k) {
        startPractice(k);
        std::string game = d.screen();
        ASSERT_EQ(game, k == 1 ? "game1" : "game2");
        EXPECT_TRUE(t().practice);
        EXPECT_EQ(node(game + "/mcPractice")->look(), 2);
        EXPECT_EQ(text(game + "/tf_extra"), "") << "not shown at the start of practice";
        answer(false);  // the extra life
        EXPECT_TRUE(shown(game + "/l3"));
        for (int wrong = 0; wrong < 4; ++wrong) answer(false);
        EXPECT_EQ(t().lives(), 3);
        EXPECT_FALSE(shown(game + "/l3"));
        EXPECT_TRUE(shown(game + "/l2"));
        answer(true);
        d.advance(120000);
        EXPECT_EQ(d.screen(), game);
        EXPECT_EQ(text(game + "/tf_limit"), k == 1 ? "75" : "90");
        d.tap(at(game + "/btnExit"));
        EXPECT_EQ(d.screen(), "menu");
    }
    EXPECT_EQ(topicStore(), before);
    EXPECT_EQ(shell->profile().score(), 0);
}

TEST_F(PairTest, AFalseItemNeverOffersAPartnerAndAChoiceOffersExactlyOneAmongFourDifferentWords) {
    for (const char* module : {"antonyms", "synonyms"}) {
        SCOPED_TRACE(module);
        d.seed(3);
        open(module, std::nullopt, withExtraLives(0));
        PartnerIndex index(t().bank());
        start(1);
        int falses = 0;
        for (int item = 0; item < 300; ++item) {
            ASSERT_EQ(d.screen(), "game1");
            std::string word = text("game1/mcWord/tf1"), offered = text("game1/mcWord/tf2");
            EXPECT_EQ(index.related(word, offered), t().correct == 1) << word << " / " << offered;
            falses += t().correct == 0;
            answer(true);
        }
        EXPECT_GT(falses, 100);
        d.tap(at("game1/btnExit"));
        d.tap(at("over/btnExit"));
        start(2);
        for (int item = 0; item < 60; ++item) {
            ASSERT_EQ(d.screen(), "game2");
            std::string word = text("game2/mcWord/tf1");
            std::set<std::string> options;
            int right = 0;
            for (int k = 1; k <= 4; ++k) {
                std::string option = text("game2/o" + std::to_string(k) + "/tf");
                options.insert(option);
                if (index.related(word, option)) {
                    ++right;
                    EXPECT_EQ(k, t().correct) << word << " / " << option;
                }
            }
            EXPECT_EQ(options.size(), 4u) << word;
            EXPECT_EQ(right, 1) << word;
            answer(true);
        }
        d.key(Key::Back);
        d.root().clearChildren();
        shell = nullptr;
    }
}

TEST_F(PairTest, ABankWithRepeatedEntriesAndStraySpacesStillPlaysRightAnswers) {
    PairBank bank = parsePairBank(
        "word\tpartner\nhot\t cold\nhot\t cold\ncold\thot\nbig\tsmall\nbig \tlittle\n"
        "up\tdown\nfast\tslow\nearly\tlate\n",
        "fixture.tsv");
    ASSERT_TRUE(bank.problems.empty());
    EXPECT_EQ(bank.pairs[0].partner, "cold");
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        d.seed(static_cast<std::uint64_t>(seed));
        open("antonyms", bank.pairs, withExtraLives(5));
        PartnerIndex index(bank.pairs);
        start(1);
        while (d.screen() == "game1") {
            EXPECT_EQ(index.related(text("game1/mcWord/tf1"), text("game1/mcWord/tf2")), t().correct == 1)
                << text("game1/mcWord/tf1") << " / " << text("game1/mcWord/tf2");
            answer(true);
        }
        EXPECT_EQ(text("over/tf_score"), "160") << "every item of the list was asked";
        d.tap(at("over/btnAgain"));
        d.advance(750);
        d.tap(at("game1/btnExit"));
        d.tap(at("over/btnExit"));
        start(2);
        while (d.screen() == "game2") {
            std::set<std::string> options;
            for (int k = 1; k <= 4; ++k)
                if (shown("game2/o" + std::to_string(k)))
                    options.insert(text("game2/o" + std::to_string(k) + "/tf"));
            for (const std::string& o : options)
                EXPECT_EQ(index.related(text("game2/mcWord/tf1"), o), o == t().offered[t().correct - 1]) << o;
            answer(true);
        }
        d.key(Key::Back);
        d.root().clearChildren();
        shell = nullptr;
    }
}

TEST_F(PairTest, TheReviewListHoldsEveryPairTheRoundAsked) {
    open("antonyms", numberedBank(30));
    start(1);
    std::vector<std::string> asked;
    for (int k = 0; k < 14; ++k) {
        const WordPair& item = t().words[static_cast<std::size_t>(t().current)];
        asked.push_back(upperCase(item.first) + " - " + upperCase(item.partner));
        answer(k % 7 != 3);
    }
    // The item on the screen when the round is left was shown too, unanswered.
    const WordPair& last = t().words[static_cast<std::size_t>(t().current)];
    asked.push_back(upperCase(last.first) + " - " + upperCase(last.partner));
    d.tap(at("game1/btnExit"));
    EXPECT_EQ(t().mistakes, asked);
    d.tap(at("over/btnReview"));
    EXPECT_EQ(node("over/mcProgress")->look(), PairProgressPanel::reviewLook);
    std::string firstPage;
    for (std::size_t k = 0; k < PairProgressPanel::linesPerPage; ++k) firstPage += asked[k] + "\n";
    EXPECT_EQ(text("over/mcProgress/tf_words"), firstPage);
    EXPECT_EQ(text("over/mcProgress/tf_page"), "1 / 2");
    EXPECT_FALSE(shown("over/mcProgress/btnPrev"));
    d.tap(at("over/mcProgress/btnNext"));
    EXPECT_EQ(text("over/mcProgress/tf_words"), asked[12] + "\n" + asked[13] + "\n" + asked[14] + "\n");
    EXPECT_FALSE(shown("over/mcProgress/btnNext"));
    d.tap(at("over/mcProgress/btnQuit"));
    EXPECT_FALSE(node("over/mcProgress")->visible);
    EXPECT_EQ(node("over/mcProgress")->look(), PairProgressPanel::graphLook);
}

TEST_F(PairTest, ThePlayersKeysAnswerAndEscapeLeavesTheRoundLikeItsExitButton) {
    open("antonyms", numberedBank(40), withExtraLives(5));
    start(1);
    struct Press {
        KeyEvent key;
        int means;  // the answer the key gives
    };
    const Press presses[] = {
        {{Key::Character, 't'}, 1}, {{Key::Left}, 1}, {{Key::Character, 'f'}, 0}, {{Key::Right}, 0}};
    std::int64_t points = 0;
    for (const Press& p : presses) {
        points = changePoints(points, t().correct == p.means ? 10 : -3);
        d.key(p.key);
        EXPECT_EQ(text("game1/tf_score"), std::to_string(points));
    }
    EXPECT_EQ(t().current, 4);
    d.typeKey('x');
    d.typeKey('2');
    EXPECT_EQ(t().current, 4) << "other keys answer nothing";
    d.escape();
    EXPECT_EQ(d.screen(), "over");
    d.tap(at("over/btnExit"));

    start(2);
    for (char key : {'1', '2', '3', '4'}) {
        int before = t().current, right = t().correct;
        std::int64_t score = t().score;
        d.typeKey(key);
        EXPECT_EQ(t().current, before + 4);
        EXPECT_EQ(t().score, changePoints(score, key - '0' == right ? 10 : -3));
    }
    d.escape();
    EXPECT_EQ(d.screen(), "over");
    d.tap(at("over/btnExit"));

    // Escape leaves a practice round for the menu; the device's back key ends the topic.
    startPractice(1);
    d.escape();
    EXPECT_EQ(d.screen(), "menu");
    startPractice(2);
    d.key(Key::Back);
    EXPECT_EQ(shell->module(), nullptr);
    EXPECT_EQ(d.screen(), "menu");
}

}  // namespace
}  // namespace lx::testing
