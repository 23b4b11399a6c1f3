#include "topic_frame/frame_settings.h"

#include <cstdint>

namespace lx {
namespace {

// A word's bonus counts down while it is shown.
constexpr const char* wordFormTip = "THE FASTER YOU TYPE, THE MORE POINTS A WORD IS WORTH.";

std::array<ModeInfo, 3> sentenceModes(int sentences, int perSentence, int roundSeconds, const std::string& task) {
    return {{
        {"SENTENCE SERIES",
         std::to_string(sentences) + " SENTENCES, " + std::to_string(perSentence) + " SECONDS EACH",
         task + " Each sentence has its own countdown: finish it fast and the seconds left are your points. "
                "A wrong tile costs 5 points and one of your 5 lives.",
         "THE FASTER YOU ANSWER, THE MORE POINTS A SENTENCE IS WORTH."},
        {"PRACTICE", "NO CLOCK, NO LIVES, NO SCORE",
         task + " Take your time: nothing is counted. Go on to the next sentence whenever you like.", ""},
        {"TIME LIMIT", std::to_string(roundSeconds) + " SECONDS FOR AS MANY AS YOU CAN",
         task + " One countdown for the whole round: every finished sentence is worth 15 points. "
                "A wrong tile costs 5 points and one of your 5 lives.",
         "EVERY FINISHED SENTENCE IS WORTH 15 POINTS: FINISH AS MANY AS YOU CAN."},
    }};
}

std::vector<FrameSettings> makeTable() {
    std::vector<FrameSettings> t;
    t.reserve(8);  // references to entries are taken while the table grows
    // A topic's identity; the family's defaults follow.
    auto topic = [&](std::string module, std::string title, std::string store, int id, std::uint32_t colour,
                     Family family, std::vector<int> boards, std::array<ModeInfo, 3> modes) -> FrameSettings& {
        FrameSettings s;
        s.module = std::move(module);
        s.title = std::move(title);
        s.storeName = std::move(store);
        s.gameID = id;
        s.family = family;
        s.colour = Colour::rgb(colour);
        s.boardModes = std::move(boards);
        s.modes = std::move(modes);
        t.push_back(std::move(s));
        return t.back();
    };
    auto sentence = [&](std::string module, std::string title, std::string store, int id, std::uint32_t colour,
                        int sentences, int perSentence, int roundSeconds, std::string task) -> FrameSettings& {
        return topic(std::move(module), std::move(title), std::move(store), id, colour, Family::SentenceGap, {1, 3},
                     sentenceModes(sentences, perSentence, roundSeconds, task));
    };
    sentence("articles", "ARTICLES", "articles", 293, 0xFF6B6B, 15, 45, 75,
             "Tap the article that fills the gap: A, AN, THE, or _ for no article.");
    sentence("prepositions", "PREPOSITIONS", "prepositions", 259, 0x1FB5A8, 15, 45, 75,
             "Tap the preposition that fills the gap.");
    {
        auto& s = sentence("pronouns", "PRONOUNS", "pronouns", 299, 0x927EFF, 15, 45, 120,
                           "Tap the pronoun that fills the gap.");
        s.progressAtFirstStart = true;
        s.bestInSaveGame = false;
        s.progressOnOver = true;
        s.bestOnHowto = true;
        s.progressButtonOnHowto = true;
    }
    {
        auto& s = sentence("past_tenses", "PAST TENSES", "pastsensessssss", 298, 0xFFB627, 15, 45, 120,
                           "Tap the past form of the verb that fits the sentence.");
        s.progressAtFirstStart = true;
        s.bestInSaveGame = false;
        s.progressOnOver = true;
        s.bestOnHowto = true;
    }
    for (FrameSettings* g9 :
         {&sentence("conditionals", "CONDITIONALS", "CONDITIONALS", 316, 0x6FA8FF, 12, 60, 180,
                    "Tap the verb form that completes the conditional sentence."),
          &sentence("phrasal_verbs", "PHRASAL VERBS", "phrasalverbs", 317, 0xE6CF4A, 12, 60, 180,
                    "Tap the phrasal verb, verb or particle that fills the gap.")}) {
        auto& s = *g9;
        s.flushAfterDefaults = true;
        s.stopSoundsBeforeEnd = true;
        s.endSound = "endSoundG9";
        s.tryAd = false;
        s.muteWritesOwnStore = true;
    }
    auto wordForm = [&](std::string module, std::string title, std::string store, int id, std::uint32_t colour,
                        std::array<ModeInfo, 3> modes) -> FrameSettings& {
        FrameSettings& s = topic(std::move(module), std::move(title), std::move(store), id, colour, Family::WordForm,
                                 {1}, std::move(modes));
        s.progressWhenMissing = true;
        s.bestInSaveGame = false;
        s.progressOnOver = true;
        return s;
    };
    {
        auto& s =
            wordForm("english_verbs", "ENGLISH VERBS", "verbss", 290, 0x4FC3F7,
                     {{{"TIMED", "TYPE THE FORMS AGAINST THE CLOCK",
                        "Type the past simple and the past participle of the verb shown.", wordFormTip},
                       {"PRACTICE", "NO CLOCK, NO LIVES, NO SCORE", "Type the forms at your own pace.", ""},
                       {"CARDS", "LEARN THE FORMS", "Flip through the verbs and their forms.", ""}}});
        s.hidingDefault = true;
    }
    {
        auto& s =
            wordForm("plurals", "PLURALS", "pluralsss", 267, 0x7BD389,
                     {{{"TIMED", "TYPE THE PLURAL AGAINST THE CLOCK", "Type the plural of the word shown.",
                        wordFormTip},
                       {"PRACTICE", "NO CLOCK, NO LIVES, NO SCORE", "Type the plural at your own pace.", ""},
                       {"CARDS", "LEARN THE PLURALS", "Flip through the words and their plurals.", ""}}});
        s.submitDefaultAtStartup = false;
        s.bestOnHowto = true;
    }
    return t;
}

}  // namespace

const std::vector<FrameSettings>& allFrameSettings() {
    static const std::vector<FrameSettings> table = makeTable();
    return table;
}

const FrameSettings* frameSettingsFor(std::string_view module) {
    for (auto& s : allFrameSettings())
        if (s.module == module) return &s;
    return nullptr;
}

}  // namespace lx
