// The device keys, in their order of precedence.

#include "shell/tests/shell_fixture.h"
#include "shell/tests/stub_panels.h"

namespace lx::testing {
namespace {

// Starts each test on the menu with the update notice closed and a stub topic registered, then
// opens a popup, prompt, topic or panel and sends keys. What counts is which of these one press of
// Back takes away, and whether the app is left. Together the cases put the leaderboard panel
// before a running topic, the topic before the popup, and leaving the app last.
class Keys : public ShellTest {
protected:
    void SetUp() override {
        registerStub("articles");
        startShell();
        d.tap("menu/mcUpdate/btnClose");
    }
    void back() {
        KeyEvent e = d.key(Key::Back);
        EXPECT_TRUE(e.suppressSystem);
        d.step();
    }
    void openPanel() {
        // Without a factory the shell opens no panel, so this must come before showRes.
        shell->setPanelFactory(stubPanels());
        shell->showRes(293, 3);
    }
};

TEST_F(Keys, BackOnTheBareMenuStopsTheSoundAndLeaves) {
    back();
    EXPECT_TRUE(d.app().exited());
    EXPECT_FALSE(d.app().leftByBack()) << "the app leaves by itself, not by the system's handling";
    EXPECT_EQ(d.sound().stopAllCount(), 1);
}

TEST_F(Keys, BackClosesThePopupFirst) {
    // This control is the popup's toggle, so with the popup closed the tap opens it.
    d.tap("menu/btnMenu/btnClose");
    back();
    EXPECT_FALSE(shell->popupOpen());
    EXPECT_FALSE(d.app().exited());
    back();
    EXPECT_TRUE(d.app().exited());
}

TEST_F(Keys, BackHidesAShownRatingPrompt) {
    d.node("menu/dialog")->visible = true;
    back();
    EXPECT_FALSE(d.node("menu/dialog")->visible);
    EXPECT_FALSE(d.app().exited());
}

TEST_F(Keys, BackEndsARunningTopicWhateverElseIsOpen) {
    d.tap("menu/btnMenu/btnClose");
    shell->chooseGame(1);
    // Long enough for the load to report ready and for the 150 ms slide-in to end.
    d.advance(300);
    ASSERT_EQ(shell->hraju, 1);
    back();
    EXPECT_EQ(shell->hraju, 0);
    EXPECT_EQ(shell->module(), nullptr);
    EXPECT_FALSE(d.app().exited());
    EXPECT_FALSE(shell->popupOpen()) << "the menu was set up afresh";
}

TEST_F(Keys, BackWhileATopicIsStillLoadingActsAsOnTheBareMenu) {
    d.tap("menu/btnMenu/btnClose");
    shell->chooseGame(1);  // ready comes only with the next step
    // Sent without back(), whose step would let the load finish and start the topic.
    KeyEvent e = d.key(Key::Back);
    EXPECT_TRUE(e.suppressSystem);
    EXPECT_FALSE(shell->popupOpen());
    EXPECT_FALSE(d.app().exited());
}

TEST_F(Keys, BackClosesOnlyTheLeaderboardPanelOverATopic) {
    shell->chooseGame(1);
    d.advance(300);
    openPanel();
    ASSERT_NE(shell->leader(), nullptr);
    back();
    EXPECT_EQ(shell->leader(), nullptr);
    EXPECT_EQ(shell->hraju, 1);
    EXPECT_NE(shell->module(), nullptr);
}

TEST_F(Keys, BackOnTheIntroDoesNothingMore) {
    // The fixture's shell is already past its intro, so a second driver holds one that has only
    // just started.
    Driver fresh;
    auto& sh = fresh.root().add<Shell>(fresh.services());
    sh.start();
    KeyEvent e = fresh.key(Key::Back);
    fresh.step();
    EXPECT_TRUE(e.suppressSystem);
    EXPECT_FALSE(fresh.app().exited());
    EXPECT_EQ(sh.screen(), "intro");
}

TEST_F(Keys, MenuAndSearchAreSwallowedAndOtherKeysLeftAlone) {
    for (Key k : {Key::Menu, Key::Search}) {
        KeyEvent e = d.key(k);
        EXPECT_TRUE(e.suppressSystem);
    }
    EXPECT_FALSE(d.key(Key::Other).suppressSystem);
    d.step();
    EXPECT_FALSE(d.app().exited());
    EXPECT_EQ(d.screen(), "menu");
}

}  // namespace
}  // namespace lx::testing
