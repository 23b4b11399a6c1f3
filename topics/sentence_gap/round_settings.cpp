/*
 * Holds one table with the round rules of each sentence topic and finds a topic's row by its
 * module name. Each row starts from the defaults in RoundSettings and changes just what differs,
 * so a changed default reaches every row that does not set that field.
 */
#include "topics/sentence_gap/round_settings.h"

namespace lx {
namespace {

std::vector<RoundSettings> makeTable() {
    std::vector<RoundSettings> t;
    RoundSettings articles;
    articles.module = "articles";
    t.push_back(articles);

    RoundSettings prepositions;
    prepositions.module = "prepositions";
    prepositions.gap = GapKind::AnswerWord;
    prepositions.wrongOpacity = 0.5f;
    prepositions.practiceLength = 15;
    prepositions.reshuffleWhenUsedUp = false;
    prepositions.tickAnimates = false;
    prepositions.captions = false;
    t.push_back(prepositions);

    // These two differ from the defaults only in the longer timed round.
    for (const char* name : {"pronouns", "past_tenses"}) {
        RoundSettings s;
        s.module = name;
        s.roundSeconds = 120;
        t.push_back(s);
    }
    for (const char* name : {"conditionals", "phrasal_verbs"}) {
        RoundSettings s;
        s.module = name;
        s.sentencesMode1 = 12;
        s.perSentence = 60;
        s.roundSeconds = 180;
        s.completionDelay = 1550;
        s.completionDelayPractice = 500;
        s.holdCountdown = true;
        s.labelFromCounter = true;
        s.floatingHeart = true;
        s.wordSymbol = "WordG9";
        s.comboSound = "comboSoundG9";
        s.wrongSound = "wrongG9";
        t.push_back(s);
    }
    return t;
}

}  // namespace

const std::vector<RoundSettings>& allRoundSettings() {
    // Built at the first call and kept until the program ends, so pointers into it stay valid.
    static const std::vector<RoundSettings> table = makeTable();
    return table;
}

// The name must match exactly; an unknown module gives null, which the caller has to check.
const RoundSettings* roundSettingsFor(std::string_view module) {
    for (auto& s : allRoundSettings())
        if (s.module == module) return &s;
    return nullptr;
}

}  // namespace lx
