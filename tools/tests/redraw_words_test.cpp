// The word-pair and word-form topics played frame by frame, shown the way the game shows
// them (only what changed drawn again) and drawn in full beside it: their rounds, their own
// keyboard and the device's, the card viewers.

#include <gtest/gtest.h>

#include <cctype>

#include "tools/tests/redraw_fixture.h"
#include "topics/word_form/word_form_topic.h"
#include "topics/word_pair/pair_topic.h"

namespace lx::gallery {
namespace {

class PlayedRedraw : public Redraw {};

// A word-pair topic: the pairs round (a card held, a wrong pair, a right one), then the
// letter-guess round on its own keyboard and the device's, to the solved word and the next.
TEST_P(PlayedRedraw, PairRoundsPlayedFrameByFrameLookAsWhenDrawnInFull) {
    {
        Played p(*metricsOwned, *framesOwned);
        p.openTopic("synonyms", false);
        auto* topic = dynamic_cast<PairTopic*>(p.shell().module());
        ASSERT_NE(topic, nullptr);
        p.enterRound(topic->name(), "menu/g5", "howto/h", 750);
        p.play("the board coming", 20);
        ASSERT_GE(topic->aCards.size(), 6u);
        int first = 0, other = -1, partner = -1;
        for (int i = 1; i < 6; ++i) {
            if (topic->aCards[static_cast<std::size_t>(i)] == topic->aCards[0])
                partner = i;
            else if (other < 0)
                other = i;
        }
        ASSERT_GE(other, 0);
        ASSERT_GE(partner, 0);
        p.tap(topic->cardAt(first), true);
        p.play("a card chosen", 10);
        p.tap(topic->cardAt(other));
        p.play("a wrong pair", 30);
        p.skip(1000);
        p.tap(topic->cardAt(first));
        p.play("a card chosen again", 10);
        p.driver().typeKey(static_cast<char>('1' + partner));  // a card by its number
        p.play("a right pair leaving the board", 30);
        EXPECT_GT(p.shown(), 20);
    }
    Played p(*metricsOwned, *framesOwned);
    p.openTopic("antonyms", false);
    auto* topic = dynamic_cast<PairTopic*>(p.shell().module());
    ASSERT_NE(topic, nullptr);
    p.enterRound(topic->name(), "menu/g3", "howto/h", 1700);
    p.play("the round's banner going", 30);
    Node* round = p.driver().root().findDeep(topic->name() + "/game3");
    ASSERT_NE(round, nullptr);
    Node* keys = round->findDeep("keyb/keys");
    ASSERT_NE(keys, nullptr);
    auto keyOf = [&](char letter) -> Node* {
        for (const auto& key : keys->children())
            if (auto* label = dynamic_cast<TextField*>(key->child("key"));
                label && label->text() == std::string(1, static_cast<char>(std::toupper(letter))))
                return key.get();
        return nullptr;
    };
    std::string answer = topic->words[static_cast<std::size_t>(topic->current)].partner, typed;
    bool onScreen = true;
    for (char c : answer) {
        if (c < 'a' || c > 'z' || typed.find(c) != std::string::npos) continue;
        typed += c;
        // Every other letter from the keyboard on the screen, held for a few frames.
        if (onScreen)
            p.tap(keyOf(c), true);
        else
            p.driver().typeKey(c);
        onScreen = !onScreen;
        p.play("a letter shown", 8);
        if (typed.size() == 2) {
            for (char wrong : std::string("qzxjvkwfy"))
                if (answer.find(wrong) == std::string::npos) {
                    p.driver().typeKey(wrong);
                    p.play("a wrong letter", 12);
                    break;
                }
        }
    }
    p.play("the word solved", 20);
    p.driver().key(Key::Enter);
    p.play("the next word", 30);
    EXPECT_GT(p.shown(), 20);
}

// A word-form topic: the typing round (both boxes typed, checked, the next word), then the
// card viewer with its covers.
TEST_P(PlayedRedraw, TypingRoundAndCardsPlayedFrameByFrameLookAsWhenDrawnInFull) {
    {
        Played p(*metricsOwned, *framesOwned);
        p.openTopic("english_verbs", false);
        auto* topic = dynamic_cast<WordFormTopic*>(p.shell().module());
        ASSERT_NE(topic, nullptr);
        p.enterRound(topic->name(), "menu/b1", "howto/btnStart", TypingRound::loadingMs);
        p.play("the round coming", 20);
        ASSERT_NE(topic->round(), nullptr);
        const Question& q = topic->round()->question();
        p.typeSlowly(q.forms[0].answer);
        p.driver().key({KeyPress::Kind::Tab});
        p.play("the second box", 10);
        p.typeSlowly(q.forms[0].answer + "ED");
        p.driver().key({KeyPress::Kind::Enter});
        p.play("the word checked, one form wrong", 30);
        p.driver().key({KeyPress::Kind::Enter});
        p.play("the next word", 30);
        EXPECT_GT(p.shown(), 20);
    }
    Played p(*metricsOwned, *framesOwned);
    p.openTopic("english_verbs", false);
    auto* topic = dynamic_cast<WordFormTopic*>(p.shell().module());
    ASSERT_NE(topic, nullptr);
    const std::string cards = topic->name() + "/howto/help/mcCards/";
    p.tap(topic->name() + "/menu/b3");
    p.play("the cards coming", 20);
    p.tap(cards + "btnShow");
    p.play("the covers coming", 20);
    p.tap(cards + "c1", true);
    p.play("a cover lifted", 20);
    p.tap(cards + "btnNext");
    p.play("the next cards", 25);
    EXPECT_GT(p.shown(), 10);
}

// One software and one accelerated renderer: the gallery's scenes already cover every kind.
INSTANTIATE_TEST_SUITE_P(Renderers, PlayedRedraw, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lx::gallery
