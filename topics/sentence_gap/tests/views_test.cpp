// The question and completed views of a sentence.

#include <gtest/gtest.h>

#include "topics/sentence_gap/sentence_views.h"

namespace lx {
namespace {

const Colour white = Colour::rgb(0xFFFFFF), gold = Colour::rgb(0xFFCC66);

// The view as text, with the highlighted parts in brackets.
std::string marked(const SentenceView& v) {
    std::string s;
    for (auto& span : v.spans) s += span.colour == gold ? "[" + span.text + "]" : span.text;
    return s;
}

struct ViewCase {
    const char* sentence;
    const char* answer;
    GapKind gap;
    const char* question;
    const char* completed;
    int gaps;
};

TEST(SentenceViews, GapsAreHighlightedAndWhiteSpaceFolded) {
    const ViewCase cases[] = {
        {"SHE IS _ TEACHER.", "A", GapKind::Underscore, "SHE IS[ __ ]TEACHER.", "SHE IS[ A ]TEACHER.", 1},
        {" _ SUN IS HOT.", "THE", GapKind::Underscore, "[ __ ]SUN IS HOT.", "[ THE ]SUN IS HOT.", 1},
        {"WHO IS _ ?", "HE", GapKind::Underscore, "WHO IS[ __ ]?", "WHO IS[ HE ]?", 1},
        {"I LIKE _ MUSIC.", "_", GapKind::Underscore, "I LIKE[ __ ]MUSIC.", "I LIKE[ _ ]MUSIC.", 1},
        {"WE  MET\tAT\xC2\xA0NOON.", "AT", GapKind::AnswerWord, "WE MET[ __ ]NOON.", "WE MET[ AT ]NOON.", 1},
        {"IN SPRING IN THE PARK IN MAY.", "IN", GapKind::AnswerWord, "IN SPRING[ __ ]THE PARK[ __ ]MAY.",
         "IN SPRING[ IN ]THE PARK[ IN ]MAY.", 2},
        {"WE WAIT AT AT HOME.", "AT", GapKind::AnswerWord, "WE WAIT[ __ ]AT HOME.", "WE WAIT[ AT ]AT HOME.", 1},
        {"ON TOP ON.", "ON", GapKind::AnswerWord, "ON TOP ON.", "ON TOP ON.", 0},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.sentence);
        SentenceView q = questionView(c.sentence, c.answer, c.gap, white, gold);
        SentenceView done = completedView(c.sentence, c.answer, c.gap, white, gold);
        EXPECT_EQ(marked(q), c.question);
        EXPECT_EQ(marked(done), c.completed);
        EXPECT_EQ(q.gaps, c.gaps);
    }
}

}  // namespace
}  // namespace lx
