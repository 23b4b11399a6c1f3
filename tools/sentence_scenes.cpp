// The sentence gap round: its screens in their characteristic moments.

#include <fstream>

#include "shell/shell.h"
#include "tools/gallery.h"
#include "platform/ui/palette.h"
#include "topics/sentence_gap/sentence_topic.h"
#include "topics/sentence_gap/sentence_views.h"

#include <algorithm>

namespace lx::gallery {
namespace {

const std::vector<SentenceEntry> articles = {
    {"My sister wants to be _ engineer when she grows up.", "a,an,the", "an"},
    {"Could you pass me _ salt, please?", "a,the,_", "the"},
    {"We usually have _ breakfast at seven.", "a,the,_", "_"},
};

const std::vector<SentenceEntry> prepositions = {
    {"The cat is hiding under the sofa again.", "under,over,behind,between,among,across", "under"},
};

SentenceTopic& openRound(GalleryContext& c, const std::string& module, int tile, std::vector<SentenceEntry> bank,
                         int mode) {
    std::ofstream(c.driver.storeFile(ProfileStore::storeName))
        << R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";
    auto shared = std::make_shared<std::vector<SentenceEntry>>(std::move(bank));
    c.driver.modules().add(module, [&c, module, shared] {
        return std::make_unique<SentenceTopic>(c.services, *sentenceFrameFor(module), *roundSettingsFor(module),
                                               *shared);
    });
    auto& shell = c.root.add<Shell>(c.services);
    shell.start();
    c.advance(Shell::introMs);
    shell.chooseGame(tile);
    c.advance(300);
    auto& topic = *dynamic_cast<SentenceTopic*>(shell.module());
    c.driver.tap(module + "/menu/b" + std::to_string(mode));
    c.driver.tap(module + "/howto/btnStart");
    return topic;
}

int questionViewGaps(const SentenceEntry& e) {
    return questionView(upperCase(e.sentence), upperCase(e.answer), GapKind::AnswerWord, ui::text, ui::gap).gaps;
}

Node* tileOf(SentenceTopic& t, bool right) {
    for (Node* n : t.tiles())
        if ((dynamic_cast<TextField*>(n->find("tf"))->text() == t.correctA) == right) return n;
    return nullptr;
}

// The shipped bank of a topic, with the entries that `keep` accepts first.
std::vector<SentenceEntry> shippedBank(const std::string& module, bool (*keep)(const SentenceEntry&) = nullptr) {
    Bank bank = parseBank(builtInBank(module), module + ".tsv", roundSettingsFor(module)->gap);
    if (keep)
        std::stable_partition(bank.entries.begin(), bank.entries.end(), keep);
    if (keep && !bank.entries.empty()) bank.entries.resize(1);
    return bank.entries;
}

}  // namespace

void addSentenceScenes(Gallery& g) {
    const std::pair<const char*, int> topics[] = {{"articles", 1},     {"prepositions", 2}, {"pronouns", 3},
                                                  {"past_tenses", 4},  {"conditionals", 9}, {"phrasal_verbs", 10}};
    for (auto [module, tile] : topics) {
        std::string name = module;
        if (builtInBank(name).empty()) continue;
        g.add("topic_sentence_" + name, [name, tile](GalleryContext& c) {
            openRound(c, name, tile, shippedBank(name), 1);
            c.advance(750 + 1500);
        });
    }
    if (!builtInBank("prepositions").empty()) {
        g.add("prepositions_two_gaps", [](GalleryContext& c) {
            auto bank = shippedBank("prepositions", [](const SentenceEntry& e) { return questionViewGaps(e) == 2; });
            openRound(c, "prepositions", 2, bank, 1);
            c.advance(750 + 500);
        });
        g.add("prepositions_six_choices", [](GalleryContext& c) {
            auto bank = shippedBank("prepositions", [](const SentenceEntry& e) { return e.choiceList().size() == 6; });
            openRound(c, "prepositions", 2, bank, 1);
            c.advance(750 + 500);
        });
    }
    // The longest entries: choices that take smaller text to stay off the bottom bar, and a
    // completed sentence that takes a smaller size to stay inside its card.
    struct LongEntry {
        const char* scene;
        const char* module;
        int tile;
        const char* opening;  // how the entry's sentence begins
        bool finished;
    };
    for (LongEntry l : {LongEntry{"round_long_choices", "past_tenses", 4, "The ground was wet", false},
                        LongEntry{"round_long_sentence_completed", "conditionals", 9,
                                  "If you weren't afraid of heights", true}}) {
        auto bank = shippedBank(l.module);
        auto entry = std::find_if(bank.begin(), bank.end(), [&](const SentenceEntry& e) {
            return e.sentence.rfind(l.opening, 0) == 0;
        });
        if (entry == bank.end()) continue;
        g.add(l.scene, [l, e = *entry](GalleryContext& c) {
            auto& t = openRound(c, l.module, l.tile, {e}, 1);
            c.advance(750 + 500);
            if (!l.finished) return;
            c.driver.tap(tileOf(t, true)->path());
            c.advance(300);
        });
    }
    for (const char* module : {"conditionals", "phrasal_verbs"}) {
        std::string name = module;
        if (builtInBank(name).empty()) continue;
        int tile = name == "conditionals" ? 9 : 10;
        g.add(name + "_floating_heart", [name, tile](GalleryContext& c) {
            auto& t = openRound(c, name, tile, shippedBank(name), 1);
            c.advance(750 + 1000);
            c.driver.tap(tileOf(t, false)->path());
            c.advance(450);
        });
        g.add(name + "_held_countdown", [name, tile](GalleryContext& c) {
            auto& t = openRound(c, name, tile, shippedBank(name), 1);
            c.advance(750 + 3000);
            c.driver.tap(tileOf(t, true)->path());
            c.advance(1400);
        });
    }
    g.add("round_preload", [](GalleryContext& c) {
        openRound(c, "articles", 1, articles, 1);
        c.advance(400);
    });
    g.add("round_sentence", [](GalleryContext& c) {
        openRound(c, "articles", 1, articles, 1);
        c.advance(750 + 3000);
    });
    g.add("round_wrong_tap", [](GalleryContext& c) {
        auto& t = openRound(c, "articles", 1, articles, 3);
        c.advance(750 + 2000);
        c.driver.tap(tileOf(t, false)->path());
        c.advance(120);
    });
    g.add("round_finished", [](GalleryContext& c) {
        auto& t = openRound(c, "articles", 1, articles, 1);
        c.advance(750 + 2000);
        c.driver.tap(tileOf(t, true)->path());
        c.advance(300);
    });
    g.add("round_six_choices", [](GalleryContext& c) {
        openRound(c, "prepositions", 2, prepositions, 1);
        c.advance(750 + 500);
    });
    g.add("round_practice_next", [](GalleryContext& c) {
        auto& t = openRound(c, "articles", 1, articles, 2);
        c.advance(750 + 500);
        c.driver.tap(tileOf(t, true)->path());
        c.advance(800);
    });
    g.add("round_colour_toggle", [](GalleryContext& c) {
        auto& t = openRound(c, "articles", 1, articles, 2);
        c.advance(750 + 500);
        c.driver.tap(t.name() + "/game/btnBc");
        c.advance(300);
    });
    // The review after a round of three: right at once, right after a wrong tap, and
    // left with a wrong tap when the round was ended; one scene per page.
    const char* reviewPages[] = {"round_review", "round_review_wrong", "round_review_unfinished"};
    for (int page = 1; page <= 3; ++page) {
        g.add(reviewPages[page - 1], [page](GalleryContext& c) {
            auto& t = openRound(c, "articles", 1, articles, 3);
            c.advance(750);
            c.driver.tap(tileOf(t, true)->path());
            c.advance(760);
            c.driver.tap(tileOf(t, false)->path());
            c.driver.tap(tileOf(t, true)->path());
            c.advance(760);
            c.driver.tap(tileOf(t, false)->path());
            c.driver.tap(t.name() + "/game/btnExit");
            c.driver.tap(t.name() + "/over/btnWords");
            for (int k = 1; k < page; ++k) c.driver.tap(t.name() + "/over/mcWords/content/btnNext");
        });
    }
    g.add("round_practice_prepositions", [](GalleryContext& c) {
        openRound(c, "prepositions", 2, shippedBank("prepositions"), 2);
        c.advance(750 + 500);
    });
    g.add("round_practice_hint_spent", [](GalleryContext& c) {
        auto& t = openRound(c, "articles", 1, articles, 2);
        c.advance(750 + 500);
        c.driver.tap(t.name() + "/game/btnHint");
        c.driver.tap(t.name() + "/game/btnHint");
        c.advance(300);
    });
}

}  // namespace lx::gallery
