// Score histories and the progress panel.

#include "topic_frame/progress_panel.h"
#include "topic_frame/tests/topic_fixture.h"

namespace lx::testing {
namespace {

using nlohmann::json;

TEST(ProgressPanel, DrawsOnePointPerRoundScaledToTheBest) {
    FixedTextMetrics m;
    ProgressPanel panel(m, "PRONOUNS");
    panel.initProgress({0, 40, 80}, 80);
    std::vector<std::pair<float, float>> points;
    const Shape* line = nullptr;
    for (auto& c : panel.graph().children()) {
        if (c->name() == "mcPoint") points.emplace_back(c->x, c->y);
        if (c->name() == "line") line = dynamic_cast<const Shape*>(c.get());
    }
    EXPECT_EQ(points, (std::vector<std::pair<float, float>>{{0, 0}, {195, -110}, {390, -220}}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->prims()[0].thickness, 3);
    EXPECT_EQ(line->prims()[0].colour, Colour::rgb(0x99CC00));
    EXPECT_EQ(dynamic_cast<TextField*>(panel.find("tf_played"))->text(), "2x");
    EXPECT_EQ(dynamic_cast<TextField*>(panel.find("tf_best"))->text(), "80");
}

TEST(ProgressPanel, AHistoryWithoutScaleStillOpens) {
    FixedTextMetrics m;
    for (auto history : {Store::List{0}, Store::List{0, 0, 0}}) {
        ProgressPanel panel(m, "PRONOUNS");
        panel.initProgress(history, 0);
        EXPECT_EQ(dynamic_cast<TextField*>(panel.find("tf_played"))->text(), std::to_string(history.size() - 1) + "x");
        for (auto& c : panel.graph().children()) {
            EXPECT_EQ(c->y, 0) << "on the base line";
            EXPECT_FALSE(std::isnan(c->x));
        }
    }
}

TEST(ProgressPanel, ALongHistoryDrawsAtMostOnePointPerUnitOfWidthAndKeepsItsBest) {
    FixedTextMetrics m;
    ProgressPanel panel(m, "PRONOUNS");
    Store::List history(1'000'000, 10);
    history[0] = 0;
    history[654'321] = 90;  // the best, somewhere in the middle
    panel.initProgress(history, 90);
    std::vector<float> xs;
    float top = 0;
    for (auto& c : panel.graph().children())
        if (c->name() == "mcPoint") {
            xs.push_back(c->x);
            top = std::min(top, c->y);
        }
    ASSERT_LE(xs.size(), static_cast<std::size_t>(ProgressPanel::graphWidth) + 1);
    EXPECT_GT(xs.size(), 300u) << "the graph still has its detail";
    EXPECT_EQ(xs.front(), 0);
    EXPECT_EQ(xs.back(), ProgressPanel::graphWidth);
    EXPECT_EQ(top, -ProgressPanel::graphHeight) << "the best round touches the top";
    EXPECT_EQ(dynamic_cast<TextField*>(panel.find("tf_played"))->text(), "999999x");
    // A history that fits is drawn as it is.
    EXPECT_EQ(ProgressPanel::summarise({0, 5, 3}), (Store::List{0, 5, 3}));
    Store::List fits(391, 4);
    EXPECT_EQ(ProgressPanel::summarise(fits), fits);
    EXPECT_EQ(ProgressPanel::summarise(Store::List(392, 4)).size(), 391u);
}

TEST_F(TopicTest, RoundsOfModesOneAndThreeGoIntoTheirHistory) {
    startShell();
    Topic& t = open(3);
    Store::List* p1 = t.progress(1);
    playRound(1, 40);
    d.tap(at("over/btnAgain"));
    d.tap(at("game/btnEnd"));
    EXPECT_EQ(store("pronouns")["progress1"], json::array({0, 40, 40}));
    EXPECT_EQ(p1, t.progress(1)) << "the topic's list is the stored one";
    d.tap(at("over/btnExit"));
    playRound(3, 0);
    EXPECT_EQ(store("pronouns")["progress3"], json::array({0, 0}));
    EXPECT_EQ(store("pronouns")["progress2"], json::array({0}));
}

TEST_F(TopicTest, TheResultsPanelDrawsTheModeJustPlayedAndRedrawsCleanly) {
    startShell();
    open(3);
    playRound(1, 40);
    d.tap(at("over/btnAgain"));
    points = 80;
    d.tap(at("game/btnEnd"));
    topic()->gameMode = 3;  // whatever happened since, the panel shows the mode just played
    d.tap(at("over/btnProgress"));
    auto* panel = dynamic_cast<ProgressPanel*>(d.node(at("over/mcProgress")));
    ASSERT_TRUE(panel && panel->visible);
    EXPECT_EQ(topic()->gameMode, 1);
    EXPECT_EQ(d.text(at("over/mcProgress/tf_played")), "2x");
    EXPECT_EQ(d.text(at("over/mcProgress/tf_best")), "80");
    std::size_t drawn = panel->graph().children().size();
    d.press(at("over/mcProgress/btnQuit"));
    EXPECT_TRUE(panel->visible) << "closes on release";
    d.release(at("over/mcProgress/btnQuit"));
    EXPECT_FALSE(panel->visible);
    EXPECT_TRUE(panel->graph().children().empty());
    d.tap(at("over/btnProgress"));
    EXPECT_EQ(panel->graph().children().size(), drawn);
}

TEST_F(TopicTest, PronounsShowTheirBestAndProgressOnHowtoOnlyWhereTheyApply) {
    startShell();
    open(3);
    d.tap(at("menu/b1"));
    EXPECT_FALSE(d.node(at("howto/tf_b"))->visible) << "no best yet";
    EXPECT_TRUE(d.node(at("howto/btnProgress"))->visible);
    d.tap(at("howto/btnProgress"));
    EXPECT_EQ(d.text(at("howto/mcProgress/tf_played")), "0x");
    d.tap(at("howto/mcProgress/btnQuit"));
    d.tap(at("howto/btnExit"));
    playRound(1, 25);
    d.tap(at("over/btnExit"));
    d.tap(at("menu/b1"));
    EXPECT_EQ(d.text(at("howto/tf_b")), "YOUR BEST: 25");
    EXPECT_TRUE(d.node(at("howto/tf_b"))->visible);
    d.tap(at("howto/btnExit"));
    d.tap(at("menu/b2"));
    EXPECT_FALSE(d.node(at("howto/btnProgress"))->visible);
    EXPECT_FALSE(d.node(at("howto/tf_b"))->visible);
}

TEST_F(TopicTest, ArticlesKeepNoHistory) {
    startShell();
    open(1);
    playRound(1, 10);
    EXPECT_FALSE(store("articles").contains("progress1"));
    EXPECT_FALSE(d.node(at("over/btnProgress"))->visible);
}

}  // namespace
}  // namespace lx::testing
