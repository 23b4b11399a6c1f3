#pragma once
// The common frame of the sentence and word-form topics, on the topic core: the topic
// store's start-up, the mode menu, the how-to screen, the results screen with the best
// results and the topic total, and the score histories. A family derives from it, adds
// its round screens and fills in the extension points below; it never edits the frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/modal.h"
#include "topic_frame/frame_settings.h"
#include "topic_frame/progress_panel.h"
#include "topic_frame/topic_core.h"

namespace lx {

class Topic : public TopicCore {
public:
    Topic(Services& services, const FrameSettings& settings);
    ~Topic() override;

    // --- what the shell sees ---
    void checkTotal() override;
    Node* btnPoints() override;
    void disablePoints() override;

    // --- state (in memory while loaded) ---
    int relax = 0;   // the round that starts is a practice round
    int allowS = 0;  // the submit toggle was pressed on this how-to visit

    const FrameSettings& settings() const { return settings_; }
    bool isPractice(int mode) const override;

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
    void saveGame(std::int64_t points, int mode);
    void again();
    void showWords();
    void showP();
    void showPs();

    // Ends a scored round: on to the results screen.
    void goOver() { go("over"); }

protected:
    // --- extension points ---
    // The screen that starts a round of `mode` ("preload" unless the family says).
    virtual std::string roundScreen(int mode) const;
    // The tips of the how-to screen for `mode`: the mode's own on how it scores, then the
    // settings' tips, unless the family says otherwise.
    virtual std::vector<std::string> tipsFor(int mode) const;
    // The family's own controls and wiring on the menu, how-to and results screens,
    // after the frame's set-up of each.
    virtual void extendMenu(Node& layer, Scope& scope) { (void)layer, (void)scope; }
    virtual void extendHowto(Node& layer, Scope& scope) { (void)layer, (void)scope; }
    virtual void extendOver(Node& layer, Scope& scope) { (void)layer, (void)scope; }
    // Fills the review panel's content area on `over` (the round's own record).
    virtual void fillReview(Node& content) { (void)content; }
    // Whether the results screen plays the end sound (a round may have played it already).
    virtual bool playsEndSound() const { return true; }

private:
    // The controls that the frame's code uses after building each screen.
    struct MenuControls {
        Node& btnQuit;
        Node& btnMute;
        TextField& tfOverall;
        Node& btnRes100;
        Node& btnSubmit;
        std::vector<Node*> modeButtons;   // b1..bN
        std::vector<Node*> boardButtons;  // btnResN of the modes with a board
    };
    struct HowtoControls {
        Node& btnExit;
        Node& btnStart;
        Node& help;
        Node& mcHelp;
        Node& btnSubmit;
        Node& hh;
        TextField& tfBest;
        Node& btnProgress;
        ProgressPanel& mcProgress;
    };
    struct OverControls {
        Node& btnExit;
        Node& btnExit2;
        Node& btnAgain;
        TextField& tfScore;
        TextField& tfOverall;
        Node& btnRes100;
        Node& btnSubmit;
        Node& btnPoints;
        Node& btnWords;
        ui::Modal& mcWords;
        Node& reviewContent;
        Node& btnProgress;
        Node& mcBest;
        ProgressPanel& mcProgress;
    };

    void startUp();
    void sanitiseStore();
    MenuControls buildMenu(Node& layer);
    HowtoControls buildHowto(Node& layer);
    OverControls buildOver(Node& layer);
    void setUpMenu(MenuControls& c);
    void setUpHowto(HowtoControls& c, Scope& scope);
    void setUpOver(OverControls& c);
    void showToggleLook(Node& toggle, bool animate, Scope& scope);
    void openProgress(int mode);
    void showBest(bool animate);
    void wireBoard(Node& button, int mode);
    void showOverall(TextField& field);

    const FrameSettings& settings_;
    // The controls of the screen shown; each is reset when its screen is left.
    std::optional<MenuControls> menu_;
    std::optional<HowtoControls> howto_;
    std::optional<OverControls> over_;
    bool pointsSent_ = false;  // the round's points went to the board: the button is spent
};

}  // namespace lx
