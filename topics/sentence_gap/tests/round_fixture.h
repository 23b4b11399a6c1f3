#pragma once
// A sentence topic with a small bank of its own, hosted by the real shell.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/testing/driver.h"
#include "shell/shell.h"
#include "shell/tests/stub_panels.h"
#include "topics/sentence_gap/sentence_topic.h"

namespace lx::testing {

// n entries "Sentence k has _ gap." with choices "a,an,the" and the answer a, an or the.
inline std::vector<SentenceEntry> underscoreBank(int n) {
    std::vector<SentenceEntry> bank;
    const char* answers[] = {"a", "an", "the"};
    for (int k = 0; k < n; ++k)
        bank.push_back({"Sentence " + std::to_string(k) + " has _ gap.", "a,an,the", answers[k % 3]});
    return bank;
}

inline std::vector<SentenceEntry> prepositionBank(int n) {
    std::vector<SentenceEntry> bank;
    for (int k = 0; k < n; ++k)
        bank.push_back({"We meet at noon on day " + std::to_string(k) + ".", "at,in,on", "at"});
    return bank;
}

class RoundTest : public ::testing::Test {
protected:
    RoundTest() = default;
    explicit RoundTest(Driver::Options options) : d(std::move(options)) {}

    void open(const std::string& module, std::vector<SentenceEntry> bank, int tile) {
        bank_ = std::move(bank);
        d.modules().add(module, [this, module] {
            return std::make_unique<SentenceTopic>(d.services(), *sentenceFrameFor(module),
                                                   *roundSettingsFor(module), bank_);
        });
        std::ofstream(d.storeFile(ProfileStore::storeName))
            << R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";
        shell = &d.root().add<Shell>(d.services());
        d.setScreenProbe([this] { return topic() ? topic()->screen() : shell->screen(); });
        shell->start();
        d.advance(Shell::introMs);
        shell->setPanelFactory(stubPanels());
        shell->chooseGame(tile);
        d.advance(200);
        ASSERT_NE(topic(), nullptr);
    }

    SentenceTopic* topic() const { return shell ? dynamic_cast<SentenceTopic*>(shell->module()) : nullptr; }
    SentenceTopic& t() const { return *topic(); }
    std::string at(const std::string& path) const { return t().name() + "/" + path; }

    // From the topic's menu to the first sentence of a round of `mode`.
    void start(int mode) {
        d.tap(at("menu/b" + std::to_string(mode)));
        d.tap(at("howto/btnStart"));
        EXPECT_EQ(d.screen(), "preload");
        d.advance(750);
        ASSERT_EQ(d.screen(), "game");
    }

    Node* tile(bool right) const {
        for (Node* n : t().tiles()) {
            auto* tf = dynamic_cast<TextField*>(n->find("tf"));
            bool isRight = tf->text() == t().correctA;
            if (isRight == right && n->parent()->name() == "holder") return n;
        }
        return nullptr;
    }
    void tapRight() {
        Node* n = tile(true);
        ASSERT_NE(n, nullptr);
        d.tap(n->path());
    }
    void tapWrong() {
        Node* n = tile(false);
        ASSERT_NE(n, nullptr);
        d.tap(n->path());
    }
    // Finishes the sentence shown and lets the completion delay run.
    void finishSentence() {
        tapRight();
        d.advance(t().round().completionDelay);
    }
    std::string text(const std::string& path) { return d.text(at(path)); }

    Driver d;
    Shell* shell = nullptr;
    std::vector<SentenceEntry> bank_;
};

}  // namespace lx::testing
