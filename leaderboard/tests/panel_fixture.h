#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "leaderboard/leaderboard_panel.h"
#include "platform/testing/driver.h"

namespace lx::testing {

inline constexpr const char* testBase = "http://lb.test/";
inline constexpr const char* testStore = "https://store.test/leximba";

// The shell as the panel sees it, writing down every call in order. Closing removes the
// panel, as the shell does.
class FakeHost : public LeaderboardHost {
public:
    int game = 304, mode = 100;
    std::string nick = "ZOE";
    bool consent = true;
    std::vector<std::string> calls;
    std::function<void()> onClose;

    int boardGame() const override { return game; }
    int boardMode() const override { return mode; }
    std::string playerNick() const override { return nick; }
    void setPlayerNick(const std::string& name) override {
        nick = name;
        calls.push_back("setPlayerNick " + name);
    }
    bool consentGiven() const override { return consent; }
    void saveNick(const std::string& name) override { calls.push_back("saveNick " + name); }
    void saveConsent(int value) override {
        consent = value == 1;
        calls.push_back("saveConsent " + std::to_string(value));
    }
    void saveLastTotal(std::int64_t value) override {
        calls.push_back("saveLastTotal " + std::to_string(value));
    }
    void disableSubmit() override { calls.push_back("disableSubmit"); }
    void closeLeaderboard() override {
        calls.push_back("closeLeaderboard");
        if (onClose) onClose();
    }
};

class PanelTest : public ::testing::Test {
protected:
    PanelTest() {
        host.onClose = [this] { close(); };
    }

    LeaderboardPanel& open(LeaderboardHost::Screen screen, std::int64_t points = 0) {
        close();
        auto made = makeLeaderboardPanel(d.services(), host, screen, points, {testBase, testStore});
        made->scaleX = made->scaleY = panelScale;
        panel = static_cast<LeaderboardPanel*>(&d.root().addChild(std::move(made)));
        return *panel;
    }
    void close() {
        if (panel) d.root().removeChild(*panel);
        panel = nullptr;
    }
    LeaderboardPanel& openSubmit(std::int64_t points) {
        return open(LeaderboardHost::Screen::Submit, points);
    }
    LeaderboardPanel& openResults() { return open(LeaderboardHost::Screen::Results); }

    static std::string S(const std::string& control) { return "leaderboardMain/submit/" + control; }
    static std::string R(const std::string& control) { return "leaderboardMain/results/" + control; }
    Node* node(const std::string& path) { return d.node(path); }
    bool shown(const std::string& path) {
        Node* n = d.node(path);
        return n && n->shownInTree();
    }
    std::string name() { return d.text(S("tf_name")); }

    // A list answer of `n` rows, "P1".."Pn" with falling scores.
    static std::string rows(int n, const std::string& prefix = "p") {
        UrlVars v;
        v.add("cant", std::to_string(n));
        for (int i = 0; i < n; ++i) {
            v.add("nick" + std::to_string(i), prefix + std::to_string(i + 1));
            v.add("score" + std::to_string(i), std::to_string(1000 - i));
        }
        return v.encode();
    }
    // The nicknames shown, top to bottom.
    std::vector<std::string> shownNicks() {
        std::vector<std::string> out;
        Node* holder = node(R("mcList/holder"));
        if (!holder) return out;
        for (auto& row : holder->children())
            out.push_back(dynamic_cast<TextField*>(row->child("tf_nick"))->text());
        return out;
    }

    FakeHost host;  // outlives the panel, which holds on to it
    Driver d;
    LeaderboardPanel* panel = nullptr;
};

}  // namespace lx::testing
