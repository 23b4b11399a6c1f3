// The English verbs and plurals topics: their menus, how-to pages and card viewers, the
// typing round in its characteristic moments, and the results with the mistakes viewer.

#include <fstream>

#include "shell/shell.h"
#include "tools/gallery.h"
#include "topics/word_form/word_form_topic.h"

namespace lx::gallery {
namespace {

constexpr const char* verbsPlayed =
    R"({"g1":150,"g2":0,"g3":0,"g4":0,"g5":0,"g6":0,"total":640,"nick":"GUEST","best":300,"consent":0,"mute":0,)"
    R"("submit":1,"hiding":2,"helped":1,"progress1":[0,64,120,98,150,110],"progress2":[0],"progress3":[0],)"
    R"("progress4":[0],"progress5":[0]})";
constexpr const char* pluralsPlayed =
    R"({"g1":240,"g2":0,"g3":0,"g4":135,"g5":0,"g6":0,"total":905,"nick":"GUEST","best":300,"consent":0,"mute":0,)"
    R"("submit":1,"helped":1,"progress1":[0,90,160,240,210],"progress2":[0],"progress3":[0],)"
    R"("progress4":[0,80,135],"progress5":[0]})";

// Loads the topic of `variant` with the shipped bank, its store written first (none: a first start).
WordFormTopic& openTopic(GalleryContext& c, WordForm variant, const char* topicStore = nullptr) {
    const TypingRules& rules = typingRulesFor(variant);
    const TopicInfo& info = *topicByModule(rules.module);
    std::ofstream(c.driver.storeFile(ProfileStore::storeName))
        << R"({"nick":"ZOE","score":1545,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";
    if (topicStore) std::ofstream(c.driver.storeFile(std::string(info.storeName))) << topicStore;
    auto bank = std::make_shared<WordFormBank>();
    bank->verbs = parseVerbs(builtInWordBank("verbs"), "verbs.tsv").entries;
    bank->nouns = parsePlurals(builtInWordBank("plurals"), "plurals.tsv").entries;
    c.driver.modules().add(std::string(rules.module), [&c, &rules, bank] {
        return std::make_unique<WordFormTopic>(c.services, *wordFormFrameFor(rules.module), rules, *bank);
    });
    auto& shell = c.root.add<Shell>(c.services);
    shell.start();
    c.advance(Shell::introMs);
    shell.chooseGame(info.number);
    c.advance(400);
    return *dynamic_cast<WordFormTopic*>(shell.module());
}

std::string at(WordFormTopic& t, const std::string& path) {
    return t.name() + "/" + path;
}

// From the menu into the round's game state.
TypingRound& play(GalleryContext& c, WordFormTopic& t, int mode) {
    c.driver.tap(at(t, "menu/b" + std::to_string(mode)));
    c.driver.tap(at(t, "howto/btnStart"));
    c.advance(TypingRound::loadingMs);
    return *t.round();
}

// Puts a verb with a form in two variants in the place of the word shown, and shows it.
void drawVariantVerb(TypingRound& r) {
    auto it = std::find_if(r.a.begin(), r.a.end(),
                           [](const Question& q) { return q.forms[0].whole.find('/') != std::string::npos; });
    if (it != r.a.end()) std::iter_swap(r.a.begin() + r.current, it);
    r.initWord();
}

void type(GalleryContext& c, const std::string& letters) {
    c.driver.typeKeys(letters);
}

// Enter twice: the word is checked, then, once its marks have stood, the next one shown.
void checkThenNext(GalleryContext& c) {
    c.driver.key({KeyPress::Kind::Enter});
    c.advance(TypingRound::checkedHoldMs);
    c.driver.key({KeyPress::Kind::Enter});
}

}  // namespace

void addWordFormScenes(Gallery& g) {
    g.add("verbs_menu", [](GalleryContext& c) { openTopic(c, WordForm::Verbs, verbsPlayed); });
    g.add("plurals_menu", [](GalleryContext& c) { openTopic(c, WordForm::Plurals, pluralsPlayed); });
    g.add("plurals_menu_reversed", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        c.driver.tap(at(t, "menu/btnSwitch"));
    });
    g.add("verbs_howto_first_visit", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs);
        c.driver.tap(at(t, "menu/b1"));
    });
    g.add("plurals_howto_reversed_best", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        c.driver.tap(at(t, "menu/btnSwitch"));
        c.driver.tap(at(t, "menu/b1"));
    });
    g.add("verbs_cards_first_visit", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        c.driver.tap(at(t, "menu/b3"));
    });
    g.add("verbs_cards_covered", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        c.driver.tap(at(t, "menu/b3"));
        c.driver.tap(at(t, "howto/help/mcCards/btnShow"));
        c.driver.tap(at(t, "howto/help/mcCards/btnNext"));
    });
    g.add("verbs_cards_one_cover_lifted", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        c.driver.tap(at(t, "menu/b3"));
        c.driver.tap(at(t, "howto/help/mcCards/btnShow"));
        c.driver.tap(at(t, "howto/help/mcCards/c1"));
    });
    g.add("plurals_cards", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        c.driver.tap(at(t, "menu/b3"));
        for (int k = 0; k < 3; ++k) c.driver.tap(at(t, "howto/help/mcCards/btnNext"));
    });
    g.add("verbs_round_loading", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        c.driver.tap(at(t, "menu/b1"));
        c.driver.tap(at(t, "howto/btnStart"));
        c.advance(400);
    });
    g.add("verbs_round_typing", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        TypingRound& r = play(c, t, 1);
        c.advance(7000);
        type(c, lowerCase(r.question().forms[0].answer));
        c.advance(600);
    });
    // The past simple typed right, `second` typed in the participle's box, and checked or not.
    struct Moment {
        const char* scene;
        int thinkMs;
        std::string (*second)(const Question&);
        bool check;
        int afterMs;
    };
    for (Moment m : {Moment{"verbs_round_second_field", 0,
                            [](const Question& q) { return q.forms[1].answer.substr(0, 2); }, false, 600},
                     Moment{"verbs_round_one_wrong", 4000,
                            [](const Question& q) { return q.forms[0].answer + "ED"; }, true, 600},
                     Moment{"verbs_round_both_right", 9000,
                            [](const Question& q) { return q.forms[1].answer; }, true, 100}}) {
        g.add(m.scene, [m](GalleryContext& c) {
            auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
            TypingRound& r = play(c, t, 1);
            c.advance(m.thinkMs);
            type(c, r.question().forms[0].answer);
            c.driver.key({KeyPress::Kind::Tab});
            type(c, m.second(r.question()));
            if (m.check) c.driver.key({KeyPress::Kind::Enter});
            c.advance(m.afterMs);
        });
    }
    g.add("verbs_round_revealed_variants", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        TypingRound& r = play(c, t, 1);
        drawVariantVerb(r);
        c.advance(600);
        type(c, "SHRINKED");
        c.driver.key({KeyPress::Kind::Enter});
        c.driver.tap(at(t, "game/answer1"));
        c.advance(300);
    });
    g.add("verbs_round_no_lives", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        play(c, t, 1);
        // Three checks with both boxes empty, and what shows at no lives left.
        for (int k = 0; k < 2; ++k) checkThenNext(c);
        c.driver.key({KeyPress::Kind::Enter});
        c.advance(300);
    });
    g.add("verbs_round_practice", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        TypingRound& r = play(c, t, 2);
        for (int k = 0; k < 6; ++k) {
            type(c, r.question().forms[0].answer);
            checkThenNext(c);
        }
        c.advance(600);
    });
    g.add("plurals_round_typing", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        TypingRound& r = play(c, t, 1);
        c.advance(3000);
        std::string answer = r.question().forms[0].answer;
        type(c, answer.substr(0, answer.size() - 1));
        c.advance(600);
    });
    g.add("plurals_round_reversed", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        c.driver.tap(at(t, "menu/btnSwitch"));
        play(c, t, 1);
        c.advance(2000);
    });
    g.add("plurals_round_wrong", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        TypingRound& r = play(c, t, 1);
        type(c, r.word + "S");
        c.driver.key({KeyPress::Kind::Enter});
        c.advance(600);
    });
    g.add("plurals_round_revealed", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        TypingRound& r = play(c, t, 1);
        type(c, r.word + "S");
        c.driver.key({KeyPress::Kind::Enter});
        c.driver.tap(at(t, "game/answer"));
        c.advance(600);
    });
    g.add("plurals_round_right", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        TypingRound& r = play(c, t, 1);
        c.advance(5000);
        type(c, r.question().forms[0].answer);
        c.driver.key({KeyPress::Kind::Enter});
        c.advance(100);
    });
    g.add("plurals_round_practice_reversed", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        c.driver.tap(at(t, "menu/btnSwitch"));
        play(c, t, 2);
        c.advance(600);
    });
    // The results after a verbs round with two mistakes, and its mistakes viewer.
    auto verbsRound = [](GalleryContext& c) -> WordFormTopic& {
        auto& t = openTopic(c, WordForm::Verbs, verbsPlayed);
        TypingRound& r = play(c, t, 1);
        for (int k = 0; k < 5; ++k) {
            const Question& q = r.question();
            type(c, q.forms[0].answer);
            c.driver.key({KeyPress::Kind::Tab});
            type(c, k % 2 ? q.forms[1].answer : q.forms[0].answer + "ED");
            checkThenNext(c);
        }
        c.driver.tap(at(t, "game/btnOver"));
        c.advance(300);
        return t;
    };
    g.add("verbs_over_new_best", [verbsRound](GalleryContext& c) { verbsRound(c); });
    g.add("verbs_over_mistakes", [verbsRound](GalleryContext& c) {
        auto& t = verbsRound(c);
        c.driver.tap(at(t, "over/btnWords"));
    });
    g.add("verbs_over_progress", [verbsRound](GalleryContext& c) {
        auto& t = verbsRound(c);
        c.driver.tap(at(t, "over/btnProgress"));
    });
    g.add("plurals_over_mistakes", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        TypingRound& r = play(c, t, 1);
        for (int k = 0; k < 2; ++k) {
            type(c, r.word + "Z");
            checkThenNext(c);
        }
        c.driver.tap(at(t, "game/btnOver"));
        c.driver.tap(at(t, "over/btnWords"));
        c.driver.tap(at(t, "over/mcWords/content/mcMistakes/btnNext"));
    });
    g.add("plurals_over_no_mistakes", [](GalleryContext& c) {
        auto& t = openTopic(c, WordForm::Plurals, pluralsPlayed);
        play(c, t, 1);
        c.driver.tap(at(t, "game/btnOver"));
        c.driver.tap(at(t, "over/btnWords"));
    });
}

}  // namespace lx::gallery
