#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "leaderboard/leaderboard_panel.h"
#include "leaderboard/tests/counting_metrics.h"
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

// Names that must each come out on one line of its row, as the row shows them (a row cut
// with an ellipsis: the start and that it was cut).
struct HostileName {
    const char* what;
    std::string sent;
    std::string shown;  // the whole text shown, or the start of a cut one
    bool cut = false;
};

inline std::vector<HostileName> hostileNames() {
    std::string marked;
    for (int i = 0; i < 200; ++i) marked += "e\u0301";
    return {
        {"900 letters", std::string(900, 'w'), "WWWWWWWWWW", true},
        {"line breaks, tabs, controls", "two\nlines\r\n\tand\u0085more", "TWO LINES AND MORE"},
        {"300 line breaks first", std::string(300, '\n') + "late", "LATE"},
        {"piled-up marks", "z\u0301\u0302\u0303\u0304\u0305\u0306go", "Z\u0301\u0302GO"},
        {"a long name of marked letters", marked, "E\u0301E\u0301E\u0301", true},
        {"characters the font lacks", "caf\u00e9 \u4e2d\u6587\U0001F600 \u0645\u0631\u062d\u0628\u0627",
         "CAF\u00c9 \u4e2d\u6587\U0001F600 \u0645\u0631\u062d\u0628\u0627"},
        {"Greek, Cyrillic, Vietnamese", "\u03b1\u03b8\u03ae\u03bd\u03b1 \u0441\u0430\u0448\u0430 vi\u1ec7t",
         "\u0391\u0398\u0389\u039d\u0391 \u0421\u0410\u0428\u0410 VI\u1ec6T"},
        {"invisible steering characters", "\u202eevil\u202c\u200b\ufeff", "EVIL"},
    };
}

// A list answer of the hostile names, the second with a score holding a line break, and
// one row more whose score is 900 digits long.
inline std::string hostileAnswer() {
    const auto names = hostileNames();
    UrlVars answer;
    answer.add("cant", std::to_string(names.size() + 1));
    for (std::size_t i = 0; i < names.size(); ++i) {
        answer.add("nick" + std::to_string(i), names[i].sent);
        answer.add("score" + std::to_string(i), i == 1 ? "12\n34" : std::to_string(900 - i));
    }
    answer.add("nick" + std::to_string(names.size()), "score");
    answer.add("score" + std::to_string(names.size()), std::string(900, '9'));
    return answer.encode();
}

class PanelTest : public ::testing::Test {
protected:
    // Text measured by the counting metrics, or by `real` ones (which outlive the test).
    explicit PanelTest(const TextMetrics* real = nullptr)
        : d{Driver::Options{std::nullopt, real ? real : &metrics, 1}} {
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
    CountingMetrics metrics;
    Driver d;
    LeaderboardPanel* panel = nullptr;
};

}  // namespace lx::testing
