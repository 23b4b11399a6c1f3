// The main menu: the submit button's rule, the update notice, the settings popup,
// rating, and choosing a topic.

#include "build_config.h"
#include "shell/tests/shell_fixture.h"
#include "shell/tests/stub_panels.h"

namespace lx::testing {
namespace {

using nlohmann::json;

// Drives the menu by taps on node paths and reads back the nodes, the shell's fields, the saved
// profile and the pages opened. The update notice covers the menu while it is open, so tests that
// need the controls either close it first or start from a profile with update2 set. Effects arrive
// at different moments, and the steps between the checks follow them: a tile acts on release, its
// load reports ready at the next step, and the slide-in then takes 150 ms. The parameterised cases
// pair a stored total and the last sent one with whether the submit button should show.
struct TotalCase {
    std::int64_t score, best;
    bool shown;
};

class SubmitButton : public ShellTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(SubmitButton, ShowsOnlyForANonZeroTotalAboveTheLastSent) {
    auto [score, best, shown] = GetParam();
    writeProfile(
        json{{"nick", "ZOE"}, {"score", score}, {"best", best}, {"consent", 1}, {"rated", 0}, {"mute", 0}}
            .dump());
    startShell();
    EXPECT_EQ(d.text("menu/tf_overall"), "OVERALL: " + std::to_string(score));
    EXPECT_EQ(d.node("menu/btnSubmit")->visible, shown);
    // A hidden button must have lost its handler too, and a shown one must have it.
    EXPECT_EQ(static_cast<bool>(d.node("menu/btnSubmit")->onPress), shown);
}

// The cases sit on both sides of the limit: 50 against 50 hides the button and 51 against 50 shows
// it. A total of 0 hides it even against -5, although 0 is the larger number.
INSTANTIATE_TEST_SUITE_P(Shell, SubmitButton,
                         ::testing::Values(TotalCase{0, 0, false}, TotalCase{0, -5, false},
                                           TotalCase{50, 50, false}, TotalCase{51, 50, true},
                                           TotalCase{40, 50, false}, TotalCase{10, 0, true}));

TEST_F(ShellTest, SubmittingTheTotalOpensThePanelForTheOverallBoard) {
    writeProfile(R"({"nick":"ZOE","score":70,"best":20,"consent":1,"rated":0,"mute":0,"update2":1})");
    std::vector<OpenedPanel> opened;
    startShell();
    shell->setPanelFactory(stubPanels(&opened));
    d.tap("menu/btnSubmit");
    ASSERT_EQ(opened.size(), 1u);
    // The 70 is the stored score, and the button could be tapped only because 70 is above the 20
    // last sent.
    EXPECT_EQ(opened[0], (OpenedPanel{Shell::PanelScreen::Submit, 70, 304, 100}));
    EXPECT_NE(shell->leader(), nullptr);
    // The panel lies above the menu, and the cover above it lets presses through.
    EXPECT_NE(d.pressable("menu/g1"), "");

    // Once the total is stored as sent, closing the panel hides the button.
    shell->profile().store().set("best", std::int64_t{70});
    // Closing the panel makes the menu weigh the totals again: 70 is no longer above the 70 just
    // stored, so the button goes.
    shell->closeLeaderboard();
    EXPECT_EQ(shell->leader(), nullptr);
    EXPECT_FALSE(d.node("menu/btnSubmit")->visible);

    d.tap("menu/btnRes");
    ASSERT_EQ(opened.size(), 2u);
    // The results screen is handed 0 points although the total is 70, since only the submit screen
    // has its score field filled.
    EXPECT_EQ(opened[1], (OpenedPanel{Shell::PanelScreen::Results, 0, 304, 100}));
}

TEST_F(ShellTest, TheUpdateNoticeClosesOnReleaseAndShowsOnlyOnce) {
    startShell();
    d.press("menu/mcUpdate/btnClose");
    // The notice is closed by moving it off the stage, not by hiding it, so an x of 0 means open
    // and any other value closed.
    EXPECT_EQ(d.node("menu/mcUpdate")->x, 0) << "acts on release, not on press";
    d.release("menu/mcUpdate/btnClose");
    EXPECT_NE(d.node("menu/mcUpdate")->x, 0);
    // This reads the saved profile, so the flag has been written out by the close itself and does
    // not wait for a later flush.
    EXPECT_EQ(profile()["update1"], 1);
    EXPECT_EQ(d.pressable("menu/g1"), "");

    // Later launches never show it again.
    Driver again(Driver::Options{d.storeFolder()});
    auto& sh = again.root().add<Shell>(again.services());
    sh.start();
    // The second driver shares the first one's store folder and so plays the next launch; the
    // intro has to run out before the menu is there to look at.
    again.advance(Shell::introMs);
    EXPECT_NE(again.node("menu/mcUpdate")->x, 0);
}

TEST_F(ShellTest, TheNoticeIsAModalAboveTheWholeMenuTheSettingsGearIncluded) {
    startShell();
    EXPECT_EQ(d.pressableControls("menu"), std::vector<std::string>{"menu/mcUpdate/btnClose"});
    // The reason names the node that lies on top, here the notice's dim layer, which keeps presses
    // from the gear as well.
    EXPECT_NE(d.pressable("menu/btnMenu/btnClose").find("covered by \"shell/menu/mcUpdate/dim\""),
              std::string::npos);
    // Its words send the player to its own button first: the tiles beneath take no tap yet.
    EXPECT_NE(d.pressable("menu/g1"), "");
    EXPECT_NE(d.text("menu/mcUpdate/tf_body").find("CLOSE THIS NOTE, THEN TAP A TOPIC"), std::string::npos)
        << d.text("menu/mcUpdate/tf_body");
    d.tap("menu/mcUpdate/btnClose");
    EXPECT_EQ(d.pressable("menu/btnMenu/btnClose"), "");
    EXPECT_EQ(d.pressable("menu/g10"), "");
}

TEST_F(ShellTest, TheNoticeLeftOpenIsGoneAfterATopicHasBeenLeft) {
    registerStub("articles");
    startShell();
    // The notice covers the tiles until closed; close it through the menu re-entry.
    shell->chooseGame(1);
    d.advance(200);
    ASSERT_EQ(shell->hraju, 1);
    shell->ukonci();
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_NE(d.node("menu/mcUpdate")->x, 0);
    // The notice went because the menu was entered again, not through its button, so nothing is
    // recorded about the player having closed it.
    EXPECT_FALSE(profile().contains("update1"));
}

TEST_F(ShellTest, ThePopupOpensWithItsControlsAndClosesAgain) {
    startShell();
    d.tap("menu/mcUpdate/btnClose");
    EXPECT_NE(d.pressable("menu/btnMenu/btnQuit"), "");
    d.tap("menu/btnMenu/btnClose");
    EXPECT_TRUE(shell->popupOpen());
    for (const char* c : {"btnRate", "btnAbout", "btnQuit", "btnMute", "btnShare", "mcBanner"})
        EXPECT_EQ(d.pressable(std::string("menu/btnMenu/") + c), "") << c;
    EXPECT_TRUE(d.node("menu/btnMenu/linka2")->visible);
    // Look 1 stands for sound on and look 2 for muted.
    EXPECT_EQ(d.node("menu/btnMenu/btnMute")->look(), 1);
    d.tap("menu/btnMenu/btnClose");
    EXPECT_FALSE(shell->popupOpen());
    EXPECT_FALSE(d.node("menu/btnMenu/btnQuit")->visible);
    EXPECT_FALSE(d.node("menu/btnMenu/btnShare")->visible);
    EXPECT_FALSE(d.node("menu/btnMenu/mcBanner")->visible);
}

TEST_F(ShellTest, ARatedPlayerSeesNoRateButtonAndAMutedOneTheOffLook) {
    writeProfile(R"({"nick":"ZOE","score":0,"best":0,"consent":0,"rated":1,"mute":1,"update2":1})");
    startShell();
    d.tap("menu/btnMenu/btnClose");
    EXPECT_FALSE(d.node("menu/btnMenu/btnRate")->visible);
    // linka2 belongs to the rate row and comes and goes with it.
    EXPECT_FALSE(d.node("menu/btnMenu/linka2")->visible);
    EXPECT_EQ(d.node("menu/btnMenu/btnMute")->look(), 2);
}

TEST_F(ShellTest, TheMuteToggleWritesOnlyTheFlagAndIsSavedByTheNextFlush) {
    startShell();
    d.tap("menu/mcUpdate/btnClose");
    d.tap("menu/btnMenu/btnClose");
    d.tap("menu/btnMenu/btnMute");
    EXPECT_EQ(d.node("menu/btnMenu/btnMute")->look(), 2);
    // The store in memory already holds the new value while the saved profile keeps the old one
    // until a flush.
    EXPECT_EQ(shell->profile().store().number("mute"), 1);
    EXPECT_EQ(profile()["mute"], 0) << "not flushed yet";
    EXPECT_EQ(d.sound().globalVolume(), 1) << "the menu's own sound is unchanged";

    // Two more toggles bring the flag back to 1, which differs from the 0 in the saved profile, so
    // the save on going to the background can be seen.
    d.tap("menu/btnMenu/btnMute");
    EXPECT_EQ(d.node("menu/btnMenu/btnMute")->look(), 1);
    d.tap("menu/btnMenu/btnMute");
    // Going to the background saves what was written without a flush.
    d.background();
    EXPECT_EQ(profile()["mute"], 1);
}

TEST_F(ShellTest, RatingOpensTheStorePageOnceAndRemembersIt) {
    startShell();
    d.tap("menu/mcUpdate/btnClose");
    d.tap("menu/btnMenu/btnClose");
    d.tap("menu/btnMenu/btnRate");
    EXPECT_EQ(d.node("menu/btnMenu/btnRate")->look(), 2);
    EXPECT_EQ(profile()["rated"], 1);
    // The button is still there after rating, but a second tap must add no second address to the
    // list.
    d.tap("menu/btnMenu/btnRate");
    EXPECT_EQ(d.opened(), std::vector<std::string>{build::rateAddress});

    d.tap("menu/btnMenu/btnAbout");
    EXPECT_EQ(d.opened().back(), build::moreGamesAddress);

    d.tap("menu/btnMenu/btnQuit");
    d.step();
    EXPECT_TRUE(d.app().exited());
}

TEST_F(ShellTest, ATileLoadsItsModuleOnReleaseAndSlidesItIn) {
    registerStub("prepositions");
    startShell();
    d.tap("menu/mcUpdate/btnClose");
    d.advance(1000);
    d.press("menu/g2");
    d.advance(50);
    EXPECT_EQ(shell->hraju, 0) << "tiles act on release";
    d.release("menu/g2");
    EXPECT_EQ(shell->gameMode, 2);
    // The nf value is the clock at the moment of release, so it is compared before time moves on
    // again.
    EXPECT_EQ(shell->loader()->lastAddress(), "prepositions?nf=" + std::to_string(d.now()));
    EXPECT_EQ(shell->hraju, 0) << "ready is reported later";
    d.step();
    ASSERT_EQ(shell->hraju, 1);
    ASSERT_NE(shell->module(), nullptr);
    EXPECT_EQ(shell->holder()->x, -400);
    // The slide goes from -400 to 0 in 150 ms. Halfway through, an even movement would stand at
    // -200; the bounds of -400 and -150 leave room for easing.
    d.advance(75);
    EXPECT_GT(shell->holder()->x, -400);
    EXPECT_LT(shell->holder()->x, -150);
    d.advance(75);
    EXPECT_EQ(shell->holder()->x, 0);
    // The topic covers the menu.
    EXPECT_NE(d.pressable("menu/g1"), "");
}

TEST_F(ShellTest, ATileWithoutAModuleLoadsNothingAndTheMenuStaysUsable) {
    startShell();
    d.tap("menu/mcUpdate/btnClose");
    d.tap("menu/g7");
    // Time enough for a load and a slide-in to have finished, had either begun.
    d.advance(500);
    EXPECT_EQ(shell->hraju, 0);
    EXPECT_EQ(shell->module(), nullptr);
    EXPECT_EQ(d.pressable("menu/g1"), "");
}

TEST_F(ShellTest, EndingATopicStopsItsTimersAndRebuildsTheMenu) {
    registerStub("articles");
    startShell();
    d.tap("menu/mcUpdate/btnClose");
    d.tap("menu/g1");
    d.advance(2000);
    EXPECT_EQ(moduleTicks, 2);
    // The menu was built with a total of 0, so the 25 it shows later can only come from its being
    // filled again after the topic.
    shell->saveScore(25);
    shell->ukonci();
    EXPECT_EQ(shell->hraju, 0);
    EXPECT_EQ(shell->gameID, 304);
    EXPECT_EQ(shell->module(), nullptr);
    EXPECT_EQ(d.text("menu/tf_overall"), "OVERALL: 25");
    // The topic ticked twice in its 2000 ms, so a timer that outlived it would raise the count
    // well within these 5000 ms.
    d.advance(5000);
    EXPECT_EQ(moduleTicks, 2);
}

TEST_F(ShellTest, EveryTopicTilesEmblemKeepsItsTextReadable) {
    startShell();
    for (int i = 1; i <= 10; ++i) {
        std::string tile = "menu/g" + std::to_string(i);
        auto* pill = dynamic_cast<Shape*>(d.node(tile + "/emblemBg"));
        ASSERT_NE(pill, nullptr) << tile;
        for (const char* part : {"/emblem", "/emblem2"}) {
            // A part that is absent or is not a text field gives null here and is passed over;
            // only real text is measured against the colour of the pill's first shape.
            if (auto* text = dynamic_cast<TextField*>(d.node(tile + part))) {
                EXPECT_GE(contrastRatio(pill->prims().front().colour, text->colour), minTextContrast)
                    << tile << part;
            }
        }
    }
}

}  // namespace
}  // namespace lx::testing

namespace lx::testing {
namespace {

TEST_F(ShellTest, APanelLiesAboveEverythingScaledWithTheCoverOnTopAndTheBoardSlidesUp) {
    writeProfile(R"({"nick":"ZOE","score":70,"best":20,"consent":1,"rated":0,"mute":0,"update2":1})");
    startShell();
    shell->setPanelFactory(stubPanels());
    d.tap("menu/btnSubmit");
    Node* panel = shell->leader();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->scaleX, panelScale);
    EXPECT_EQ(panel->y, 0) << "the submit screen is shown in place";
    const auto& kids = shell->children();
    // Later children lie above earlier ones, so the cover must come last with the panel directly
    // beneath it.
    EXPECT_EQ(kids.back()->name(), "kryt");
    EXPECT_EQ(kids[kids.size() - 2].get(), panel);
    shell->closeLeaderboard();

    d.tap("menu/btnRes");
    panel = shell->leader();
    EXPECT_EQ(panel->y, Stage::height);
    // The results screen starts just below the stage and takes 200 ms to reach 0, so after 100 ms
    // it must be strictly between the two.
    d.advance(100);
    EXPECT_GT(panel->y, 0);
    EXPECT_LT(panel->y, Stage::height);
    d.advance(100);
    EXPECT_EQ(panel->y, 0);
    // Presses go through the cover to the panel.
    EXPECT_EQ(d.stage().target({195, 333})->name(), "bg");
}

}  // namespace
}  // namespace lx::testing
