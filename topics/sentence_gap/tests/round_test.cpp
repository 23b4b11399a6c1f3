// The sentence gap round played through the shell: modes, points, lives, countdowns,
// the end of a round, the review panel, the tiles' layout and looks.

#include <map>

#include "topics/sentence_gap/tests/round_fixture.h"

namespace lx::testing {
namespace {

TEST_F(RoundTest, TheSeriesRunsFifteenSentencesAndScoresTheSecondsLeft) {
    open("articles", underscoreBank(20), 1);
    start(1);
    for (int k = 1; k <= 15; ++k) {
        ASSERT_EQ(d.screen(), "game") << "sentence " << k;
        EXPECT_EQ(text("game/mcRound/tf_round"), "ROUND " + std::to_string(k) + "/15");
        EXPECT_EQ(text("game/tf_limit"), "45");
        d.advance(2000);  // two seconds of thinking, then the 750 ms pause
        std::int64_t before = t().score;
        tapRight();
        d.advance(749);
        int left = t().timeLimit;
        d.advance(1);
        // The one-second timer runs on through the pause, so a tick may fall on its end.
        EXPECT_GE(t().score - before, left - 1);
        EXPECT_LE(t().score - before, left);
        EXPECT_GE(left, 42);
    }
    EXPECT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), std::to_string(t().score));
    EXPECT_EQ(t().sopic().number("total"), t().score);
    EXPECT_GT(t().score, 15 * 41);
    EXPECT_EQ(t().a_played.size(), 15u);
}

TEST_F(RoundTest, ASentenceFinishedAfterItsCountdownScoresNothingAndTheNextStartsAfresh) {
    open("articles", underscoreBank(20), 1);
    start(1);
    d.advance(50000);
    EXPECT_EQ(text("game/tf_limit"), "0");
    EXPECT_EQ(d.screen(), "game");
    finishSentence();
    EXPECT_EQ(text("game/tf_score"), "0");
    EXPECT_EQ(text("game/tf_limit"), "45");
    EXPECT_EQ(text("game/mcRound/tf_round"), "ROUND 2/15");
}

TEST_F(RoundTest, TheTimeLimitEndsMidSentenceAndTheReviewShowsThatSentence) {
    open("articles", underscoreBank(30), 1);
    start(3);
    EXPECT_EQ(text("game/tf_bonus_info"), "LIMIT");
    EXPECT_EQ(text("game/tf_limit"), "75");
    finishSentence();
    finishSentence();
    EXPECT_EQ(text("game/tf_score"), "30");
    EXPECT_EQ(text("game/mcRound/tf_round"), "ROUND 3");
    std::string shown = t().sentence;
    d.advance(75000);
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), "30");
    d.tap(at("over/btnWords"));
    for (int k = 0; k < 2; ++k) d.tap(at("over/mcWords/content/btnNext"));
    EXPECT_EQ(text("over/mcWords/content/tf_lives"), "3/3");
    std::string last = d.text(at("over/mcWords/content/mcHelp/tf"));
    EXPECT_NE(last.find(t().a_played.back().second), std::string::npos);
    EXPECT_EQ(t().a_played.back().first, shown);
    d.tap(at("over/mcWords/content/btnNext"));
    EXPECT_EQ(text("over/mcWords/content/tf_lives"), "1/3");
    d.tap(at("over/mcWords/btnExit"));
    EXPECT_FALSE(d.node(at("over/mcWords"))->visible);
}

TEST_F(RoundTest, WrongTapsCostPointsAndLivesAndTheLastLifeEndsTheRound) {
    open("articles", underscoreBank(20), 1);
    start(3);
    finishSentence();
    EXPECT_EQ(text("game/tf_score"), "15");
    Node* wrong = tile(false);
    std::string path = wrong->path();
    for (int k = 0; k < 3; ++k) d.tap(path);  // the same wrong tile, three times
    EXPECT_EQ(wrong->alpha, 0.2f);
    EXPECT_EQ(text("game/tf_score"), "0");
    EXPECT_EQ(text("game/tf_lives"), "2");
    d.tap(path);
    EXPECT_EQ(d.screen(), "game");
    d.tap(path);
    EXPECT_EQ(d.screen(), "over") << "the fifth wrong tap ends the round at once";
    EXPECT_EQ(text("over/tf_score"), "0");
    EXPECT_EQ(d.sound().effects().back(), "endSound");
}

TEST_F(RoundTest, TapsDuringTheCompletionDelayAreIgnored) {
    open("articles", underscoreBank(20), 1);
    start(3);
    Node* wrong = tile(false);
    std::string path = wrong->path();
    tapRight();
    d.tap(path);
    EXPECT_EQ(t().lives(), 5);
    EXPECT_EQ(wrong->alpha, 1.0f);
    d.advance(749);
    EXPECT_EQ(text("game/tf_score"), "0");
    d.advance(1);
    EXPECT_EQ(text("game/tf_score"), "15");
}

TEST_F(RoundTest, LeavingWithTheExitButtonRecordsThePointsSoFarAndNothingAfter) {
    open("articles", underscoreBank(20), 1);
    start(3);
    finishSentence();
    tapRight();  // a completion delay still pending
    d.tap(at("game/btnExit"));
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), "15");
    d.advance(2000);
    EXPECT_EQ(t().sopic().number("total"), 15) << "the pending completion added nothing";
    EXPECT_EQ(d.screen(), "over");
}

TEST_F(RoundTest, PracticeCountsNothingAndGoesOnThroughAUsedUpBank) {
    open("articles", underscoreBank(3), 1);
    start(2);
    EXPECT_FALSE(d.node(at("game/tf_lives"))->visible);
    EXPECT_FALSE(d.node(at("game/tf_limit"))->visible);
    EXPECT_FALSE(d.node(at("game/tf_score"))->visible);
    EXPECT_TRUE(d.node(at("game/mcPractice"))->visible);
    tapWrong();
    EXPECT_EQ(t().lives(), 5);
    EXPECT_EQ(t().score, 0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(text("game/mcRound/tf_round"), "ROUND " + std::to_string(k));
        std::string played = t().correctA;
        tapRight();
        d.advance(750);
        EXPECT_TRUE(d.node(at("game/btnNext"))->visible);
        EXPECT_FALSE(d.node(at("game/holder"))->visible);
        EXPECT_NE(d.text(at("game/mcHelp/tf")).find(" " + played + " "), std::string::npos);
        d.tap(at("game/btnNext"));
    }
    EXPECT_EQ(text("game/mcRound/tf_round"), "ROUND 1") << "a new order of the bank";
    EXPECT_EQ(d.screen(), "game");
    d.advance(60000);
    EXPECT_EQ(d.screen(), "game") << "no countdown in practice";
    d.tap(at("game/btnExit"));
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_EQ(t().sopic().number("total"), 0);
}

TEST_F(RoundTest, TheHintTakesPressesOnlyWhileItHasAWrongTileToFade) {
    open("articles", underscoreBank(5), 1);
    start(2);
    const std::string hint = at("game/btnHint");
    d.tap(hint);
    int faded = 0;
    for (Node* n : t().tiles())
        if (n->alpha < 0.5f) {
            ++faded;
            std::size_t before = d.sounds().size();
            d.tap(n->path());
            EXPECT_EQ(d.sounds().size(), before) << "a faded tile answers no more";
        }
    EXPECT_EQ(faded, 1);
    EXPECT_EQ(d.pressable(hint), "") << "one wrong tile is left to fade";
    d.tap(hint);
    EXPECT_NE(d.pressable(hint), "") << "both wrong tiles are faded";
    EXPECT_LT(d.node(hint)->alpha, 1);

    // A finished sentence has nothing to fade; a wrong tile already tapped counts as faded.
    auto next = [&] {
        tapRight();
        EXPECT_NE(d.pressable(hint), "") << "the sentence is finished";
        d.advance(750);
        d.tap(at("game/btnNext"));
        EXPECT_EQ(d.pressable(hint), "") << "bright again for the next sentence";
        EXPECT_EQ(d.node(hint)->alpha, 1);
    };
    next();
    next();
    tapWrong();
    d.tap(hint);
    EXPECT_NE(d.pressable(hint), "");
    d.tap(at("game/btnExit"));

    start(1);
    EXPECT_NE(d.pressable(hint), "") << "scored modes have no hint";
    EXPECT_LT(d.node(hint)->alpha, 1);
    for (Node* n : t().tiles()) EXPECT_EQ(n->alpha, 1.0f);
    EXPECT_EQ(t().lives(), 5);
}

TEST_F(RoundTest, PlayingAgainAfterSendingTheTotalStartsTheModeJustPlayed) {
    open("articles", underscoreBank(20), 1);
    start(3);
    finishSentence();
    d.tap(at("game/btnExit"));
    d.tap(at("over/btnSubmit"));
    shell->saveLastTotal(15);
    shell->closeLeaderboard();
    d.tap(at("over/btnAgain"));
    EXPECT_EQ(d.screen(), "preload");
    d.advance(750);
    EXPECT_EQ(t().gameMode, 3);
    EXPECT_EQ(text("game/tf_limit"), "75");
}

TEST_F(RoundTest, TilesAreLaidOutByThePlacementRuleAndCentred) {
    std::vector<SentenceEntry> bank{{"A _ b.", "aa,bb,cc", "aa"}};
    open("articles", bank, 1);
    start(2);
    auto tiles = t().tiles();
    ASSERT_EQ(tiles.size(), 3u);
    float x = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->y, 0) << "one line";
        EXPECT_EQ(tiles[i]->x, x);
        x += tiles[i]->tag("w") + 15;
        EXPECT_EQ(tiles[i]->find("BC")->look(), static_cast<int>(i % 3) + 1);
    }
    Node* holder = d.node(at("game/holder"));
    float width = x - 15;
    EXPECT_FLOAT_EQ(holder->x, 195 - width / 2);
}

TEST_F(RoundTest, AChoiceWiderThanTheLineStartsOneLineLower) {
    // With the fixed test metrics a character is 0.6 x 22 units: 28 characters make a
    // background above 360.
    std::vector<SentenceEntry> bank{{"A _ b.", "abcdefghijklmnopqrstuvwxyzab,b,c,d", "b"}};
    open("articles", bank, 1);
    start(2);
    std::vector<std::pair<float, std::string>> placed;
    for (Node* n : t().tiles()) {
        auto* tf = dynamic_cast<TextField*>(n->find("tf"));
        if (tf->text().size() > 20) {
            EXPECT_GT(n->tag("w"), 360);
            EXPECT_EQ(n->x, 0);
            EXPECT_GE(n->y, 58) << "the line above is left empty when the wide tile comes first";
        }
    }
    EXPECT_EQ(t().tiles().front()->find("BC")->look(), 1);
    EXPECT_EQ(t().tiles()[3]->find("BC")->look(), 1) << "looks 1, 2, 3, 1";
}

// The centre of each line of the choices, on the screen, by the line's y.
std::map<float, float> lineCentres(const std::vector<Node*>& tiles) {
    std::map<float, std::pair<float, float>> extent;
    for (Node* n : tiles) {
        if (n->parent()->name() != "holder") continue;
        Rect r = n->worldBounds();
        auto [it, fresh] = extent.try_emplace(n->y, r.x, r.x + r.w);
        it->second = {std::min(it->second.first, r.x), std::max(it->second.second, r.x + r.w)};
    }
    std::map<float, float> centres;
    for (auto& [y, e] : extent) centres[y] = (e.first + e.second) / 2;
    return centres;
}

TEST_F(RoundTest, EachLineOfTilesIsCentredAndTheLinesCloseUpWhenTheRightTileLeaves) {
    // With the fixed test metrics each tile is 10 x 13.2 + 20 units wide: two to a line.
    std::vector<SentenceEntry> bank{{"A _ b.", "aaaaaaaaaa,bbbbbbbbbb,cccccccccc", "bbbbbbbbbb"}};
    open("articles", bank, 1);
    start(2);
    auto before = lineCentres(t().tiles());
    ASSERT_EQ(before.size(), 2u);
    for (auto [y, centre] : before) EXPECT_NEAR(centre, 195, 0.5f) << "the line at " << y;
    tapRight();
    auto after = lineCentres(t().tiles());
    ASSERT_EQ(after.size(), 1u) << "the two tiles left share the first line";
    EXPECT_EQ(after.begin()->first, 0);
    EXPECT_NEAR(after.begin()->second, 195, 0.5f);
}

TEST_F(RoundTest, AWrongTileStillShakingWhenTheLinesCloseUpSettlesInItsNewPlace) {
    std::vector<SentenceEntry> bank{{"A _ b.", "aaaaaaaaaa,bbbbbbbbbb,cccccccccc", "bbbbbbbbbb"}};
    open("articles", bank, 1);
    start(2);
    std::vector<Node*> wrong;
    for (Node* n : t().tiles())
        if (dynamic_cast<TextField*>(n->find("tf"))->text() != t().correctA) wrong.push_back(n);
    std::vector<Point> before;
    for (Node* n : wrong) {
        before.push_back({n->x, n->y});
        d.tap(n->path());
    }
    d.advance(50);  // a few frames into the shakes
    tapRight();
    std::vector<Point> closed;
    for (Node* n : t().tiles())
        if (n->parent()->name() == "holder") closed.push_back({n->x, n->y});
    ASSERT_EQ(closed.size(), wrong.size());
    bool moved = false;
    for (std::size_t i = 0; i < wrong.size(); ++i) moved = moved || before[i].y != closed[i].y;
    ASSERT_TRUE(moved) << "the right tile came before a wrong one";
    d.advance(300);
    for (std::size_t i = 0; i < wrong.size(); ++i) {
        EXPECT_NEAR(wrong[i]->x, closed[i].x, 0.5f);
        EXPECT_NEAR(wrong[i]->y, closed[i].y, 0.5f);
    }
}

TEST_F(RoundTest, ChoicesTooLongForTheAreaTakeSmallerTextNotALineUnderTheButtons) {
    // Thirteen letters: at the tiles' own size no two share a line, and four lines would
    // reach the bottom bar; a little smaller, two share each line.
    std::vector<SentenceEntry> bank{
        {"A _ b.", "abcdefghijklm,bcdefghijklmn,cdefghijklmno,defghijklmnop", "abcdefghijklm"}};
    open("articles", bank, 1);
    start(2);
    float bar = d.node(at("game/btnHint"))->worldBounds().y;
    float size = 0;
    for (Node* n : t().tiles()) {
        size = dynamic_cast<TextField*>(n->find("tf"))->size;
        EXPECT_LE(n->worldBounds().y + n->worldBounds().h, bar);
        EXPECT_TRUE(d.pressable(n->path()).empty()) << d.pressable(n->path());
    }
    EXPECT_LT(size, 22);
    EXPECT_GE(size, 18) << "no smaller than it must be";
    EXPECT_EQ(lineCentres(t().tiles()).size(), 2u);
}

TEST_F(RoundTest, TheColourToggleSwitchesEveryTileAndIgnoresPressesWhileTurning) {
    open("articles", underscoreBank(5), 1);
    start(2);
    tapRight();
    d.tap(at("game/btnBc"));
    for (Node* n : t().tiles()) EXPECT_EQ(n->find("BC")->look(), 4);
    d.advance(100);
    d.tap(at("game/btnBc"));  // still turning
    for (Node* n : t().tiles()) EXPECT_EQ(n->find("BC")->look(), 4);
    d.advance(150);
    EXPECT_EQ(d.node(at("game/btnBc"))->rotation, 180);
    d.tap(at("game/btnBc"));
    d.advance(250);
    for (Node* n : t().tiles()) EXPECT_EQ(n->find("BC")->look(), static_cast<int>(n->tag("bg")));
}

TEST_F(RoundTest, TheSentencePanelShakesForFifteenFramesAndSettles) {
    open("articles", underscoreBank(5), 1);
    start(2);
    Node* panel = d.node(at("game/mcHelp"));
    float x0 = 0, y0 = 0;  // where the panel was built
    // Fifteen frames after the layout the shake has ended near its start.
    d.advance(400);
    float x = panel->x, y = panel->y;
    EXPECT_LE(std::abs(x - x0), 0.5f);
    EXPECT_LE(std::abs(y - y0), 0.5f);
    d.advance(500);
    EXPECT_EQ(panel->x, x) << "it stays where the last step left it";
}

TEST_F(RoundTest, TheReviewMarksTheSentencesGotWrong) {
    open("articles", underscoreBank(20), 1);
    start(3);
    finishSentence();
    std::string first = dynamic_cast<TextField*>(tile(false)->find("tf"))->text();
    tapWrong();
    tapWrong();  // the same tile again: named once
    finishSentence();
    std::vector<std::string> wrongTaps;
    for (Node* n : t().tiles())
        if (n != tile(true)) {
            wrongTaps.push_back(dynamic_cast<TextField*>(n->find("tf"))->text());
            d.tap(n->path());
        }
    d.tap(at("game/btnExit"));

    // The mark shown and the line beside it.
    auto seen = [&] {
        std::string shown;
        for (auto& c : d.node(at("over/mcWords/content/mcHelp/mcMark"))->children())
            if (c->shownInTree()) shown += c->name();
        return std::pair{shown, text("over/mcWords/content/mcHelp/tf_mark")};
    };
    d.tap(at("over/btnWords"));
    const std::pair<std::string, std::string> expected[] = {
        {"right", "RIGHT FIRST TIME"},
        {"wrong", "YOU TAPPED: " + first},
        {"wrong", "YOU TAPPED: " + wrongTaps[0] + ", " + wrongTaps[1] + " \u00B7 NOT FINISHED"}};
    for (const auto& e : expected) {
        EXPECT_EQ(seen(), e);
        d.tap(at("over/mcWords/content/btnNext"));
    }

    // A sentence left untouched is neither right nor wrong.
    d.tap(at("over/mcWords/btnExit"));
    d.tap(at("over/btnAgain"));
    d.advance(750);
    d.tap(at("game/btnExit"));
    d.tap(at("over/btnWords"));
    EXPECT_EQ(seen(), (std::pair<std::string, std::string>{"unfinished", "NOT FINISHED"}));
}

TEST_F(RoundTest, EveryLookOfEveryTileKeepsItsTextReadable) {
    open("articles", {{"We saw _ owl.", "a,an,the,this", "an"}}, 1);
    start(1);
    ASSERT_EQ(t().tiles().size(), 4u);
    for (Node* tileNode : t().tiles()) {
        auto* tf = dynamic_cast<TextField*>(tileNode->find("tf"));
        for (auto& look : tileNode->find("BC")->children()) {
            auto* face = dynamic_cast<Shape*>(look.get());
            ASSERT_NE(face, nullptr);
            EXPECT_GE(contrastRatio(face->prims().back().colour, tf->colour), minTextContrast)
                << tileNode->path() << " " << face->name();
        }
    }
}

TEST_F(RoundTest, TheRoundsSoundToggleShowsTheCrossedSpeakerWhileSilent) {
    open("articles", underscoreBank(5), 1);
    d.tap(at("menu/btnMute"));
    start(1);
    EXPECT_EQ(d.node(at("game/btnMute"))->look(), 2);
    EXPECT_TRUE(d.node(at("game/btnMute/iconOff"))->shownInTree());
    d.tap(at("game/btnMute"));
    EXPECT_EQ(d.node(at("game/btnMute"))->look(), 1);
    EXPECT_EQ(d.sound().globalVolume(), 1);
}

TEST_F(RoundTest, TheReviewOfAOneSentenceRoundHasNoNextButton) {
    open("articles", underscoreBank(5), 1);
    start(3);
    d.tap(at("game/btnExit"));
    d.tap(at("over/btnWords"));
    EXPECT_EQ(text("over/mcWords/content/tf_lives"), "1/1");
    EXPECT_FALSE(d.node(at("over/mcWords/content/btnNext"))->visible);
}

TEST_F(RoundTest, AnEndedRoundStopsItsOwnAnimationsAndNoOneElses) {
    open("conditionals", underscoreBank(20), 9);
    start(3);
    tapWrong();  // the floating heart rises
    // Something of the shell's animates at the same time.
    auto& marker = d.root().add<Node>("marker");
    Handle slide = d.tweens().to(marker, Prop::X, 100, 1000);
    d.tap(at("game/btnExit"));
    ASSERT_EQ(d.screen(), "over");
    d.advance(500);
    EXPECT_TRUE(slide.active()) << "the round stopped an animation that is not its own";
    EXPECT_GT(marker.x, 0);
}

}  // namespace
}  // namespace lx::testing
