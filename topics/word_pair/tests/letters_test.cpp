// The letter-guess round played through the shell: the answer's tiles and their layout, the
// keys, points, lives and seconds of each item, and the run's eight items and its ends.
#include <cctype>
#include <set>

#include "topic_frame/round_kit/keyboard.h"
#include "topics/word_pair/tests/pair_fixture.h"

namespace lx::testing {
namespace {

// Helpers that play the round by its keys. They read the answer from the topic, so the tests do
// not depend on the order in which the items come up.
class LettersTest : public PairTest {
public:
    void play(std::vector<WordPair> bank, bool inPractice = false) {
        // The seed is set before the topic opens, so that the order of the items is the same on
        // each run.
        d.seed(5);
        open("antonyms", std::move(bank));
        if (inPractice)
            startPractice(3);
        else
            start(3);
        // This stops only the helper when it fails; the test that called it goes on.
        ASSERT_EQ(d.screen(), "game3");
    }
    // In capitals, because the tiles and the key names are compared in capitals.
    std::string answer() const { return upperCase(t().words[static_cast<std::size_t>(t().current)].partner); }
    std::string tileText(std::size_t k) const {
        return text("game3/g23/holder/Letter" + std::to_string(k) + "/tf_letter");
    }
    Node* tile(std::size_t k) const { return node("game3/g23/holder/Letter" + std::to_string(k)); }
    // Every letter of the answer once, each by its key; all but the last when `keepLast`.
    void solve(bool keepLast = false) {
        // Repeated letters are typed once, as one press shows them everywhere: BANANA needs B, A
        // and N. Spaces and marks have no key and are passed over. With `keepLast` the item stays
        // open, and a later full call finishes it, since the dimmed keys it types again do
        // nothing.
        std::string letters;
        for (char c : answer())
            if (std::isalpha(static_cast<unsigned char>(c)) && letters.find(c) == std::string::npos)
                letters += c;
        if (keepLast) letters.pop_back();
        for (char c : letters) d.typeKey(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // Presses keys whose letters the answer does not hold.
    void miss(int n) {
        std::string a = answer();
        for (char c = 'A'; c <= 'Z' && n > 0; ++c) {
            Node* key = node(std::string("game3/g23/keyb/keys/") + keyName(c));
            // Keys already dimmed are passed over, so a second call goes on with new misses. When
            // no fitting key is left, the helper stops short of `n` without a word.
            if (a.find(c) != std::string::npos || !key || key->alpha < 1) continue;
            d.typeKey(static_cast<char>(std::tolower(c)));
            --n;
        }
    }
    // The next buttons shown anywhere on the round's screen.
    int nextButtonsShown() const {
        int n = 0;
        // The lambda gets itself as an argument in order to walk down the tree. A button counts
        // only if its parents are visible too.
        auto count = [&n](const Node& node, auto& self) -> void {
            if (node.name() == "btnNext" && node.shownInTree()) ++n;
            for (const auto& child : node.children()) self(*child, self);
        };
        count(*node("game3"), count);
        return n;
    }
    static std::string keyName(char c) {
        // The letters lie on buttons 2 to 27; button 1 is the empty key.
        for (int k = 2; k <= 27; ++k)
            if (roundKeyChars[static_cast<std::size_t>(k)] == std::string(1, c))
                return "btn" + std::to_string(k);
        return "";
    }
};

// Eight pairs fill one run. The partners hold letters only, with no space or mark, so the number
// of different characters is also the number of keys to press, which the scoring test relies on.
std::vector<WordPair> eightItems() {
    return {{"hot", "cold"},  {"up", "down"},   {"in", "out"},  {"big", "small"},
            {"old", "young"}, {"fast", "slow"}, {"wet", "dry"}, {"high", "low"}};
}

TEST_F(LettersTest, AnItemAsksForThePartnerOfTheWordAndShowsItsTilesEmpty) {
    play(eightItems());
    const WordPair& item = t().words[0];
    EXPECT_EQ(text("game3/g23/tf_text"), "AN ANTONYM OF '" + upperCase(item.first) + "' IS?");
    EXPECT_EQ(text("game3/g23/Symbol18copy_79/tf_round"), "ROUND 1/8");
    EXPECT_EQ(text("game3/g23/tf_joke"), "180");
    EXPECT_EQ(text("game3/g23/tf_lives"), "5");
    for (std::size_t k = 0; k < item.partner.size(); ++k) EXPECT_EQ(tileText(k), "");
    EXPECT_FALSE(shown("game3/g23/keyb/keys/btn1")) << "the empty key is not offered";
    EXPECT_TRUE(shown("game3/g23/keyb/keys/btn2"));
    EXPECT_EQ(text("game3/g23/keyb/keys/btn21/key"), "Z");
    EXPECT_EQ(nextButtonsShown(), 0);
    EXPECT_FALSE(shown("game3/g23/keyb/btnSubmit"));
}

TEST_F(LettersTest, ALetterThreeTimesInTheAnswerIsShownEverywhereByOnePressForFivePointsOnce) {
    play({{"apple", "banana"}});
    d.tap(at("game3/g23/keyb/keys/" + keyName('A')));
    // What is counted here is tiles, not presses: BANANA has its A at 1, 3 and 5, so one key gives
    // three.
    EXPECT_EQ(t().found(), 3);
    EXPECT_EQ(text("game3/g23/tf_score"), "5");
    for (std::size_t k : {1u, 3u, 5u}) EXPECT_EQ(tileText(k), "A");
    EXPECT_EQ(tileText(0), "");
    EXPECT_FLOAT_EQ(node("game3/g23/keyb/keys/" + keyName('A'))->alpha, 0.2f);
    d.typeKey('a');
    EXPECT_EQ(text("game3/g23/tf_score"), "5") << "a dimmed key does nothing";
    EXPECT_EQ(t().itemLives(), 5);
}

TEST_F(LettersTest, TheAnswerIsLaidOutWordByWordScaledAndCentred) {
    struct Case {
        const char* partner;
        std::vector<Point> tiles;  // some tiles' places in the answer area
        float scale;
        std::size_t toShowAtOnce;
    };
    // Tiles stand 30 apart. In "very big cat" the second word starts at 4 x 30 + 14 = 134 and the
    // third at 134 + 3 x 30 + 14 = 238. With the last tile's 29 added the widths are 327, 389, 299
    // and 149, and times their scales all stay within 370.
    const Case cases[] = {
        // Words of 4, 3 and 3: a gap of 14 after each word.
        {"very big cat", {{0, 0}, {90, 0}, {134, 0}, {238, 0}, {298, 0}}, 1.10f, 0},
        // 13 letters fail the test of the first line (13 x 31 > 385): the first line stays empty.
        {"extraordinary", {{0, 38}, {360, 38}}, 0.95f, 0},
        {"well-known", {{0, 0}, {270, 0}}, 1.20f, 1},
        {"short", {{0, 0}, {120, 0}}, 1.4f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partner);
        play({{"word", c.partner}});
        std::size_t k = 0, letters = 0;
        std::string compact;
        // A space takes no tile, while a hyphen does.
        for (char ch : std::string(c.partner))
            if (ch != ' ') compact += ch;
        std::vector<std::size_t> picks;
        // For the three words these are the first and last tile of the first word, the first tiles
        // of the other two and the last tile of all.
        if (c.tiles.size() == 5)
            picks = {0, 3, 4, 7, 9};
        else
            picks = {0, compact.size() - 1};
        for (std::size_t i = 0; i < c.tiles.size(); ++i) {
            Node* n = tile(picks[i]);
            ASSERT_NE(n, nullptr);
            EXPECT_FLOAT_EQ(n->x, c.tiles[i].x);
            EXPECT_FLOAT_EQ(n->y, c.tiles[i].y);
        }
        // The walk ends at the first tile that does not exist. Blank tiles are the letters still
        // to find; the rest are shown from the start, which here is only the hyphen.
        for (; tile(k); ++k)
            if (tileText(k).empty()) ++letters;
        EXPECT_EQ(k, compact.size());
        EXPECT_EQ(k - letters, c.toShowAtOnce);
        if (c.toShowAtOnce) {
            EXPECT_EQ(tileText(4), "-") << "marks need no key";
        }
        Node* holder = node("game3/g23/holder");
        EXPECT_NEAR(holder->scaleX, c.scale, 1e-4);
        EXPECT_LE(holder->scaleX * (c.tiles.back().x + 29), 370.f + 1e-3f);
        EXPECT_NEAR(holder->x + holder->scaleX * (c.tiles.back().x + 29) / 2, Stage::width / 2, 0.01);
        EXPECT_FLOAT_EQ(holder->y, 240);
        d.root().clearChildren();
        shell = nullptr;
    }
}

TEST_F(LettersTest, EightSolvedItemsScoreTheirKeysTheirSecondsAndTheLastTwoHundredMore) {
    play(eightItems());
    std::int64_t expected = 0;
    for (int item = 0; item < 7; ++item) {
        std::string spelt = answer();
        std::set<char> letters(spelt.begin(), spelt.end());
        solve();
        // Five points for each different letter, one for each of the 180 seconds left and 50 for
        // the item. No time passes while typing, so COLD makes 20 + 180 + 50 = 250.
        expected += 5 * static_cast<std::int64_t>(letters.size()) + 180 + 50;
        EXPECT_EQ(text("game3/g23/tf_score"), std::to_string(expected));
        EXPECT_TRUE(t().itemCompleted());
        EXPECT_EQ(node("game3/g23/keyb")->look(), 2);
        EXPECT_EQ(nextButtonsShown(), 1) << "one next button, the keyboard's";
        EXPECT_TRUE(shown("game3/g23/keyb/btnNext"));
        d.tap(at("game3/g23/keyb/btnNext"));
        EXPECT_EQ(t().current, item + 1);
        EXPECT_EQ(text("game3/g23/tf_joke"), "180");
    }
    EXPECT_EQ(text("game3/g23/Symbol18copy_79/tf_round"), "ROUND 8/8");
    // One letter is held back so that the clock can run with the item open: 180 less 80 seconds
    // leaves 100. The full call then adds one new key, 5 + 100 + 50 + 200 = 355.
    solve(true);
    d.advance(80000);
    EXPECT_EQ(text("game3/g23/tf_joke"), "100");
    std::int64_t before = std::stoll(text("game3/g23/tf_score"));
    solve();
    EXPECT_EQ(std::stoll(text("game3/g23/tf_score")) - before, 5 + 100 + 50 + 200);
    EXPECT_EQ(node("game3/g23/keyb")->look(), 3);
    EXPECT_EQ(nextButtonsShown(), 0);
    d.tap(at("game3/g23/keyb/btnSubmit"));
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(topicStore()["g3"], before + 355);
    EXPECT_TRUE(t().mistakes.empty()) << "the run adds nothing to the review list";
}

TEST_F(LettersTest, EnterGoesToTheNextItemAndEndsTheRunWhenTheKeyboardShowsThoseButtons) {
    play(eightItems());
    d.key(Key::Enter);
    EXPECT_EQ(t().current, 0) << "the keys show: Enter does nothing";
    solve();
    ASSERT_EQ(node("game3/g23/keyb")->look(), 2);
    d.key(Key::Enter);
    EXPECT_EQ(t().current, 1);
    // Five misses use up the five lives, so the keyboard now shows the button that ends the run,
    // and Enter has to do the same.
    miss(5);
    ASSERT_GE(node("game3/g23/keyb")->look(), 3);
    d.key(Key::Enter);
    EXPECT_EQ(d.screen(), "over");
}

TEST_F(LettersTest, EachMissCostsALifeAndTenSecondsAndTheFifthFailsTheItemAndEndsTheRun) {
    play(eightItems());
    // Some points are made first; otherwise a score that stays the same would say nothing about
    // the cost of a miss.
    solve(true);
    std::string points = text("game3/g23/tf_score");
    miss(4);
    EXPECT_EQ(text("game3/g23/tf_joke"), "140");
    EXPECT_EQ(text("game3/g23/tf_lives"), "1");
    EXPECT_EQ(node("game3/g23/l1")->look(), 2) << "the last life";
    EXPECT_EQ(text("game3/g23/tf_score"), points) << "misses cost no points";
    EXPECT_EQ(d.sounds().back().effect, "wrong");
    EXPECT_DOUBLE_EQ(d.sounds().back().volume, 0.7);
    miss(1);
    EXPECT_FALSE(shown("game3/g23/l1"));
    EXPECT_TRUE(t().itemCompleted());
    EXPECT_EQ(node("game3/g23/keyb")->look(), 4);
    EXPECT_EQ(text("game3/g23/tf_joke"), "140") << "the failing miss leaves the texts";
    EXPECT_FALSE(tileText(0).empty()) << "the answer is shown";
    d.advance(5000);
    EXPECT_EQ(text("game3/g23/tf_joke"), "140") << "the clock is off";
    d.typeKey('q');
    EXPECT_EQ(text("game3/g23/tf_score"), points);
    d.tap(at("game3/g23/keyb/btnSubmit"));
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), points);
}

TEST_F(LettersTest, TheClockFailsAnItemAndTheEndButtonEndsTheRunAtOnce) {
    play(eightItems());
    // One millisecond before the end the clock still shows 1. The next one fails the item, but the
    // results wait until the player asks for them.
    d.advance(179999);
    EXPECT_EQ(text("game3/g23/tf_joke"), "1");
    d.advance(1);
    EXPECT_EQ(node("game3/g23/keyb")->look(), 4);
    EXPECT_EQ(d.screen(), "game3");

    d.root().clearChildren();
    shell = nullptr;
    play(eightItems());
    solve(true);
    d.tap(at("game3/g23/btnEnd"));
    ASSERT_EQ(d.screen(), "over");
    // The points of the unfinished item count: what is recorded is the score on the results
    // screen.
    EXPECT_EQ(topicStore()["progress3"].back(), std::stoll(text("over/tf_score")));
}

TEST_F(LettersTest, PracticeLosesNoLivesAndNoTimeButByMissesAndTheEighteenthMissFails) {
    // An answer of two letters leaves 24 keys to miss with, enough for the 18 needed here.
    play({{"one", "ab"}}, true);
    EXPECT_EQ(node("game3/g23/mcPractice")->look(), 2);
    d.advance(5000);
    EXPECT_EQ(text("game3/g23/tf_joke"), "180");
    // In practice the clock stands still and only misses take seconds: 17 x 10 leaves 10 of the
    // 180, and the eighteenth brings it to 0 with all five lives still there.
    miss(17);
    EXPECT_EQ(text("game3/g23/tf_joke"), "10");
    EXPECT_EQ(t().itemLives(), 5);
    EXPECT_FALSE(t().itemCompleted());
    miss(1);
    EXPECT_TRUE(t().itemCompleted());
    EXPECT_EQ(node("game3/g23/keyb")->look(), 4);
    d.tap(at("game3/g23/keyb/btnSubmit"));
    EXPECT_EQ(d.screen(), "menu");
}

}  // namespace
}  // namespace lx::testing
