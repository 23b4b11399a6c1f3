// The typing round played through the shell: points, lives, the bonus and the clock, the
// variants of a verb form, the plurals round and its end, typing on either keyboard.

#include <set>

#include "topics/word_form/tests/word_form_fixture.h"

namespace lx::testing {
namespace {

using Kind = KeyPress::Kind;

// The lives go 5, 3, 2, 0, one for each wrong form, while the score goes 80, 70, 75, 65. A verbs
// round does not leave by itself at no lives: the last word stays on show until the end button is
// tapped.
TEST_F(WordFormTest, BothVerbFormsWrongCostTwoLivesAndTenPointsAndTheRoundWaitsAtNoLives) {
    open(WordForm::Verbs, fewVerbs());
    start(1);
    EXPECT_EQ(text("game/statLives/tf_lives"), "5");
    answer(rightForms());
    EXPECT_EQ(r().score, 80) << "10 + 10 and the untouched bonus of 60";
    EXPECT_EQ(text("game/statScore/tf_score"), "80");
    next();
    answer(wrongForms());
    EXPECT_EQ(r().score, 70);
    EXPECT_EQ(text("game/statLives/tf_lives"), "3");
    EXPECT_EQ(sounds("wrong"), 1);
    next();
    // One right and one wrong: +10 - 5, and one life.
    answer({rightForms()[0], "ZZZ"});
    EXPECT_EQ(r().score, 75);
    EXPECT_EQ(r().lives(), 2);
    next();
    answer(wrongForms());
    EXPECT_EQ(r().lives(), 0);
    EXPECT_EQ(d.node(at("game/btnCheck"))->look(), TypingRound::endLook);
    EXPECT_EQ(d.sounds().back().effect, "endSound");
    EXPECT_EQ(d.sounds().back().volume, 1);
    EXPECT_TRUE(t().endlive);
    // The round waits: the clock stands and nothing more is lost.
    std::string limit = text("game/statTime/tf_limit");
    d.advance(20000);
    EXPECT_EQ(d.screen(), "game");
    EXPECT_EQ(text("game/statTime/tf_limit"), limit);
    EXPECT_EQ(text("game/statLives/tf_lives"), "0");
    // The end sound was already played when the last life went. The count taken here would show a
    // second one on the way to the results.
    int ends = sounds("endSound");
    d.tap(at("game/btnCheck"));
    ASSERT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), "65");
    EXPECT_EQ(sounds("endSound"), ends) << "the results screen does not play it again";
}

// Both variants run in a fresh session. The second tap comes 80 ms after the check, inside
// checkedHoldMs, so checkResult drops it although the button already has its next look. One wrong
// word leaves 3 of 5 lives with verbs and 2 of 3 with plurals, so neither round is over at this
// point.
TEST_F(WordFormTest, TheSecondTapOfADoubleTapOnCheckLeavesTheCheckedWordShown) {
    for (WordForm variant : {WordForm::Verbs, WordForm::Plurals}) {
        SCOPED_TRACE(variant == WordForm::Verbs ? "verbs" : "plurals");
        WordFormSession s;
        s.open(variant, variant == WordForm::Verbs ? fewVerbs() : fewNouns());
        s.start(1);
        std::string shown = s.r().word;
        s.answer(s.wrongForms());
        s.d.advance(80);
        s.d.tap(s.at("game/btnCheck"));
        EXPECT_EQ(s.r().word, shown) << "the marks of the word just checked stay";
        EXPECT_EQ(s.d.node(s.at("game/btnCheck"))->look(), TypingRound::nextLook);
        // next() waits out checkedHoldMs before it taps, so this time the same button goes on to
        // the word at index 1.
        s.next();
        EXPECT_EQ(s.d.node(s.at("game/btnCheck"))->look(), TypingRound::checkLook);
        EXPECT_EQ(s.r().current, 1);
    }
    // At no lives the end button waits the same moment before it ends the round.
    open(WordForm::Verbs, fewVerbs());
    start(1);
    // Two words with both forms wrong take four of the five lives. The single wrong form after
    // them takes the last one.
    for (int i = 0; i < 2; ++i) {
        answer(wrongForms());
        next();
    }
    answer({"ZZZ", rightForms()[1]});
    ASSERT_EQ(d.node(at("game/btnCheck"))->look(), TypingRound::endLook);
    d.tap(at("game/btnCheck"));
    EXPECT_EQ(d.screen(), "game");
    next();
    EXPECT_EQ(d.screen(), "over");
}

// With the wrong form first the sum is -5 + 10 = 5, whereas meeting the floor form by form would
// give 0 and then 10. The second word takes 10 from those 5 and stops at 0.
TEST_F(WordFormTest, ThePointsNeverFallBelowNothing) {
    open(WordForm::Verbs, fewVerbs());
    start(1);
    answer({"ZZZ", rightForms()[1]});
    EXPECT_EQ(r().score, 5) << "a check's points are summed before they meet the floor";
    next();
    answer(wrongForms());
    EXPECT_EQ(r().score, 0);
    EXPECT_EQ(text("game/statScore/tf_score"), "0");
}

// Each tick takes one from the limit and one from the bonus, which start at 180 and 60.
// checkResult holds the clock until nextWord releases it, so the 30 seconds spent on the checked
// word change neither.
TEST_F(WordFormTest, TheBonusAndTheClockStandStillWhileACheckedWordShowsAndTheBonusStopsAtNothing) {
    open(WordForm::Verbs, fewVerbs());
    start(1);
    d.advance(5000);
    EXPECT_EQ(text("game/statTime/tf_limit"), "175");
    EXPECT_EQ(text("game/statBonus/tf_current"), "55");
    answer(wrongForms());
    d.advance(30000);
    EXPECT_EQ(r().limit, 175);
    EXPECT_EQ(r().bonusScore, 55);
    EXPECT_EQ(text("game/statTime/tf_limit"), "175");
    next();
    EXPECT_EQ(text("game/statBonus/tf_current"), "60");
    // After 61 more seconds the limit is 175 - 61 = 114. The bonus, back at 60 for the new word,
    // reached 0 one tick earlier and stayed there.
    d.advance(61000);
    EXPECT_EQ(r().bonusScore, 0);
    EXPECT_EQ(text("game/statTime/tf_limit"), "114");
    std::int64_t before = r().score;
    answer(rightForms());
    EXPECT_EQ(r().score - before, 20);
    // The bonus rises off its pill and goes.
    float home = d.node(at("game/statBonus/tf_current"))->y;
    // The rise takes 200 ms and its end blanks the text. The field itself stays 15 units above its
    // place until nextWord puts it back.
    d.advance(200);
    EXPECT_EQ(text("game/statBonus/tf_current"), "");
    EXPECT_FLOAT_EQ(d.node(at("game/statBonus/tf_current"))->y, home - 15);
    next();
    EXPECT_FLOAT_EQ(d.node(at("game/statBonus/tf_current"))->y, home);
}

// The bonus needs 60 seconds to fall from 60 to 0, so the first plural earns its 15 points alone.
// nextWord then loads the later bonus of 45, and the second word adds 15 + 45, which makes 75.
TEST_F(WordFormTest, APluralAfterSixtySecondsEarnsFifteenAndLaterWordsStartAtFortyFive) {
    open(WordForm::Plurals, fewNouns());
    start(1);
    EXPECT_EQ(text("game/statBonus/tf_current"), "60");
    d.advance(60000);
    answer(rightForms());
    EXPECT_EQ(r().score, 15);
    next();
    EXPECT_EQ(text("game/statBonus/tf_current"), "45");
    answer(rightForms());
    EXPECT_EQ(r().score, 15 + 15 + 45);
}

// A plurals round lasts 120 seconds, counted from the end of loading. After 119 one second is
// left, and the tick that brings the limit to 0 ends the round without a tap.
TEST_F(WordFormTest, TheTimeRunningOutEndsTheRound) {
    open(WordForm::Plurals, fewNouns());
    start(1);
    d.advance(119000);
    EXPECT_EQ(d.screen(), "game");
    d.advance(1000);
    EXPECT_EQ(d.screen(), "over");
}

// The two verbs come in a random order, so the expectations depend on which one is shown first.
// Between them they put a form with two variants in the first field and in the second.
TEST_F(WordFormTest, AFormWithTwoVariantsAcceptsEitherAndRevealsBoth) {
    open(WordForm::Verbs,
         verbBank({{"shrink", "shrank/shrunk", "shrunk"}, {"prove", "proved", "proved/proven"}}));
    start(1);
    bool shrink = r().word == "SHRINK";
    // The second variant of the form that has two, the main one of the other.
    answer(shrink ? std::vector<std::string>{"SHRUNK", "SHRUNK"}
                  : std::vector<std::string>{"PROVED", "PROVEN"});
    EXPECT_EQ(d.node(at("game/answer1/mcTick1"))->look(), TypingRound::markRight);
    EXPECT_EQ(d.node(at("game/answer2/mcTick2"))->look(), TypingRound::markRight);
    EXPECT_EQ(r().score, 80);
    int clicks = sounds("clickSound");
    std::string variantField = shrink ? "answer1" : "answer2";
    // Only one variant was typed, but the reveal replaces it with the whole form, slash included.
    d.tap(at("game/" + variantField));
    EXPECT_EQ(text("game/" + variantField + "/tf_word"), shrink ? "SHRANK/SHRUNK" : "PROVED/PROVEN");
    EXPECT_EQ(sounds("clickSound"), clicks) << "its mark showed right already";
    next();
    // The other verb, this time wrong: the reveal clicks and marks the form right.
    answer({"ZZZ", "ZZZ"});
    clicks = sounds("clickSound");
    d.tap(at("game/answer1"));
    EXPECT_EQ(text("game/answer1/tf_word"), shrink ? "PROVED" : "SHRANK/SHRUNK");
    EXPECT_EQ(d.node(at("game/answer1/mcTick1"))->look(), TypingRound::markRight);
    EXPECT_EQ(sounds("clickSound"), clicks + 1);
    // The record names just the main variant of each form, so SHRANK stands there without SHRUNK
    // beside it. The two flags at the end say that both fields were wrong.
    EXPECT_EQ(t().mistakes.back(), shrink ? "PROVE-PROVED-PROVED-1-1" : "SHRINK-SHRANK-SHRUNK-1-1");
}

// The bank's forms are in lower case and the keys arrive in mixed case, yet both forms count as
// right: 10 + 10 and the bonus of 60.
TEST_F(WordFormTest, AnswersCompareInAnyCase) {
    open(WordForm::Verbs, verbBank({{"go", "went", "gone"}}));
    start(1);
    d.typeKeys("wEnT");
    d.key({Kind::Tab});
    d.typeKeys("GoNe");
    EXPECT_EQ(r().typed(0), "WENT") << "keys type upper case";
    d.key({Kind::Enter});
    EXPECT_EQ(r().score, 80);
}

// The three lives are icons, and l2 goes out first, then l1. The third wrong word takes the
// endsAtOnce branch of checkResult, so no end button is offered and the screen changes within the
// same tap.
TEST_F(WordFormTest, TheThirdWrongPluralEndsTheRoundAtOnce) {
    open(WordForm::Plurals, fewNouns());
    start(1);
    answer(wrongForms());
    EXPECT_FALSE(d.node(at("game/statLives/l2"))->visible);
    EXPECT_TRUE(d.node(at("game/statLives/l1"))->visible);
    EXPECT_EQ(d.node(at("game/answer/bc"))->look(), TypingRound::wrongLook);
    EXPECT_TRUE(d.node(at("game/mcAnswer"))->visible);
    next();
    answer(wrongForms());
    EXPECT_FALSE(d.node(at("game/statLives/l1"))->visible);
    next();
    answer(wrongForms());
    EXPECT_EQ(d.screen(), "over");
    EXPECT_EQ(text("over/tf_score"), "0");
    EXPECT_EQ(d.sounds().back().effect, "endSound");
    // On this path the round does not play its own end sound, which has volume 1. The one heard
    // here has volume 2 and comes with the change to the results.
    EXPECT_EQ(d.sounds().back().volume, 2);
}

// With one form asked, a reveal turns the box and its mark to their right looks and makes no
// click. The mistake was recorded by the check, so the reveal adds nothing to the list, and a
// record of a single form ends without flags.
TEST_F(WordFormTest, APluralRevealShowsTheAnswerAsRight) {
    open(WordForm::Plurals, fewNouns());
    start(1);
    std::string expected = rightForms()[0];
    answer({"ZZZ"});
    int clicks = sounds("clickSound");
    d.tap(at("game/answer"));
    EXPECT_EQ(text("game/answer/tf_word"), expected);
    EXPECT_EQ(d.node(at("game/answer/bc"))->look(), TypingRound::rightLook);
    EXPECT_EQ(d.node(at("game/answer/mcTick"))->look(), TypingRound::markRight);
    EXPECT_TRUE(d.node(at("game/mcAnswer"))->visible);
    EXPECT_EQ(sounds("clickSound"), clicks);
    EXPECT_EQ(t().mistakes, std::vector<std::string>{r().word + "-" + expected});
}

// The verb equals both its forms, so the same-word button fills the first field with a right
// answer. The second is typed with a correction on the way: CUX, CU, CUT.
TEST_F(WordFormTest, TypingErasingAndSameWordActOnlyWhileTheWordIsOpen) {
    open(WordForm::Verbs, verbBank({{"cut", "cut", "cut"}}));
    start(1);
    d.tap(at("game/btn1"));
    EXPECT_EQ(r().typed(0), "") << "the first key types nothing";
    d.tap(at("game/btnBack"));
    EXPECT_EQ(r().typed(0), "");
    d.tap(at("game/btnSame"));
    EXPECT_EQ(r().typed(0), "CUT");
    d.tap(at("game/answer2"));
    EXPECT_FALSE(d.node(at("game/answer2/cc"))->visible);
    EXPECT_EQ(d.node(at("game/answer2/bc"))->look(), TypingRound::selected);
    EXPECT_EQ(d.node(at("game/answer1/bc"))->look(), TypingRound::plain);
    typeOnKeys("CUX");
    d.tap(at("game/btnBack"));
    typeOnKeys("T");
    EXPECT_EQ(r().typed(1), "CUT");
    d.tap(at("game/btnCheck"));
    EXPECT_EQ(r().score, 80);
    // The check has closed the word, so these three controls, which would each change the active
    // field, must leave both at CUT.
    for (const char* control : {"btnSame", "btnBack", "btn2"}) d.tap(at(std::string("game/") + control));
    EXPECT_EQ(r().typed(0), "CUT");
    EXPECT_EQ(r().typed(1), "CUT");
    // With one verb in the bank the same word comes back, with empty fields and the first one
    // active again.
    next();
    EXPECT_EQ(r().typed(0), "");
    EXPECT_EQ(d.node(at("game/answer1/bc"))->look(), TypingRound::selected);
    EXPECT_FALSE(d.node(at("game/answer2/cc"))->visible) << "the hint stays gone for the rest of the round";
}

// Keyboard events end in the same code as taps: enter runs the check button's own handler, so the
// hold after a check applies to it too.
TEST_F(WordFormTest, ThePlayersKeyboardTypesErasesChecksAndGoesOn) {
    open(WordForm::Verbs, verbBank({{"go", "went", "gone"}, {"do", "did", "done"}}));
    start(1);
    std::vector<std::string> forms = rightForms();
    // The q is one letter too many. The erase must take it off again before tab moves to the
    // second field.
    EXPECT_TRUE(d.typeKeys(lowerCase(forms[0]) + "q"));
    d.key({Kind::Erase});
    d.key({Kind::Tab});
    EXPECT_EQ(r().activeField(), 1);
    d.typeKeys(forms[1]);
    EXPECT_EQ(r().typed(0), forms[0]);
    EXPECT_EQ(r().typed(1), forms[1]);
    d.key({Kind::Tab});
    EXPECT_EQ(r().activeField(), 0) << "tab goes round";
    d.key({Kind::Enter});
    EXPECT_EQ(r().score, 80);
    d.typeKeys("x");
    EXPECT_EQ(r().typed(0), forms[0]) << "no typing after a check";
    d.advance(TypingRound::checkedHoldMs);
    d.key({Kind::Enter});
    EXPECT_EQ(r().current, 1);
    EXPECT_EQ(r().typed(0), "");
    // At no lives left, enter ends the round.
    for (int k = 0; k < 3; ++k) {
        // Enter on empty fields is a check with both forms wrong, so the lives go from 5 to 3, 1
        // and 0 in three passes. The break leaves the end button unpressed for the steps below.
        d.key({Kind::Enter});
        if (r().lives() == 0) break;
        d.advance(TypingRound::checkedHoldMs);
        d.key({Kind::Enter});
    }
    ASSERT_EQ(r().lives(), 0);
    d.advance(TypingRound::checkedHoldMs);
    d.key({Kind::Enter});
    EXPECT_EQ(d.screen(), "over");
    EXPECT_FALSE(d.key({Kind::Letter, 'a'})) << "the results screen takes no keys";
}

// The text is measured with each new letter before it is written, so the letters that no longer
// fit are dropped and the ones already typed stay as they are.
TEST_F(WordFormTest, TypingPastTheFieldsWidthIsRefusedWithAShake) {
    open(WordForm::Plurals, fewNouns());
    start(1);
    Node& box = *d.node(at("game/answer"));
    const float x = box.x, y = box.y;
    d.typeKeys(std::string(40, 'W'));
    std::string typed = r().typed(0);
    EXPECT_GE(typed.size(), longestNoun) << "the longest word of the bank fits";
    EXPECT_LT(typed.size(), 40u);
    auto* tf = dynamic_cast<TextField*>(d.node(at("game/answer/tf_word")));
    ASSERT_NE(tf, nullptr);
    EXPECT_LE(tf->textWidth(), r().controls().fields[0].room);
    // Some 17 ms, about one frame at 60 a second, is enough for the shake to have moved the box
    // along one axis at least.
    d.advance(17);
    EXPECT_TRUE(box.x != x || box.y != y) << "the field shakes";
    d.advance(10000);
    // A shake ends within half a unit of where it began.
    EXPECT_NEAR(box.x, x, 0.5f);
    EXPECT_NEAR(box.y, y, 0.5f);
    d.key({Kind::Erase});
    d.typeKeys("Q");
    EXPECT_EQ(r().typed(0), typed.substr(0, typed.size() - 1) + "Q") << "erasing makes room again";
}

// In practice the countdown is not started, so 200 seconds leave the limit whole, and wrong forms
// take no life. The score pill carries the number of the word, counted from 1.
TEST_F(WordFormTest, PracticeHasNoClockNoLivesAndCountsTheWords) {
    open(WordForm::Verbs, fewVerbs());
    start(2);
    EXPECT_TRUE(d.node(at("game/mcPractice"))->visible);
    for (const char* hidden : {"statTime/tf_limit", "statBonus/tf_current", "statLives/tf_lives"})
        EXPECT_FALSE(d.node(at(std::string("game/") + hidden))->shownInTree()) << hidden;
    EXPECT_EQ(text("game/statScore/tf_score"), "1");
    d.advance(200000);
    EXPECT_EQ(d.screen(), "game");
    EXPECT_EQ(r().limit, TypingRules{}.timeLimit);
    // Four words pass with both forms wrong. In a round with points the third of them would have
    // used up the five lives.
    for (int word = 2; word <= 5; ++word) {
        answer(wrongForms());
        next();
        EXPECT_EQ(text("game/statScore/tf_score"), std::to_string(word)) << "the number of the word";
    }
    EXPECT_EQ(r().lives(), 5);
    d.tap(at("game/btnOver"));
    EXPECT_EQ(d.screen(), "menu");
}

// The set reaches five only if no noun repeats before the bank is used up. The fifth next() steps
// past the end of the list, which makes nextWord shuffle it and return to index 0.
TEST_F(WordFormTest, WhenEveryWordHasBeenDrawnTheBankIsDrawnAgainInANewOrder) {
    open(WordForm::Plurals, fewNouns());
    start(2);
    std::set<std::string> seen;
    for (int k = 0; k < 5; ++k) {
        seen.insert(r().word);
        answer(rightForms());
        next();
    }
    EXPECT_EQ(seen.size(), 5u) << "each word once before any comes again";
    EXPECT_EQ(r().current, 0);
    EXPECT_EQ(r().a.size(), 5u);
}

// The only verb comes back each time, and its flags tell the mistakes apart: 1-0 for a wrong first
// form, 0-1 for a wrong second. The third answer repeats the first record and adds no entry. Three
// lost lives leave two, so the round is still running when btnOver ends it.
TEST_F(WordFormTest, TheSameMistakeTwiceIsListedOnceAndShownWithItsWrongFormInPink) {
    open(WordForm::Verbs, verbBank({{"go", "went", "gone"}}));
    start(1);
    answer({"GOED", "GONE"});
    next();
    answer({"WENT", "GOED"});
    next();
    answer({"GOED", "GONE"});
    EXPECT_EQ(t().mistakes, (std::vector<std::string>{"GO-WENT-GONE-1-0", "GO-WENT-GONE-0-1"}));
    d.tap(at("game/btnOver"));
    d.tap(at("over/btnWords"));
    const std::string viewer = "over/mcWords/content/mcMistakes/";
    EXPECT_EQ(text(viewer + "tf_lives"), "1/2");
    auto colour = [&](const char* tf) { return dynamic_cast<TextField*>(d.node(at(viewer + tf)))->colour; };
    // The flags choose the colour: 1-0 makes tf2 pink and leaves tf3 plain, and the next record
    // does the reverse. The word itself in tf1 has no flag and stays plain.
    EXPECT_EQ(text(viewer + "tf2"), "WENT");
    EXPECT_EQ(colour("tf2"), ui::wrongForm);
    EXPECT_EQ(colour("tf3"), ui::text);
    EXPECT_EQ(colour("tf1"), ui::text);
    d.tap(at(viewer + "btnNext"));
    EXPECT_EQ(text(viewer + "tf_lives"), "2/2");
    EXPECT_EQ(colour("tf2"), ui::text);
    EXPECT_EQ(colour("tf3"), ui::wrongForm);
    // Stepping on from the last mistake wraps to the first.
    d.tap(at(viewer + "btnNext"));
    EXPECT_EQ(text(viewer + "tf_lives"), "1/2");
}

}  // namespace
}  // namespace lx::testing
