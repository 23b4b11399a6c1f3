/*
 * Supplies the frame's settings for the sentence topics: the texts of their three modes, their
 * tips and the switches in which they differ. sentence() fills the common part from a few numbers
 * and the topic's task, and makeTable() then adjusts single topics. sentenceFrameFor() builds the
 * table at its first call and searches it by module name.
 */
#include "topics/sentence_gap/sentence_frames.h"

#include <vector>

namespace lx {
namespace {

// The order fixes the mode numbers: series is 1, practice 2, time limit 3. The numbers go into the
// texts only; the round takes its own from RoundSettings, so the two must agree, such as 12
// sentences, 60 and 180 seconds for "conditionals".
std::vector<ModeInfo> sentenceModes(int sentences, int perSentence, int roundSeconds,
                                    const std::string& task) {
    ModeInfo series{
        "SENTENCE SERIES",
        std::to_string(sentences) + " SENTENCES, " + std::to_string(perSentence) + " SECONDS EACH",
        task +
            " Each sentence has its own countdown: finish it fast and the seconds left are your "
            "points. A wrong tile costs 5 points and one of your 5 lives.",
        "THE FASTER YOU ANSWER, THE MORE POINTS A SENTENCE IS WORTH."};
    series.board = true;
    ModeInfo practice{
        "PRACTICE", "NO CLOCK, NO LIVES, NO SCORE",
        task + " Take your time: nothing is counted. Go on to the next sentence whenever you like.", ""};
    practice.practice = true;
    ModeInfo timeLimit{"TIME LIMIT", std::to_string(roundSeconds) + " SECONDS FOR AS MANY AS YOU CAN",
                       task +
                           " One countdown for the whole round: every finished sentence is worth 15 points. "
                           "A wrong tile costs 5 points and one of your 5 lives.",
                       "EVERY FINISHED SENTENCE IS WORTH 15 POINTS: FINISH AS MANY AS YOU CAN."};
    timeLimit.board = true;
    return {series, practice, timeLimit};
}

FrameSettings sentence(std::string_view module, int sentences, int perSentence, int roundSeconds,
                       const std::string& task) {
    FrameSettings s;
    // This can be null for a name without a topic, which is why the lookup below tests it before
    // comparing.
    s.topic = topicByModule(module);
    s.modes = sentenceModes(sentences, perSentence, roundSeconds, task);
    s.tips = {"SEND A GOOD ROUND TO THE BOARDS FROM THE RESULTS SCREEN."};
    return s;
}

std::vector<FrameSettings> makeTable() {
    std::vector<FrameSettings> t;
    t.push_back(sentence("articles", 15, 45, 75,
                         "Tap the article that fills the gap: A, AN, THE, or _ for no article."));
    {
        FrameSettings s = sentence("prepositions", 15, 45, 75, "Tap the preposition that fills the gap.");
        // Its practice is a run of 15 sentences, which the last one's button finishes.
        s.modes[1].blurb = "15 SENTENCES, NO CLOCK, NO LIVES";
        // Appended to the common practice text. Index 1 is mode 2, the practice, and the 15
        // repeats practiceLength in this topic's round settings.
        s.modes[1].help += " The practice ends after 15 sentences.";
        t.push_back(std::move(s));
    }
    {
        FrameSettings s = sentence("pronouns", 15, 45, 120, "Tap the pronoun that fills the gap.");
        s.progressAtFirstStart = true;
        s.bestInSaveGame = false;
        s.progressOnOver = true;
        s.bestOnHowto = true;
        s.progressButtonOnHowto = true;
        t.push_back(std::move(s));
    }
    {
        FrameSettings s =
            sentence("past_tenses", 15, 45, 120, "Tap the past form of the verb that fits the sentence.");
        // The same switches as for "pronouns" except progressButtonOnHowto, which keeps its
        // default here.
        s.progressAtFirstStart = true;
        s.bestInSaveGame = false;
        s.progressOnOver = true;
        s.bestOnHowto = true;
        t.push_back(std::move(s));
    }
    // Both topics share every number and switch and differ in the task alone.
    for (auto [module, task] :
         {std::pair{"conditionals", "Tap the verb form that completes the conditional sentence."},
          std::pair{"phrasal_verbs", "Tap the phrasal verb, verb or particle that fills the gap."}}) {
        FrameSettings s = sentence(module, 12, 60, 180, task);
        s.flushAfterDefaults = true;
        s.stopSoundsBeforeEnd = true;
        s.endSound = "endSoundG9";
        s.tryAd = false;
        s.muteWritesOwnStore = true;
        t.push_back(std::move(s));
    }
    return t;
}

}  // namespace

const FrameSettings* sentenceFrameFor(std::string_view module) {
    // The returned pointer leads into this static table, which is never changed after it is built,
    // so callers may keep it.
    static const std::vector<FrameSettings> table = makeTable();
    for (const FrameSettings& s : table)
        if (s.topic && s.topic->module == module) return &s;
    return nullptr;
}

}  // namespace lx
