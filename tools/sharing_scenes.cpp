// The app's outward links: the menu's random banner in each of its looks and a build with
// no banners, the settings popup with its share row and single banner, the desktop's
// confirmation of a share over the menu and over the score panel, and the server-chosen
// more-games button in each state it shows.

#include <fstream>

#include "leaderboard/leaderboard_panel.h"
#include "platform/sdl/sdl_links.h"
#include "platform/ui/toast.h"
#include "platform/ui/widgets.h"
#include "sharing/banners.h"
#include "sharing/promo_button.h"
#include "shell/shell.h"
#include "tools/gallery.h"

namespace lx::gallery {
namespace {

constexpr const char* returning =
    R"({"nick":"ZOE","score":1285,"best":900,"consent":1,"rated":0,"mute":0,"update2":1})";

Shell& menu(GalleryContext& c, const sharing::Settings& settings = {}) {
    std::ofstream(c.driver.storeFile(ProfileStore::storeName)) << returning;
    auto& shell = c.root.add<Shell>(c.services);
    shell.setSharing(settings);
    shell.setPanelFactory(leaderboardPanelFactory(c.services));
    shell.start();
    c.advance(Shell::introMs + 50);
    return shell;
}

// The confirmation the desktop shows once a share is on the clipboard; the tree holds it.
struct ToastHolder : Node {
    ui::Toast toast;
    explicit ToastHolder(GalleryContext& c)
        : Node("toastHolder"), toast(c.root, c.metrics, c.services.scheduler, c.services.tweens) {}
};

void toast(GalleryContext& c) {
    c.root.add<ToastHolder>(c).toast.show(sdl::SdlLinks::copiedText);
}

void promoStates(GalleryContext& c) {
    const TextMetrics& m = c.metrics;
    ui::addBackground(c.root);
    ui::addText(c.root, m, "title", "MORE GAMES BUTTON", 195, 40, 26, ui::text, Align::Centre, Font::Black);
    sharing::Settings settings;
    settings.promoBase = "http://promo.test/";
    const char* captions[] = {"WAITING FOR THE SERVER", "THE SERVER NAMED AN APP", "THE SERVER NAMED NONE",
                              "NO CONNECTION: HIDDEN"};
    for (int i = 0; i < 4; ++i) {
        float y = 120 + static_cast<float>(i) * 120;
        ui::addText(c.root, m, "caption" + std::to_string(i), captions[i], 195, y, ui::sizeCaption,
                    ui::textSecondary, Align::Centre);
        auto& b = c.root.add<sharing::PromoButton>(c.services, settings);
        b.x = 195 - sharing::PromoButton::width / 2;
        b.y = y + 28;
    }
    auto& http = c.driver.http();
    http.answer(1, testing::ScriptedHttp::ok("image=icon.png&link=market%3A%2F%2Fdetails%3Fid%3Dapp.other"));
    http.answer(2, testing::ScriptedHttp::ok(""));
    http.answer(3, testing::ScriptedHttp::failure());
    c.advance(20);
}

}  // namespace

void addSharingScenes(Gallery& g) {
    for (int look = 1; look <= 3; ++look) {
        g.add("sharing_menu_banner_look" + std::to_string(look), [look](GalleryContext& c) {
            menu(c);
            static_cast<sharing::Banner*>(c.driver.node("menu/mcBanner3"))->showLook(look);
        });
    }
    g.add("sharing_menu_without_banners", [](GalleryContext& c) {
        sharing::Settings none;
        for (auto& app : none.bannerApps) app.address.clear();
        none.singleApp.address.clear();
        menu(c, none);
        c.driver.tap("menu/btnMenu/btnClose");
    });
    g.add("sharing_popup_rated", [](GalleryContext& c) {
        Shell& shell = menu(c);
        shell.profile().store().set("rated", std::int64_t{1});
        c.driver.tap("menu/btnMenu/btnClose");
    });
    g.add("sharing_share_app_copied", [](GalleryContext& c) {
        menu(c);
        c.driver.tap("menu/btnMenu/btnClose");
        c.driver.tap("menu/btnMenu/btnShare");
        toast(c);
    });
    g.add("sharing_share_score_copied", [](GalleryContext& c) {
        menu(c).submitTotal();
        c.driver.tap("leaderboardMain/submit/btnShare");
        toast(c);
    });
    g.add("sharing_more_games_states", promoStates);
}

}  // namespace lx::gallery
