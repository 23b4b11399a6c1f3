// Every word of the shipped banks in the round's answer field and on the cards, measured
// with the game's own fonts: each answer a player types fits the field as typed, and each
// revealed form with both its variants fits it too.

#include "platform/sdl/font_metrics.h"
#include "topics/word_form/tests/word_form_fixture.h"

namespace lx::testing {
namespace {

WordFormBank shipped() {
    return {parseVerbs(builtInWordBank("verbs"), "verbs.tsv").entries,
            parsePlurals(builtInWordBank("plurals"), "plurals.tsv").entries};
}

TEST(BankLayout, EveryAnswerFitsItsFieldAsTypedAndRevealed) {
    std::string error;
    std::unique_ptr<TextMetrics> fonts = sdl::loadFontMetrics(&error);
    ASSERT_NE(fonts, nullptr) << "the build's fonts: " << error;
    Driver::Options withFonts;
    withFonts.metrics = fonts.get();
    for (WordForm variant : {WordForm::Verbs, WordForm::Plurals}) {
        WordFormSession s(withFonts);
        s.open(variant, shipped());
        if (variant == WordForm::Plurals) s.d.tap(s.at("menu/btnSwitch"));
        s.start(2);
        TypingRound& r = s.r();
        const TextMetrics& m = *fonts;
        for (const Question& q : r.a)
            for (std::size_t i = 0; i < q.forms.size(); ++i) {
                const TypingRound::Field& f = r.controls().fields[i];
                for (const std::string& typed : q.forms[i].accepted)
                    EXPECT_LE(m.width(Font::Black, TypingRound::fieldTextSize, upperCase(typed)), f.room)
                        << q.word << ": " << typed;
                // Both variants may take a smaller size, but not a small one.
                float size = TypingRound::fieldTextSize;
                while (size > 18 && m.width(Font::Black, size, q.forms[i].whole) > f.room) size -= 1;
                EXPECT_LE(m.width(Font::Black, size, q.forms[i].whole), f.room) << q.forms[i].whole;
            }
        // The shown words fit their card.
        auto* word = dynamic_cast<TextField*>(s.d.node(s.at("game/mc/tf_word")));
        ASSERT_NE(word, nullptr);
        for (const Question& q : r.a)
            EXPECT_LE(m.width(word->font, word->size, q.word), Stage::width - 2 * ui::margin - 24) << q.word;
    }
}

}  // namespace
}  // namespace lx::testing
