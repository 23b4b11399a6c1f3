// The menu's outward links: the share-app row of the settings popup, the random banner at
// the foot of the menu and the single banner in the popup.

#include <set>

#include "build_config.h"
#include "shell/tests/shell_fixture.h"

namespace lx::testing {
namespace {

// Checks the menu's links through what the driver records: the addresses opened, the texts handed
// to the share sheet, and the saved profile. Each test writes a profile with update2 set to 1
// before the shell starts, and can then press the menu without closing the update notice first.
// Where the banners stand is judged from world boxes, compared with those of the controls that can
// be pressed at that moment, so the popup has to be open before its own banner is measured.
constexpr const char* returning =
    R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";

class MenuLinks : public ShellTest {
protected:
    // The control is a toggle: called while the popup is open, this would close it.
    void openPopup() { d.tap("menu/btnMenu/btnClose"); }
    // Every other control of the menu that a finger could press now, with its box.
    std::vector<std::pair<std::string, Rect>> otherControls(const std::string& except) const {
        std::vector<std::pair<std::string, Rect>> out;
        for (const std::string& path : d.pressableControls("menu"))
            if (path != except) out.emplace_back(path, d.node(path)->worldBounds());
        return out;
    }
    static bool overlap(const Rect& a, const Rect& b) {
        // The comparisons are strict, so boxes that only touch do not overlap: one from y 0 to 10
        // and one from y 10 to 20 pass.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    void expectClear(const std::string& banner) {
        // pressable gives an empty string for a control that can be pressed, and otherwise the
        // reason why it cannot.
        ASSERT_EQ(d.pressable(banner), "") << banner;
        Rect box = d.node(banner)->worldBounds();
        EXPECT_GE(box.y + box.h, 0);
        EXPECT_LE(box.y + box.h, Stage::height);
        for (const auto& [path, other] : otherControls(banner)) {
            // The popup's parts lie over the tiles by design; the banner clears each control.
            if (path.rfind("menu/g", 0) == 0 && banner.find("btnMenu") != std::string::npos) continue;
            EXPECT_FALSE(overlap(box, other)) << banner << " overlaps " << path;
        }
    }
};

TEST_F(MenuLinks, SharingTheAppFromThePopupHandsTheTextsToTheShareSheetAndChangesNothing) {
    writeProfile(returning);
    startShell();
    EXPECT_EQ(d.links().prepared(), 1) << "the share sheet is ready when the button is made";
    openPopup();
    // Read after the popup has opened, so that only the tap on the share button lies between the
    // two readings.
    auto profileBefore = profile();
    d.tap("menu/btnMenu/btnShare");
    ASSERT_EQ(d.links().shares().size(), 1u);
    const auto& shared = d.links().shares()[0];
    EXPECT_EQ(shared.shortText, "Check out this nice game LEXIMBA!");
    EXPECT_FALSE(shared.picture);
    EXPECT_EQ(shared.longText, std::string("Check out this nice educational app LEXIMBA! Free download: ") +
                                   build::storeAddress);
    EXPECT_TRUE(d.opened().empty());
    EXPECT_TRUE(shell->popupOpen()) << "the popup stays as it was";
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_EQ(profile(), profileBefore);
}

TEST_F(MenuLinks, TheBannersStandClearOfEveryControlAndOpenTheirAppsPages) {
    writeProfile(R"({"nick":"ZOE","score":70,"best":20,"consent":1,"rated":0,"mute":0,"update2":1})");
    startShell();
    expectClear("menu/mcBanner3");
    auto* random = d.node("menu/mcBanner3");
    d.tap("menu/mcBanner3");
    // Looks count from 1 and the addresses from 0, so look 2 must open bannerAddresses[1].
    EXPECT_EQ(d.opened().back(), build::bannerAddresses[random->look() - 1]);

    openPopup();
    expectClear("menu/btnMenu/mcBanner");
    d.tap("menu/btnMenu/mcBanner");
    EXPECT_EQ(d.opened().back(), build::singleBannerAddress);
    EXPECT_TRUE(d.links().shares().empty());
    EXPECT_EQ(d.screen(), "menu");
}

TEST_F(MenuLinks, ThePopupBannerMovesUpWhenTheRateRowIsGone) {
    writeProfile(R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":1,"mute":0,"update2":1})");
    startShell();
    openPopup();
    expectClear("menu/btnMenu/mcBanner");
    Rect quit = d.node("menu/btnMenu/btnQuit")->worldBounds();
    Rect banner = d.node("menu/btnMenu/mcBanner")->worldBounds();
    // Measured from the bottom of the quit button to the top of the banner: if the button ends at
    // 300, the banner must begin before 320.
    EXPECT_LT(banner.y - (quit.y + quit.h), 20) << "no gap where the rate row was";
    Rect card = d.node("menu/btnMenu/bc")->worldBounds();
    EXPECT_LE(banner.y + banner.h, card.y + card.h) << "the banner stands on the popup's card";
}

TEST_F(MenuLinks, TheRandomBannerPicksAnewEachTimeTheMenuIsBuilt) {
    writeProfile(returning);
    registerStub("articles");
    startShell();
    std::set<int> seen;
    // The pick is random, so the menu is rebuilt until three different looks have turned up, at
    // most 30 times. If the three are equally likely, a given one stays away through all 30 with a
    // chance of (2/3)^30, about 5 in a million.
    for (int i = 0; i < 30 && seen.size() < 3; ++i) {
        seen.insert(d.node("menu/mcBanner3")->look());
        shell->chooseGame(1);
        // Covers the load and the slide-in, so that ukonci() ends a topic that is really running
        // and the menu is built again.
        d.advance(200);
        shell->ukonci();
        d.step();
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MenuLinks, ABuildWithoutBannerAddressesShowsNoBannerAndRoomierTiles) {
    writeProfile(returning);
    startShell();
    float tileWithBanner = d.node("menu/g1")->worldBounds().h;
    // Both shells would answer to the same node paths under this root, so the first has to leave
    // before the second is added.
    d.root().removeChild(*shell);

    sharing::Settings none;
    // With its address cleared a banner is not built at all: the lookups below give null, not a
    // hidden node.
    for (auto& app : none.bannerApps) app.address.clear();
    none.singleApp.address.clear();
    shell = &d.root().add<Shell>(d.services());
    // Has to come before start(), because a menu takes these settings when it is entered and a
    // later change would wait for the next entry.
    shell->setSharing(none);
    shell->start();
    d.advance(Shell::introMs);
    EXPECT_EQ(d.node("menu/mcBanner3"), nullptr);
    openPopup();
    EXPECT_EQ(d.node("menu/btnMenu/mcBanner"), nullptr);
    EXPECT_GT(d.node("menu/g1")->worldBounds().h, tileWithBanner);
    Rect rate = d.node("menu/btnMenu/btnRate")->worldBounds();
    Rect card = d.node("menu/btnMenu/bc")->worldBounds();
    EXPECT_LT(card.y + card.h - (rate.y + rate.h), 20) << "the card ends below its last row";
    // The share-app row needs no banner.
    d.tap("menu/btnMenu/btnShare");
    EXPECT_EQ(d.links().shares().size(), 1u);
}

}  // namespace
}  // namespace lx::testing
