// Every entry of every shipped bank on the game screen, measured with the game's own fonts:
// the sentence stays inside its card, as a question and completed, and every tile lies in
// the play area, clear of the bottom buttons, where a finger reaches it.

#include <algorithm>
#include <sstream>

#include "platform/sdl/font_metrics.h"
#include "round_fixture.h"

namespace lx::testing {
namespace {

const TextMetrics* fontMetrics() {
    static std::string error;
    static std::unique_ptr<TextMetrics> metrics = sdl::loadFontMetrics(&error);
    if (!metrics) ADD_FAILURE() << "the build's fonts: " << error;
    return metrics.get();
}

Driver::Options withFonts() {
    Driver::Options o;
    o.metrics = fontMetrics();
    return o;
}

struct Topic {
    const char* module;
    int tile;
};

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return s.str();
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

class BankLayoutTest : public RoundTest, public ::testing::WithParamInterface<Topic> {
protected:
    BankLayoutTest() : RoundTest(withFonts()) {}

    Rect bounds(const std::string& path) {
        Node* n = d.node(at(path));
        EXPECT_NE(n, nullptr) << path;
        return n ? n->worldBounds() : Rect{};
    }

    // The sentence, every line of it, within its card.
    void expectSentenceInCard(const std::string& view, const SentenceEntry& e) {
        auto* tf = dynamic_cast<TextField*>(d.node(at("game/mcHelp/tf")));
        ASSERT_NE(tf, nullptr);
        Rect card = bounds("game/mcHelp/card");
        Rect text = tf->worldBounds();
        text.h = tf->textHeight();
        EXPECT_TRUE(inside(text, card) && tf->textWidth() <= tf->boxWidth)
            << view << " of \"" << e.sentence << "\" (" << tf->lines().size() << " lines at size " << tf->size
            << "): text " << describe(text) << ", " << tf->textWidth() << " wide in a box of " << tf->boxWidth
            << ", card " << describe(card);
    }

    // Each tile within the stage's width, below the answer area, above the bottom bar, and
    // taking a press anywhere on its face.
    void expectTilesInPlay(const std::string& when, const SentenceEntry& e) {
        Rect bar = bounds("game/btnBc").united(bounds("game/btnHint"));
        // The answer area holds one line: a tile and its shadow.
        float top = d.node(at("game/holder2"))->worldTransform().ty + 49;
        for (Node* tile : t().tiles()) {
            if (tile->parent()->name() != "holder") continue;
            Rect r = tile->worldBounds();
            bool placed = r.x >= 0 && r.x + r.w <= Stage::width && r.y >= top && r.y + r.h <= bar.y;
            auto* tf = dynamic_cast<TextField*>(tile->find("tf"));
            EXPECT_TRUE(placed) << when << " \"" << e.sentence << "\": tile \"" << tf->text() << "\" at "
                                << describe(r) << ", play area from y " << top << " to the bar at y "
                                << bar.y;
            for (Point p :
                 {Point{r.x + 4, r.y + 4}, Point{r.x + r.w - 4, r.y + 4}, Point{r.x + r.w / 2, r.y + 23},
                  Point{r.x + 4, r.y + 42}, Point{r.x + r.w - 4, r.y + 42}}) {
                Node* target = d.stage().target(p);
                EXPECT_EQ(target, tile)
                    << when << " \"" << e.sentence << "\": a press on tile \"" << tf->text() << "\" at "
                    << p.x << "," << p.y << " goes to " << (target ? target->path() : "nothing");
            }
        }
    }
};

TEST_P(BankLayoutTest, EveryEntryFitsItsRoundInSeveralTileOrders) {
    const Topic topic = GetParam();
    ASSERT_NE(fontMetrics(), nullptr);
    Bank bank = parseBank(builtInBank(topic.module), topic.module, roundSettingsFor(topic.module)->gap);
    ASSERT_TRUE(bank.problems.empty());
    ASSERT_FALSE(bank.entries.empty());
    open(topic.module, {bank.entries.front()}, topic.tile);
    start(2);
    constexpr int orders = 4;
    for (const SentenceEntry& e : bank.entries) {
        for (int order = 0; order < orders; ++order) {
            // The entry twice and the round at the first: going on lays out the second,
            // its choices in a new random order.
            t().a = {e, e};
            t().current_a = 0;
            t().showNext();
            ASSERT_EQ(d.screen(), "game");
            expectSentenceInCard("the question", e);
            expectTilesInPlay("laid out", e);
            float size = dynamic_cast<TextField*>(d.node(at("game/mcHelp/tf")))->size;
            tapRight();
            ASSERT_EQ(t().current, 1) << e.sentence;
            expectSentenceInCard("the completed sentence", e);
            EXPECT_EQ(dynamic_cast<TextField*>(d.node(at("game/mcHelp/tf")))->size, size)
                << "the text keeps its size when the answer fills the gap";
            expectTilesInPlay("after the right tap", e);
            Node* answer = d.node(at("game/holder2"));
            ASSERT_NE(answer, nullptr);
            ASSERT_EQ(answer->children().size(), 1u);
            Rect placed = answer->children().front()->worldBounds();
            Rect card = bounds("game/mcHelp/card");
            EXPECT_TRUE(placed.x >= 0 && placed.x + placed.w <= Stage::width && placed.y >= card.y + card.h)
                << "the answer \"" << e.answer << "\" at " << describe(placed);
            if (HasFailure()) return;  // one entry's faults are enough to read
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedBanks, BankLayoutTest,
                         ::testing::Values(Topic{"articles", 1}, Topic{"prepositions", 2},
                                           Topic{"pronouns", 3}, Topic{"past_tenses", 4},
                                           Topic{"conditionals", 9}, Topic{"phrasal_verbs", 10}),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace
}  // namespace lx::testing
