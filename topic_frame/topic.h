#pragma once
// The frame that eight topics share around their rounds: the topic store and its
// start-up, the mode menu, the how-to screen, mute and sound, the results screen with
// the best results and the topic total, and the score histories. A family of rounds
// derives from it and adds its round screens.

#include <cstdint>
#include <string>

#include "platform/screens.h"
#include "platform/services.h"
#include "topic_frame/frame_settings.h"
#include "topic_frame/progress_panel.h"
#include "topic_frame/topic_module.h"

namespace lx {

class Topic : public TopicModule {
public:
    Topic(Services& services, const FrameSettings& settings);
    ~Topic() override;

    // --- what the shell sees ---
    void checkTotal() override;
    Store& sopic() override { return store_; }
    Node* btnPoints() override;

    // --- state (in memory while loaded) ---
    Host* hlavni = nullptr;
    int gameID = 0;
    int gameMode = 1;
    int relax = 0;
    int audio = 1;
    std::int64_t overall = 0;
    std::int64_t score = 0;
    int og = 0;
    int allowS = 0;

    const FrameSettings& settings() const { return settings_; }
    Services& services() { return services_; }
    const std::string& screen() const { return screens_.label(); }
    Node& screenLayer() { return screens_.layer(); }
    Scope& screenScope() { return screens_.scope(); }

    // --- operations ---
    void goStart(int mode);
    int getRelax() const { return relax; }
    void goGame();
    void goMenu();
    void goHlavni();
    void showRes(Node& button);
    void submit(std::int64_t points);
    void submitTotal();
    void setSubmit();
    void setMute();
    void mute();
    void playSound(const std::string& sound, double volume = 1, int loops = 0, int startMs = 0);
    void stopSounds();
    void saveGame(std::int64_t points, int mode);
    void again();
    void showWords();
    void saveProgress(std::int64_t points, int mode);
    Store::List* progress(int mode);
    void showP();
    void showPs();

    // Ends a scored round: on to the results screen.
    void goOver() { screens_.go("over"); }

protected:
    // Families add their round screens; the first one is what goGame and again start.
    void addScreen(const std::string& label, Screens::Build build) { screens_.add(label, std::move(build)); }
    void go(const std::string& label) { screens_.go(label); }
    // Fills the review panel's content area on `over` (the round's own record).
    virtual void fillReview(Node& content) { (void)content; }
    // The family's first round screen.
    virtual std::string firstRoundScreen() const { return settings_.family == Family::SentenceGap ? "preload" : "game"; }
    void addedToParent() override;

private:
    void startUp();
    void sanitiseStore();
    void buildMenu(Node& layer, Scope& scope);
    void buildHowto(Node& layer, Scope& scope);
    void buildOver(Node& layer, Scope& scope);
    void setUpMenu(Node& layer);
    void setUpHowto(Node& layer, Scope& scope);
    void setUpOver(Node& layer, Scope& scope);
    void showToggleLook(Node& toggle, bool animate, Scope& scope);
    void openProgress(int mode);
    std::int64_t bestOf(int mode) const;
    void showBest(bool animate);

    Services& services_;
    const FrameSettings& settings_;
    Store& store_;
    Screens screens_;
    Scope sounds_;  // every sound the topic plays: stopped when it is unloaded
};

}  // namespace lx
