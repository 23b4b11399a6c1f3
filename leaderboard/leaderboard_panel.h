#pragma once
// The leaderboard panel (`leaderboardMain`): the submit screen, with the nickname keys,
// the one-time consent and the send, and the results screen with the all-time, today
// and yesterday lists of one board. Made fresh each time the shell opens it.

#include <cstdint>
#include <memory>
#include <string>

#include "build_config.h"
#include "leaderboard/entry.h"
#include "leaderboard/panel_host.h"
#include "leaderboard/protocol.h"
#include "platform/handle.h"
#include "platform/screens.h"
#include "platform/services.h"

namespace lx {

struct LeaderboardSettings {
    std::string base = build::leaderboardBase;       // the service's address, ending in '/'
    std::string storeAddress = build::storeAddress;  // the app's store page, for the share text
};

class LeaderboardPanel : public Node {
public:
    // The size the panel is designed at, and the scale the shell shows it at: its screens
    // are placed so that, at that scale, they sit in the middle of the stage.
    static constexpr float designWidth = 390;
    static constexpr float designHeight = 667;
    static constexpr std::size_t maxNameChars = 30;  // what the name field holds
    static constexpr int tabSelected = 2;            // the tabs' looks
    static constexpr int tabUnselected = 1;
    static constexpr int loadingFailed = 2;  // mcLoading's "failed" look
    static constexpr int visibleRows = 9;    // rows the list window shows at once

    LeaderboardPanel(Services& services, LeaderboardHost& host, LeaderboardSettings settings,
                     LeaderboardHost::Screen first, std::int64_t points);
    ~LeaderboardPanel() override;

    // The submit screen.
    void writeChar(const std::string& c);
    void erase();
    void submitMe();
    void finalSubmit();
    void closeConsent();
    void submitResult(std::int64_t score, const std::string& name);
    void share();

    // The results screen.
    void loadAll() { loadTab(1, leaderboard::Period::AllTime); }
    void loadToday() { loadTab(2, leaderboard::Period::Today); }
    void loadYesterday() { loadTab(3, leaderboard::Period::Yesterday); }
    void removeEntries();
    // How far the list is scrolled (0 at the top, negative further down).
    float scrollOffset() const { return scroll_; }
    void scrollBy(float dy);

    const std::string& screen() const { return screens_.label(); }
    std::int64_t counter() const { return counter_; }
    std::size_t entryCount() const { return entries_.size(); }

private:
    void buildSubmit(Node& layer, Scope& scope);
    void buildResults(Node& layer, Scope& scope);
    void buildSending(Node& layer, float buttonTop, float keysBottom);
    void buildConsent(Node& layer);
    void buildLoading(Node& parent, float cx, float cy);
    void placeScreen(Node& layer) const;
    Node* control(std::string_view path) const;
    TextField* nameField() const;
    void nameChanged();
    void releaseFocus();
    void loadTab(int tab, leaderboard::Period period);
    void readList(leaderboard::Period period);
    void onResLoad(const std::vector<leaderboard::Row>& rows);
    void listFailed();
    void setSending(bool on);
    // Turns the spinner at `path` on the current screen every frame (until spin_ is cancelled).
    void spin(std::string path);
    void layoutList();
    std::string boardTitle() const;

    Services& s_;
    LeaderboardHost& host_;
    LeaderboardSettings settings_;
    std::int64_t points_;
    Screens screens_;
    std::int64_t counter_ = 1;
    std::vector<leaderboard::Entry*> entries_;
    float nextRowY_ = 0;
    float scroll_ = 0;
    bool sending_ = false;  // a send is under way: the name and its keys stay as they are
    Handle send_;
    Handle list_;
    Handle spin_;
};

// The shell's panel factory for this panel.
std::unique_ptr<Node> makeLeaderboardPanel(Services& services, LeaderboardHost& host,
                                           LeaderboardHost::Screen first, std::int64_t points,
                                           LeaderboardSettings settings = {});
inline auto leaderboardPanelFactory(Services& services, LeaderboardSettings settings = {}) {
    return [&services, settings](LeaderboardHost& host, LeaderboardHost::Screen first, std::int64_t points) {
        return makeLeaderboardPanel(services, host, first, points, settings);
    };
}

}  // namespace lx
