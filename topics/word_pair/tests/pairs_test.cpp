// The pairs round played through the shell: selecting, matching by the texts shown, points,
// lives, the boards drawn from the bank and the ways the round ends.
#include <algorithm>
#include <set>

#include "topics/word_pair/pair_draw.h"
#include "topics/word_pair/tests/pair_fixture.h"

namespace lx::testing {
namespace {

class PairsTest : public PairTest {
public:
    void play(std::vector<WordPair> bank) {
        d.seed(11);
        open("antonyms", std::move(bank));
        start(5);
        ASSERT_EQ(d.screen(), "game5");
    }
    Node* card(int place) { return t().cardAt(place); }
    void tapCard(int place) {
        ASSERT_NE(card(place), nullptr) << place;
        d.tap(at("game5/holder/" + card(place)->name()));
    }
    // The places of the board's cards with pair number `id`, top first.
    std::vector<int> placesOf(int id) {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i)
            if (card(i) && card(i)->tag("id") == id) out.push_back(i);
        return out;
    }
    std::string cardText(int place) { return d.text(at("game5/holder/" + card(place)->name() + "/tf")); }
    void matchPair(int id) {
        auto places = placesOf(id);
        tapCard(places[0]);
        tapCard(places[1]);
        d.advance(PairTopic::showTime);
    }
    // The top card and the first below it of another pair.
    std::pair<int, int> twoPairs() {
        int a = -1, b = -1;
        for (int i = 0; i < 6; ++i) {
            if (!card(i)) continue;
            if (a < 0)
                a = i;
            else if (b < 0 && card(i)->tag("id") != card(a)->tag("id"))
                b = i;
        }
        return {a, b};
    }
    void wrongPairing() {
        auto [a, b] = twoPairs();
        tapCard(a);
        tapCard(b);
        d.advance(PairTopic::showTime);
    }
};

TEST_F(PairsTest, ABoardShowsThreePairsWithEachWordAboveItsPartnerAndTheLooksRepeatDownTheColumn) {
    play(numberedBank(20));
    std::multiset<int> ids(t().aCards.begin(), t().aCards.end());
    EXPECT_EQ(ids, (std::multiset<int>{1, 1, 2, 2, 3, 3}));
    for (int id = 1; id <= 3; ++id) {
        auto places = placesOf(id);
        ASSERT_EQ(places.size(), 2u);
        EXPECT_EQ(cardText(places[0]), t().a_play[static_cast<std::size_t>(id - 1) * 2]);
        EXPECT_EQ(cardText(places[1]), t().a_play[static_cast<std::size_t>(id - 1) * 2 + 1]);
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(card(i)->look(), i % 3 + 1);
    EXPECT_EQ(t().mistakes.size(), 3u) << "the board's pairs are on the review list at once";
    EXPECT_EQ(t().lives(), 5);
    EXPECT_EQ(text("game5/tf_limit"), "90");
}

TEST_F(PairsTest, PressingTheSameCardTwiceSelectsAndDeselectsItWithoutJudgement) {
    play(numberedBank(20));
    tapCard(0);
    EXPECT_FLOAT_EQ(card(0)->scaleX, 0.9f);
    tapCard(0);
    EXPECT_FLOAT_EQ(card(0)->scaleX, 1.f);
    EXPECT_TRUE(d.sounds().empty() || d.sounds().back().effect != "wrong");
    EXPECT_EQ(text("game5/tf_score"), "0");
    EXPECT_EQ(t().lives(), 5);
    // The digits select the cards from the top, as a press does.
    d.typeKey('2');
    EXPECT_FLOAT_EQ(card(1)->scaleX, 0.9f);
}

TEST_F(PairsTest, ARightPairEarnsTenAndLeavesAfterTheShowTimeDuringWhichPressesAreIgnored) {
    play(numberedBank(20));
    auto places = placesOf(2);
    int other = placesOf(3)[0];
    tapCard(places[0]);
    tapCard(places[1]);
    EXPECT_EQ(text("game5/tf_score"), "10");
    EXPECT_EQ(d.sounds().back().effect, "right");
    EXPECT_EQ(d.sounds().back().volume, 2);
    tapCard(other);
    EXPECT_FLOAT_EQ(card(other)->scaleX, 1.f) << "locked while the pair is shown";
    d.advance(PairTopic::showTime);
    EXPECT_EQ(card(places[0]), nullptr);
    EXPECT_EQ(card(places[1]), nullptr);
    EXPECT_EQ(t().pairsFound, 1);
    tapCard(other);
    EXPECT_FLOAT_EQ(card(other)->scaleX, 0.9f);
}

TEST_F(PairsTest, AWrongPairingCostsTwoPointsNeverBelowZeroAndALife) {
    play(numberedBank(20));
    matchPair(1);
    wrongPairing();
    EXPECT_EQ(text("game5/tf_score"), "8");
    EXPECT_EQ(t().lives(), 4);
    EXPECT_FALSE(shown("game5/l5"));
    EXPECT_EQ(d.sounds().back().effect, "wrong");
    EXPECT_EQ(d.sounds().back().volume, 1);
    int a = twoPairs().first;
    EXPECT_EQ(card(a)->look(), a % 3 + 1) << "back to its own look";
    EXPECT_FLOAT_EQ(card(a)->scaleX, 1.f);
    t().score = 1;
    auto [b, c] = twoPairs();
    tapCard(b);
    tapCard(c);
    EXPECT_EQ(text("game5/tf_score"), "0");
}

TEST_F(PairsTest, TheFifthWrongPairingEndsTheRoundAtOnce) {
    play(numberedBank(20));
    for (int k = 0; k < 4; ++k) wrongPairing();
    EXPECT_EQ(d.screen(), "game5");
    EXPECT_TRUE(shown("game5/l1"));
    auto [a, b] = twoPairs();
    tapCard(a);
    tapCard(b);
    EXPECT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), "0");
    EXPECT_EQ(topicStore()["progress5"], (nlohmann::json{0, 0}));
}

TEST_F(PairsTest, TheNextBoardComesAfterThreePairsAndTheReviewListHoldsEveryBoardShown) {
    play(numberedBank(20));
    std::vector<std::string> first = t().a_play;
    for (int id = 1; id <= 3; ++id) matchPair(id);
    EXPECT_EQ(t().current, 3);
    EXPECT_EQ(t().pairsFound, 0);
    for (int i = 0; i < 6; ++i) ASSERT_NE(card(i), nullptr);
    EXPECT_NE(t().a_play, first);
    EXPECT_EQ(text("game5/tf_score"), "30");
    matchPair(1);
    d.tap(at("game5/btnExit"));
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(t().mistakes.size(), 6u) << "including the board left unfinished";
    EXPECT_EQ(topicStore()["g5"], 40);
}

TEST_F(PairsTest, TheRoundEndsWhenTheBankRunsOutOrTheTimeIsUp) {
    play(numberedBank(5));
    for (int id = 1; id <= 3; ++id) matchPair(id);
    EXPECT_EQ(d.screen(), "over") << "two pairs cannot make a board";
    EXPECT_EQ(text("over/tf_score"), "30");

    d.root().clearChildren();
    shell = nullptr;
    play(numberedBank(20));
    d.advance(89999);
    EXPECT_EQ(text("game5/tf_limit"), "1");
    d.advance(1);
    EXPECT_EQ(d.screen(), "over");
}

TEST_F(PairsTest, ABoardNeverShowsOneTextTwiceWhileTheBankHasAnotherPairToDraw) {
    // Shared partners and swapped twins: a board holding one of them would clash.
    std::vector<WordPair> bank = numberedBank(14);
    for (int k : {1, 5, 9}) bank[static_cast<std::size_t>(k)].partner = "same";
    bank.push_back({"up", "down"});
    bank.push_back({"down", "up"});
    bank.push_back({"same", "different"});
    play(bank);
    for (int board = 0; board < 4; ++board) {
        std::set<std::string> texts(t().a_play.begin(), t().a_play.end());
        EXPECT_EQ(texts.size(), 6u) << "board " << board;
        for (int id = 1; id <= 3; ++id) matchPair(id);
    }
    EXPECT_EQ(t().current, 12);
}

// Fixture banks with nothing left to draw in place of a clash: two cards of the board read the same.
TEST_F(PairsTest, WhereOnlyClashingPairsAreLeftCardsThatReadTheSameAreOneToThePlayer) {
    struct Case {
        std::vector<WordPair> bank;
        const char* twice;  // the text two cards show
    };
    const Case cases[] = {
        // Two words of one partner: either SMALL pairs with either word.
        {{{"big", "small"}, {"little", "small"}, {"hot", "cold"}}, "SMALL"},
        // Twins both ways: each text twice, any UP with any DOWN.
        {{{"up", "down"}, {"down", "up"}, {"hot", "cold"}}, "UP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twice);
        play(c.bank);
        ASSERT_EQ(std::count(t().a_play.begin(), t().a_play.end(), c.twice), 2);
        // Pairs p and q both show the text; r is the third. Each pair's card that reads it,
        // and its other card.
        std::vector<int> ids;
        for (int id = 1; id <= 3; ++id)
            if (t().a_play[static_cast<std::size_t>(id - 1) * 2] == c.twice ||
                t().a_play[static_cast<std::size_t>(id - 1) * 2 + 1] == c.twice)
                ids.push_back(id);
        ASSERT_EQ(ids.size(), 2u);
        auto split = [&](int id) {
            auto places = placesOf(id);
            return cardText(places[0]) == c.twice ? std::pair{places[0], places[1]}
                                                  : std::pair{places[1], places[0]};
        };
        auto [pTwice, pOther] = split(ids[0]);
        auto [qTwice, qOther] = split(ids[1]);
        // Two cards tapped that read as a pair: found, no life lost.
        auto found = [&](int first, int second, const char* score, int pairsFound) {
            tapCard(first);
            tapCard(second);
            EXPECT_EQ(t().lives(), 5);
            EXPECT_EQ(text("game5/tf_score"), score);
            d.advance(PairTopic::showTime);
            EXPECT_EQ(t().pairsFound, pairsFound);
        };
        // The other card of p with q's card of the text: what the player sees is p.
        found(pOther, qTwice, "10", 1);
        // What is left of the two reads as q.
        found(qOther, pTwice, "20", 2);
        matchPair(6 - ids[0] - ids[1]);
        EXPECT_EQ(d.screen(), "over") << "the bank is used up";
        EXPECT_EQ(text("over/tf_score"), "30");
        d.root().clearChildren();
        shell = nullptr;
    }
}

TEST_F(PairsTest, WhereTextsRepeatTwoCardsThatReadNoPairOfTheBoardAreStillWrong) {
    play({{"big", "small"}, {"little", "small"}, {"tiny", "small"}});
    auto one = placesOf(1), two = placesOf(2);
    tapCard(one[0]);
    tapCard(two[0]);
    EXPECT_EQ(t().lives(), 4) << "two words are no pair";
    d.advance(PairTopic::showTime);
    EXPECT_EQ(t().pairsFound, 0);
}

TEST(PairBoardTest, APairThatClashesGivesWayToTheNextThatDoesNotAndTheRestKeepTheirOrder) {
    std::vector<WordPair> words = {{"a", "b"}, {"c", "b"}, {"b", "a"}, {"d", "e"}, {"f", "g"}, {"h", "i"}};
    ASSERT_TRUE(drawBoard(words, 0, 3));
    EXPECT_EQ(words, (std::vector<WordPair>{
                         {"a", "b"}, {"d", "e"}, {"f", "g"}, {"c", "b"}, {"b", "a"}, {"h", "i"}}));
    // From the fourth pair on: "c - b" and "b - a" clash, "h - i" is all that fits.
    ASSERT_TRUE(drawBoard(words, 3, 3));
    EXPECT_EQ(words[3], (WordPair{"c", "b"}));
    EXPECT_EQ(words[4], (WordPair{"h", "i"}));
    EXPECT_EQ(words[5], (WordPair{"b", "a"})) << "nothing else to draw: the clash stays";
    EXPECT_FALSE(drawBoard(words, 4, 3));
}

}  // namespace
}  // namespace lx::testing
