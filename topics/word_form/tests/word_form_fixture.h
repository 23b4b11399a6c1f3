#pragma once
// A word-form topic with a bank of the test's own (or the shipped one), hosted by the real
// shell, and the player's moves on its round.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/testing/driver.h"
#include "platform/testing/temp_folder.h"
#include "platform/ui/palette.h"
#include "shell/shell.h"
#include "topics/word_form/word_form_topic.h"

namespace lx::testing {

inline WordFormBank verbBank(std::vector<VerbEntry> verbs) {
    return {std::move(verbs), {}};
}
inline WordFormBank nounBank(std::vector<NounEntry> nouns) {
    return {{}, std::move(nouns)};
}

// One run of the game with a word-form topic.
class WordFormSession {
public:
    explicit WordFormSession(Driver::Options options = {}) : d(std::move(options)) {}

    // Loads the topic of `variant` on its tile; `topicStore` is written as its store first.
    void open(WordForm variant, WordFormBank bank, const std::string& topicStore = "") {
        rules_ = &typingRulesFor(variant);
        module_ = std::string(rules_->module);
        bank_ = std::move(bank);
        d.modules().add(module_, [this] {
            return std::make_unique<WordFormTopic>(d.services(), *wordFormFrameFor(module_), *rules_, bank_);
        });
        if (!std::filesystem::exists(d.storeFile(ProfileStore::storeName)))
            std::ofstream(d.storeFile(ProfileStore::storeName))
                << R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";
        if (!topicStore.empty())
            std::ofstream(d.storeFile(std::string(topicByModule(module_)->storeName))) << topicStore;
        shell = &d.root().add<Shell>(d.services());
        d.setScreenProbe([this] { return topic() ? topic()->screen() : shell->screen(); });
        // No leaderboard panel: what the shell is asked to open is read off its board.
        shell->start();
        d.advance(Shell::introMs);
        choose();
    }
    // Opens the topic's tile from the main menu.
    void choose() {
        shell->chooseGame(topicByModule(module_)->number);
        d.advance(300);
        ASSERT_NE(topic(), nullptr);
    }

    WordFormTopic* topic() const { return shell ? dynamic_cast<WordFormTopic*>(shell->module()) : nullptr; }
    WordFormTopic& t() const { return *topic(); }
    TypingRound& r() const { return *t().round(); }
    std::string at(const std::string& path) const { return module_ + "/" + path; }
    std::string text(const std::string& path) { return d.text(at(path)); }
    Store& store() { return t().sopic(); }

    // From the menu to the first word of a round of `mode`.
    void start(int mode) {
        d.tap(at("menu/b" + std::to_string(mode)));
        d.tap(at("howto/btnStart"));
        ASSERT_EQ(d.screen(), "game");
        d.advance(TypingRound::loadingMs);
        ASSERT_TRUE(t().round() && r().playing());
    }
    // Types `word` on the on-screen keys, into the active field.
    void typeOnKeys(const std::string& word) {
        for (char c : word) {
            Node* key = r().controls().keyboard.keyFor(std::string(1, c));
            ASSERT_NE(key, nullptr) << c;
            d.tap(key->path());
        }
    }
    std::string field(int i) const {
        return rules_->forms == 1 ? "game/answer" : "game/answer" + std::to_string(i + 1);
    }
    // Types `forms` into the fields (tapping each verbs field first), then checks.
    void answer(const std::vector<std::string>& forms) {
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (rules_->forms > 1) d.tap(at(field(static_cast<int>(i))));
            typeOnKeys(forms[i]);
        }
        d.tap(at("game/btnCheck"));
    }
    // The right forms of the word shown.
    std::vector<std::string> rightForms() const {
        std::vector<std::string> out;
        for (const AskedForm& f : r().question().forms) out.push_back(f.answer);
        return out;
    }
    std::vector<std::string> wrongForms() const {
        return std::vector<std::string>(rightForms().size(), "ZZZ");
    }
    // Goes on from a checked word, once its marks have stood.
    void next() {
        d.advance(TypingRound::checkedHoldMs);
        d.tap(at("game/btnCheck"));
    }
    int sounds(const std::string& effect) const {
        int n = 0;
        for (auto& p : d.sounds()) n += p.effect == effect;
        return n;
    }

    Driver d;
    Shell* shell = nullptr;
    const TypingRules* rules_ = nullptr;
    std::string module_;
    WordFormBank bank_;
};

class WordFormTest : public ::testing::Test, public WordFormSession {};

// A few verbs: a plain one, one that equals its base, and one of each kind of variant.
inline WordFormBank fewVerbs() {
    return verbBank({{"go", "went", "gone"},
                     {"cut", "cut", "cut"},
                     {"shrink", "shrank/shrunk", "shrunk"},
                     {"prove", "proved", "proved/proven"},
                     {"write", "wrote", "written"}});
}

inline WordFormBank fewNouns() {
    return nounBank({{"child", "children"},
                     {"sheep", "sheep"},
                     {"box", "boxes"},
                     {"Swiss", "Swiss"},
                     {"leaf", "leaves"}});
}

}  // namespace lx::testing
