#pragma once
// The app's outermost screen: start-up, the profile, sound across background and
// foreground, the device keys, the main menu with its settings popup, and the hosting
// of one topic module at a time.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "leaderboard/panel_host.h"
#include "platform/module_loader.h"
#include "platform/screens.h"
#include "platform/services.h"
#include "platform/ui/notice.h"
#include "sharing/settings.h"
#include "shell/profile_store.h"
#include "topic_frame/catalogue.h"
#include "topic_frame/topic_module.h"

namespace lx {

class Shell : public Node, public Host, public LeaderboardHost {
public:
    static constexpr int introMs = 1600;  // the intro's length

    explicit Shell(Services& services);
    ~Shell() override;

    // Start-up: the profile, the handlers, then the intro, which goes on to the menu.
    void start();

    // --- state (in memory, for the whole run) ---
    int gameID = overallGame;
    int gameMode = 1;
    std::string nick = "GUEST";
    int audio = 1;
    int origSound = 1;
    int hraju = 0;
    std::int64_t overall = 0;

    const std::string& screen() const { return screens_.label(); }
    ProfileStore& profile() { return profile_; }
    Services& services() { return services_; }

    // --- profile writers ---
    void saveScore(std::int64_t points) override;
    void exitApp();

    // Tells the player, once for each kind of fault, that progress is not being saved.
    void savingChanged(Stores::Saving saving);
    ui::Notice* savingNotice() const { return savingNotice_; }

    // --- application events ---
    void deactivate();
    void activate();
    void keyDown(KeyEvent& e);

    // --- main menu ---
    static const char* moduleName(int gameMode);  // nothing (null) for any other value
    void chooseGame(int num);
    void loadGame();
    void checkTotal();
    void submitTotal();
    void showRes(int game, int mode) override;
    void closeUpdate();
    void rate(Node& control);
    void showMoreGames();
    void toggleMute();
    void togglePopup();
    bool popupOpen() const { return popupOpen_; }

    // --- hosting ---
    void loaded(std::unique_ptr<Module> module);
    void ukonci() override;
    void unloadFinal();
    void tryAd() override {}
    Store& sopic() override { return profile_.store(); }
    Module* module() const;
    Node* holder() const { return holder_; }
    const ModuleLoader* loader() const { return loader_.get(); }

    // --- leaderboard panel ---
    using PanelScreen = LeaderboardHost::Screen;
    // Builds the panel the shell opens (with the points in its score field when it opens
    // on the submit screen); without one, nothing opens.
    using PanelFactory =
        std::function<std::unique_ptr<Node>(LeaderboardHost&, PanelScreen, std::int64_t points)>;
    void setPanelFactory(PanelFactory f) { panelFactory_ = std::move(f); }

    // --- outward links: the share-app button and the banners of the maker's other apps ---
    // Taken by the menu from its next entry on.
    void setSharing(sharing::Settings s) { sharing_ = std::move(s); }
    const sharing::Settings& sharing() const { return sharing_; }

    void submit(std::int64_t points, int game, int mode) override;
    void closeLeaderboard() override;
    void removeLeader();
    Node* leader() const { return leader_.get(); }

    // What the panel reads and calls.
    int boardGame() const override { return gameID; }
    int boardMode() const override { return gameMode; }
    std::string playerNick() const override { return nick; }
    void setPlayerNick(const std::string& name) override { nick = name; }
    bool consentGiven() const override { return profile_.consent(); }
    void saveNick(const std::string& name) override;
    void saveConsent(int value) override;
    void saveLastTotal(std::int64_t value) override;
    void disableSubmit() override;

private:
    void buildIntro(Node& layer, Scope& scope);
    void buildMenu(Node& layer, Scope& scope);
    void buildPopup(Node& layer);
    // What the open popup shows besides its toggle (the banner only when the build has one).
    static constexpr std::array<const char*, 9> popupParts{
        "bc", "btnRate", "btnAbout", "btnQuit", "btnMute", "btnShare", "linka", "linka2", "mcBanner"};
    // Where the popup's parts stand: its rate row and its banner come and go.
    static void layOutPopup(Node& popup, bool withRate);
    void setUpMenu(Node& layer, Scope& scope);
    void openPanel(PanelScreen which, std::int64_t points);
    Node* menuControl(std::string_view path) const;
    // Destroys a node that left the tree once the running handler has returned.
    void dispose(std::unique_ptr<Node> node);

    Services& services_;
    ProfileStore profile_;
    Screens screens_;
    Node* holder_ = nullptr;
    Node* kryt_ = nullptr;
    std::unique_ptr<ModuleLoader> loader_;
    Node* loaderNode_ = nullptr;
    NodeRef leader_;
    PanelFactory panelFactory_;
    sharing::Settings sharing_;
    bool popupOpen_ = false;
    ui::Notice* savingNotice_ = nullptr;
    Stores::Saving told_ = Stores::Saving::Kept;  // the fault the player was told of
    Handle loadHold_;                             // presses wait while a topic loads
    Handle defaultsWrite_;                        // the profile's defaults, written on the first frame
    Handle slide_;
    Handle panelSlide_;
};

}  // namespace lx
