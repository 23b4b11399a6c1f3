// What sets the six sentence topics' rounds apart, checked on small banks of their own.

#include "platform/ui/palette.h"
#include "topics/sentence_gap/tests/round_fixture.h"

namespace lx::testing {
namespace {

struct TopicCase {
    const char* module;
    int tile;
    const char* seriesLabel;  // mode 1, first sentence
    int perSentence, roundSeconds, delay, practiceDelay;
    bool held;
    float wrongOpacity;
    const char* combo;
    const char* wrong;
    bool floatingHeart;
};

const TopicCase topics[] = {
    {"articles", 1, "ROUND 1/15", 45, 75, 750, 750, false, 0.2f, "comboSound", "wrong", false},
    {"prepositions", 2, "ROUND 1/15", 45, 75, 750, 750, false, 0.5f, "comboSound", "wrong", false},
    {"pronouns", 3, "ROUND 1/15", 45, 120, 750, 750, false, 0.2f, "comboSound", "wrong", false},
    {"past_tenses", 4, "ROUND 1/15", 45, 120, 750, 750, false, 0.2f, "comboSound", "wrong", false},
    {"conditionals", 9, "ROUND 1/12", 60, 180, 1550, 500, true, 0.2f, "comboSoundG9", "wrongG9", true},
    {"phrasal_verbs", 10, "ROUND 1/12", 60, 180, 1550, 500, true, 0.2f, "comboSoundG9", "wrongG9", true},
};

class EachTopic : public RoundTest, public ::testing::WithParamInterface<TopicCase> {
protected:
    void openIt() {
        const TopicCase& c = GetParam();
        bool words = std::string(c.module) == "prepositions";
        open(c.module, words ? prepositionBank(20) : underscoreBank(20), c.tile);
    }
};

TEST_P(EachTopic, TheSeriesHasItsLabelCountdownDelayAndSounds) {
    const TopicCase& c = GetParam();
    openIt();
    start(1);
    EXPECT_EQ(text("game/mcRound/tf_round"), c.seriesLabel);
    EXPECT_EQ(text("game/tf_limit"), std::to_string(c.perSentence));
    d.advance(1000);
    Node* heart = d.node(at("game/heartHolder/heartMc"));
    EXPECT_EQ(heart != nullptr, c.floatingHeart);
    if (heart) {
        EXPECT_FALSE(heart->shownInTree()) << "at rest it would stand over the lives icon";
    }
    Node* wrong = tile(false);
    d.tap(wrong->path());
    EXPECT_FLOAT_EQ(wrong->alpha, c.wrongOpacity);
    EXPECT_EQ(d.sound().effects().back(), c.wrong);
    if (heart) {
        EXPECT_FLOAT_EQ(heart->y, 38.4f);
        EXPECT_TRUE(heart->shownInTree());
        // On its way it covers no control of the screen.
        std::vector<Node*> controls;
        auto collect = [&controls](Node& n, auto& self) -> void {
            if (!n.shownInTree()) return;
            if (n.onPress) controls.push_back(&n);
            for (const auto& child : n.children()) self(*child, self);
        };
        collect(*d.node(at("game")), collect);
        ASSERT_FALSE(controls.empty());
        for (int ms = 0; ms < 1000; ms += 20) {
            Rect h = heart->worldBounds();
            for (Node* control : controls) {
                Rect b = control->worldBounds();
                bool apart = h.x + h.w <= b.x || b.x + b.w <= h.x || h.y + h.h <= b.y || b.y + b.h <= h.y;
                EXPECT_TRUE(apart) << control->path() << " at " << ms << " ms";
            }
            d.advance(20);
        }
        EXPECT_FLOAT_EQ(heart->y, -83);
        EXPECT_FALSE(heart->shownInTree());
    }
    tapRight();
    EXPECT_EQ(d.sound().effects().back(), c.combo);
    EXPECT_EQ(t().paused, c.held);
    std::string before = text("game/tf_limit");
    d.advance(c.delay - 1);
    if (c.held) {
        EXPECT_EQ(text("game/tf_limit"), before) << "the countdown holds from the right tap";
    }
    EXPECT_EQ(t().score, 0);
    d.advance(1);
    EXPECT_GT(t().score, 0);
}

TEST_P(EachTopic, TheTimeLimitAndPracticeFollowTheTopicsSettings) {
    const TopicCase& c = GetParam();
    openIt();
    start(3);
    EXPECT_EQ(text("game/tf_limit"), std::to_string(c.roundSeconds));
    d.tap(at("game/btnExit"));
    d.tap(at("over/btnExit"));
    start(2);
    tapRight();
    d.advance(c.practiceDelay);
    EXPECT_TRUE(d.node(at("game/btnNext"))->visible);
}

TEST_P(EachTopic, PracticeDrawsNoScoreLivesOrCountdown) {
    openIt();
    start(1);
    const Point scoreStat{Stage::width - ui::margin - 40, 91};
    EXPECT_NE(d.stage().topmostAt(scoreStat), d.node(at("game/bg"))) << "the score is drawn in a scored mode";
    d.tap(at("game/btnExit"));
    d.tap(at("over/btnExit"));
    start(2);
    // Across the band of the three stats, only the practice badge is drawn on the background.
    Node* background = d.node(at("game/bg"));
    Node* badge = d.node(at("game/mcPractice"));
    for (float y : {70.f, 91.f, 112.f})
        for (float x = ui::margin; x < Stage::width - ui::margin; x += 6) {
            Node* top = d.stage().topmostAt({x, y});
            EXPECT_TRUE(top == background || top->parent() == badge)
                << top->path() << " at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Sentence, EachTopic, ::testing::ValuesIn(topics),
                         [](const auto& info) { return std::string(info.param.module); });

TEST_F(RoundTest, PrepositionsBlankTheAnswerWordAndEndPracticeAfterFifteen) {
    open("prepositions", prepositionBank(20), 2);
    // The menu and the how-to page tell the player that this practice has an end.
    EXPECT_NE(text("menu/b2/tf_info").find("15 SENTENCES"), std::string::npos) << text("menu/b2/tf_info");
    d.tap(at("menu/b2"));
    EXPECT_NE(text("howto/help/page2/tf_help").find("ends after 15 sentences"), std::string::npos)
        << text("howto/help/page2/tf_help");
    d.tap(at("howto/btnExit"));
    start(2);
    EXPECT_EQ(text("game/mcRound/tf_round"), "ROUND 1/15");
    EXPECT_EQ(d.text(at("game/mcHelp/tf")), "WE MEET __ NOON ON DAY " + t().sentence.substr(23));
    for (int k = 1; k <= 15; ++k) {
        tapRight();
        d.advance(750);
        EXPECT_EQ(d.node(at("game/btnNext"))->look(), k == 15 ? 2 : 1);
        d.tap(at("game/btnNext"));
    }
    EXPECT_EQ(d.screen(), "menu");
}

TEST_F(RoundTest, APrepositionSentenceWithItsAnswerTwiceIsFinishedByOneTap) {
    std::vector<SentenceEntry> bank{{"We sit in the shade in summer.", "in,on,at", "in"}};
    open("prepositions", bank, 2);
    start(1);
    EXPECT_EQ(d.text(at("game/mcHelp/tf")), "WE SIT __ THE SHADE __ SUMMER.");
    tapRight();
    EXPECT_EQ(d.text(at("game/mcHelp/tf")), "WE SIT IN THE SHADE IN SUMMER.");
    EXPECT_FALSE(t().allow);
}

TEST_F(RoundTest, ConditionalsCountTheirRoundsOnAcrossANewOrder) {
    open("conditionals", underscoreBank(2), 9);
    start(2);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(text("game/mcRound/tf_round"), "ROUND " + std::to_string(k));
        tapRight();
        d.advance(500);
        d.tap(at("game/btnNext"));
    }
    EXPECT_EQ(t().counterS, 3);
    EXPECT_EQ(t().current_a, 1);
}

TEST_F(RoundTest, ConditionalsStopEverySoundBeforeTheirEndSoundAndCallNoAd) {
    open("conditionals", underscoreBank(20), 9);
    start(3);
    tapWrong();
    d.tap(at("game/btnExit"));
    EXPECT_EQ(d.sound().soundingEffects(), std::vector<std::string>{"endSoundG9"});
}

}  // namespace
}  // namespace lx::testing

namespace lx::testing {
namespace {

TEST_F(RoundTest, AScoredRoundLeftEarlyStillGoesIntoTheHistory) {
    open("past_tenses", underscoreBank(20), 4);
    start(3);
    finishSentence();
    d.tap(at("game/btnExit"));
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(d.storeJson("pastsensessssss")["progress3"], nlohmann::json::array({0, 15}));
    d.tap(at("over/btnExit"));
    start(2);
    d.tap(at("game/btnExit"));
    EXPECT_EQ(d.storeJson("pastsensessssss")["progress2"], nlohmann::json::array({0}))
        << "practice adds nothing";
}

}  // namespace
}  // namespace lx::testing
