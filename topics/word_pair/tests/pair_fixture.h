#pragma once
// A word-pair topic hosted by the real shell on a headless driver, with its shipped bank
// or a small one of the test's own.

#include <fstream>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "platform/testing/driver.h"
#include "shell/shell.h"
#include "shell/tests/stub_panels.h"
#include "topics/word_pair/pair_topic.h"

namespace lx::testing {

// n antonym-like pairs "wordK" / "partnerK".
inline std::vector<WordPair> numberedBank(int n) {
    std::vector<WordPair> bank;
    for (int k = 0; k < n; ++k) bank.push_back({"word" + std::to_string(k), "partner" + std::to_string(k)});
    return bank;
}

inline std::vector<WordPair> shippedBank(const std::string& name) {
    return parsePairBank(builtInPairBank(name), name + ".tsv").pairs;
}

class PairTest : public ::testing::Test {
public:
    using Panel = OpenedPanel;

    // The shell on its menu, then the topic loaded and shown. `store` is the topic store's
    // file as it is before the start, if the test gives one.
    void open(const std::string& module, std::optional<std::vector<WordPair>> bank = std::nullopt,
              const char* store = nullptr, int shellMute = 0) {
        bank_ = bank ? *bank : shippedBank(module);
        const PairTopicSettings* settings = pairSettingsFor(module);
        ASSERT_NE(settings, nullptr);
        d.modules().add(
            module, [this, settings] { return std::make_unique<PairTopic>(d.services(), *settings, bank_); });
        if (store) std::ofstream(d.storeFile(std::string(settings->info().storeName))) << store;
        std::ofstream(d.storeFile(ProfileStore::storeName))
            << R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":)" << shellMute
            << R"(,"update2":1})";
        shell = &d.root().add<Shell>(d.services());
        d.setScreenProbe([this] { return topic() ? topic()->screen() : shell->screen(); });
        shell->start();
        d.advance(Shell::introMs);
        shell->setPanelFactory(stubPanels(&panels));
        shell->chooseGame(settings->info().number);
        d.advance(200);
        ASSERT_NE(topic(), nullptr);
        ASSERT_EQ(d.screen(), "menu");
    }

    PairTopic* topic() const { return shell ? dynamic_cast<PairTopic*>(shell->module()) : nullptr; }
    PairTopic& t() const { return *topic(); }
    std::string at(const std::string& path) const { return t().name() + "/" + path; }
    std::string text(const std::string& path) const { return d.text(at(path)); }
    Node* node(const std::string& path) const { return d.node(at(path)); }
    bool shown(const std::string& path) const {
        Node* n = node(path);
        return n && n->shownInTree();
    }
    nlohmann::json topicStore() const { return d.storeJson(std::string(t().info().storeName)); }

    // From the menu to the first item of a scored mode's round (tile 1, 2, 3 or 5).
    void start(int tile) {
        d.tap(at("menu/g" + std::to_string(tile)));
        ASSERT_EQ(d.screen(), "howto");
        d.tap(at("howto/h"));
        ASSERT_EQ(d.screen(), "preload");
        d.advance(750);
    }
    // From the menu to a practice round (1 true or false, 2 choice, 3 letter guess).
    void startPractice(int k) {
        d.tap(at("menu/g4"));
        d.tap(at("howto/h/page4/b" + std::to_string(k)));
        ASSERT_EQ(d.screen(), "preload");
        d.advance(750);
    }

    // Presses the right (or a wrong) answer of the item shown.
    void answer(bool right) {
        if (d.screen() == "game1") {
            bool pressTrue = (t().correct == 1) == right;
            d.tap(at(pressTrue ? "game1/btnTrue" : "game1/btnFalse"));
            return;
        }
        ASSERT_EQ(d.screen(), "game2");
        int k = right ? t().correct : t().correct % 4 + 1;
        d.tap(at("game2/o" + std::to_string(k)));
    }
    void answers(bool right, int n) {
        for (int i = 0; i < n; ++i) answer(right);
    }

    Driver d;
    Shell* shell = nullptr;
    std::vector<WordPair> bank_;
    std::vector<Panel> panels;
};

}  // namespace lx::testing
