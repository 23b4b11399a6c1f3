// The synonyms and antonyms topics: every screen of their frame and their quiz rounds in
// their characteristic moments.

#include <fstream>

#include "shell/shell.h"
#include "tools/gallery.h"
#include "topics/word_pair/pair_topic.h"

namespace lx::gallery {
namespace {

const char* profile = R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";

// The shell with the topic shown on its menu; `store` is the topic store before the start.
PairTopic& openTopic(GalleryContext& c, const std::string& module, const char* store = nullptr) {
    const PairTopicSettings& settings = *pairSettingsFor(module);
    std::ofstream(c.driver.storeFile(ProfileStore::storeName)) << profile;
    if (store) std::ofstream(c.driver.storeFile(std::string(settings.info().storeName))) << store;
    auto bank = std::make_shared<std::vector<WordPair>>(parsePairBank(builtInPairBank(module), module).pairs);
    c.driver.modules().add(
        module, [&c, &settings, bank] { return std::make_unique<PairTopic>(c.services, settings, *bank); });
    auto& shell = c.root.add<Shell>(c.services);
    shell.start();
    c.advance(Shell::introMs);
    shell.chooseGame(settings.info().number);
    c.advance(300);
    return *dynamic_cast<PairTopic*>(shell.module());
}

void tap(GalleryContext& c, PairTopic& t, const std::string& path) {
    c.driver.tap(t.name() + "/" + path);
}

// From the menu through the how-to page of a tile, and `ms` on (past the loading bar into
// the round, unless it is shorter).
PairTopic& openRound(GalleryContext& c, const std::string& module, int tile, const char* store = nullptr,
                     int ms = 750 + 300) {
    PairTopic& t = openTopic(c, module, store);
    tap(c, t, "menu/g" + std::to_string(tile));
    tap(c, t, "howto/h");
    c.advance(ms);
    return t;
}

void answer(GalleryContext& c, PairTopic& t, bool right) {
    if (t.screen() == "game1")
        tap(c, t, (t.correct == 1) == right ? "game1/btnTrue" : "game1/btnFalse");
    else
        tap(c, t, "game2/o" + std::to_string(right ? t.correct : t.correct % 4 + 1));
}

// The pairs round: a card by its place in the column, and the pair of a number matched.
void tapCard(GalleryContext& c, PairTopic& t, int place) {
    if (Node* card = t.cardAt(place)) tap(c, t, "game5/holder/" + card->name());
}
void matchPair(GalleryContext& c, PairTopic& t, int id) {
    for (int i = 0; i < 6; ++i)
        if (Node* card = t.cardAt(i); card && card->tag("id") == id) tapCard(c, t, i);
    c.advance(PairTopic::showTime);
}

// The letter-guess round: up to `n` letters of the answer typed, each once.
void typeLetters(GalleryContext& c, PairTopic& t, int n) {
    std::string typed;
    for (char ch : t.words[static_cast<std::size_t>(t.current)].partner)
        if (ch >= 'a' && ch <= 'z' && typed.find(ch) == std::string::npos && n-- > 0) {
            typed += ch;
            c.driver.typeKey(ch);
        }
}

const char* played = R"({"nick":"GUEST","score":420,"best":100,"g1":60,"g2":40,"g3":0,"g5":0,"bcc":2,
    "extraLives":1,"consent":0,"progress1":[0,20,60,30,50],"progress2":[0,40],"progress3":[0],"progress5":[0]})";

}  // namespace

void addWordPairScenes(Gallery& g) {
    for (std::string module : {"synonyms", "antonyms"}) {
        if (builtInPairBank(module).empty()) continue;
        g.add("pair_" + module + "_menu", [module](GalleryContext& c) { openTopic(c, module, played); });
        for (int tile = 1; tile <= 5; ++tile)
            g.add("pair_" + module + "_howto" + std::to_string(tile), [module, tile](GalleryContext& c) {
                auto& t = openTopic(c, module, played);
                tap(c, t, "menu/g" + std::to_string(tile));
            });
        g.add("pair_" + module + "_true_or_false", [module](GalleryContext& c) {
            auto& t = openRound(c, module, 1, played);
            answer(c, t, true);
            answer(c, t, true);
            c.advance(3000);
        });
        g.add("pair_" + module + "_choice", [module](GalleryContext& c) {
            auto& t = openRound(c, module, 2, played);
            answer(c, t, true);
            c.advance(2000);
        });
    }
    g.add("pair_synonyms_menu_light", [](GalleryContext& c) {
        auto& t = openTopic(c, "synonyms", played);
        tap(c, t, "menu/prepinac");
    });
    g.add("pair_menu_new_store", [](GalleryContext& c) { openTopic(c, "antonyms"); });
    g.add("pair_menu_privacy", [](GalleryContext& c) {
        auto& t = openTopic(c, "antonyms", played);
        tap(c, t, "menu/btnPrivacy");
    });
    g.add("pair_menu_progress", [](GalleryContext& c) {
        auto& t = openTopic(c, "antonyms", played);
        tap(c, t, "menu/p1");
    });
    g.add("pair_preload", [](GalleryContext& c) { openRound(c, "antonyms", 1, played, 400); });
    g.add("pair_true_or_false_wrong", [](GalleryContext& c) {
        auto& t = openRound(c, "antonyms", 1, played);
        answer(c, t, true);
        answer(c, t, false);
        c.advance(60);
    });
    g.add("pair_true_or_false_last_life", [](GalleryContext& c) {
        auto& t = openRound(c, "antonyms", 1);
        answer(c, t, false);
        answer(c, t, false);
        c.advance(700);
    });
    g.add("pair_choice_wrong", [](GalleryContext& c) {
        auto& t = openRound(c, "synonyms", 2, played);
        answer(c, t, false);
        c.advance(60);
    });
    g.add("pair_practice_choice", [](GalleryContext& c) {
        auto& t = openTopic(c, "synonyms", played);
        tap(c, t, "menu/g4");
        tap(c, t, "howto/h/page4/b2");
        c.advance(750 + 500);
        answer(c, t, false);
        c.advance(700);
    });
    g.add("pair_pairs_selected", [](GalleryContext& c) {
        auto& t = openRound(c, "antonyms", 5, played);
        matchPair(c, t, 1);
        c.advance(200);
        tapCard(c, t, 2);
    });
    g.add("pair_pairs_wrong", [](GalleryContext& c) {
        auto& t = openRound(c, "synonyms", 5, played);
        int first = -1, other = -1;
        for (int i = 0; i < 6; ++i)
            if (t.aCards[static_cast<std::size_t>(i)] == 1 && first < 0)
                first = i;
            else if (t.aCards[static_cast<std::size_t>(i)] != 1 && other < 0)
                other = i;
        tapCard(c, t, first);
        tapCard(c, t, other);
        c.advance(2);
    });
    g.add("pair_letters_play", [](GalleryContext& c) {
        auto& t = openRound(c, "antonyms", 3, played, 750 + 1600);
        typeLetters(c, t, 2);
        c.driver.typeKey('q');
        c.driver.typeKey('z');
        c.advance(1000);
    });
    g.add("pair_letters_banner", [](GalleryContext& c) { openRound(c, "synonyms", 3, played, 750 + 400); });
    g.add("pair_letters_solved", [](GalleryContext& c) {
        auto& t = openRound(c, "synonyms", 3, played, 750 + 1600);
        typeLetters(c, t, 99);
        c.advance(300);
    });
    g.add("pair_letters_failed", [](GalleryContext& c) {
        auto& t = openRound(c, "antonyms", 3, played, 750 + 1600);
        typeLetters(c, t, 1);
        for (char k : std::string("qzxjvkwfy")) c.driver.typeKey(k);
        c.advance(300);
    });
    g.add("pair_results_record", [](GalleryContext& c) {
        auto& t = openRound(c, "antonyms", 1, played);
        for (int k = 0; k < 10; ++k) answer(c, t, true);
        tap(c, t, "game1/btnExit");
        c.advance(400);
    });
    g.add("pair_results_light", [](GalleryContext& c) {
        auto& t =
            openRound(c, "synonyms", 2, R"({"nick":"GUEST","score":90,"best":0,"g1":0,"g2":80,"bcc":1})");
        answer(c, t, true);
        answer(c, t, false);
        tap(c, t, "game2/btnExit");
        c.advance(400);
    });
    g.add("pair_results_review", [](GalleryContext& c) {
        auto& t = openRound(c, "antonyms", 1, played);
        for (int k = 0; k < 16; ++k) answer(c, t, k % 6 != 0);
        tap(c, t, "game1/btnExit");
        tap(c, t, "over/btnReview");
    });
    g.add("pair_results_progress", [](GalleryContext& c) {
        auto& t = openRound(c, "antonyms", 1, played);
        answer(c, t, true);
        tap(c, t, "game1/btnExit");
        tap(c, t, "over/btnProgress");
    });
}

}  // namespace lx::gallery
