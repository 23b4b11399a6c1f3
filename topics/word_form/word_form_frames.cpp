#include "topics/word_form/word_form_frames.h"

#include <vector>

namespace lx {
namespace {

ModeInfo practiceInfo(const std::string& task) {
    ModeInfo m{"PRACTICE", "NO CLOCK, NO LIVES, NO SCORE",
               task + " Take your time: nothing is counted. After a check, tap a box to see its answer.", ""};
    m.practice = true;
    return m;
}

ModeInfo cardsInfo(const std::string& blurb, const std::string& help) {
    ModeInfo m{"CARDS", blurb, help, ""};
    m.practice = true;  // no round, nothing counted
    return m;
}

FrameSettings wordForm(std::string_view module, std::vector<ModeInfo> modes, std::vector<std::string> tips) {
    FrameSettings s;
    s.topic = topicByModule(module);
    s.modes = std::move(modes);
    s.tips = std::move(tips);
    s.progressWhenMissing = true;
    s.bestInSaveGame = false;
    s.bestBadgeAnimates = false;
    s.progressOnOver = true;
    s.progressButtonOnHowto = true;
    return s;
}

std::vector<FrameSettings> makeTable() {
    std::vector<FrameSettings> t;
    {
        const std::string task = "An irregular verb is shown: type its past simple and its past participle.";
        ModeInfo timed{"BEAT THE CLOCK", "180 SECONDS, 5 LIVES",
                       task +
                           " Each right form is worth 10 points, and both right add the bonus. "
                           "A wrong form costs 5 points and one of your 5 lives.",
                       "THE BONUS COUNTS DOWN ONLY WHILE YOU TYPE: ANSWER FAST FOR MORE POINTS."};
        timed.board = true;
        t.push_back(wordForm("english_verbs",
                             {timed, practiceInfo(task),
                              cardsInfo("EVERY VERB WITH ITS FORMS", "Learn the forms, one verb at a time.")},
                             {"TAP A BOX TO TYPE INTO IT. ON A KEYBOARD, TAB MOVES TO THE OTHER BOX.",
                              "SAME TYPES THE VERB ITSELF: CUT, CUT, CUT NEEDS NO TYPING.",
                              "SEND A GOOD ROUND TO THE BOARD FROM THE RESULTS SCREEN."}));
    }
    {
        const std::string task =
            "A noun is shown: type its plural, or with the switch on the menu, the singular of a plural.";
        ModeInfo timed{"BEAT THE CLOCK", "120 SECONDS, 3 LIVES",
                       task +
                           " A right answer is worth 15 points plus the bonus. "
                           "A wrong answer costs 5 points and one of your 3 lives.",
                       "THE BONUS COUNTS DOWN ONLY WHILE YOU TYPE: ANSWER FAST FOR MORE POINTS."};
        timed.board = true;
        FrameSettings s =
            wordForm("plurals",
                     {timed, practiceInfo(task),
                      cardsInfo("EVERY SINGULAR WITH ITS PLURAL", "Learn the plurals, one card at a time.")},
                     {"SAME TYPES THE WORD ITSELF: SHEEP, SHEEP NEEDS NO TYPING.",
                      "EACH DIRECTION KEEPS ITS OWN BEST AND ITS OWN PROGRESS.",
                      "SEND A GOOD ROUND TO THE BOARD FROM THE RESULTS SCREEN."});
        s.submitDefaultAtStartup = false;  // written on the first how-to screen instead
        t.push_back(std::move(s));
    }
    return t;
}

}  // namespace

const TypingRules& typingRulesFor(WordForm variant) {
    static const TypingRules verbs{.variant = WordForm::Verbs, .module = "english_verbs"};
    static const TypingRules plurals{.variant = WordForm::Plurals,
                                     .module = "plurals",
                                     .forms = 1,
                                     .timeLimit = 120,
                                     .lives = 3,
                                     .firstBonus = 60,
                                     .laterBonus = 45,
                                     .rightPoints = 15,
                                     .wrongPoints = -5,
                                     .lifeIcons = true,
                                     .endsAtOnce = true};
    return variant == WordForm::Verbs ? verbs : plurals;
}

const FrameSettings* wordFormFrameFor(std::string_view module) {
    static const std::vector<FrameSettings> table = makeTable();
    for (const FrameSettings& s : table)
        if (s.topic && s.topic->module == module) return &s;
    return nullptr;
}

}  // namespace lx
