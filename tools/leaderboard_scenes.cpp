// The leaderboard panel as the shell opens it over the main menu: the submit screen
// plain, asking for consent and after a failed send; the results screen loading, with
// a list longer than its window (at the top and scrolled), empty and failed.

#include <fstream>

#include "leaderboard/leaderboard_panel.h"
#include "shell/shell.h"
#include "tools/leaderboard_scenes.h"

namespace lx::gallery {
namespace {

constexpr const char* withConsent =
    R"({"nick":"ZOE","score":1285,"best":900,"consent":1,"rated":0,"mute":0,"update2":1})";
constexpr const char* withoutConsent =
    R"({"nick":"ZOE","score":1285,"best":900,"consent":0,"rated":0,"mute":0,"update2":1})";

Shell& menu(GalleryContext& c, const char* profile) {
    std::ofstream(c.driver.storeFile(ProfileStore::storeName)) << profile;
    auto& shell = c.root.add<Shell>(c.services);
    shell.setPanelFactory(leaderboardPanelFactory(c.services));
    shell.start();
    c.advance(Shell::introMs + 50);
    return shell;
}

void results(GalleryContext& c, const std::optional<HttpResult>& answer) {
    Shell& shell = menu(c, withConsent);
    shell.showRes(293, 3);
    c.advance(260);
    if (answer) {
        c.driver.http().answerAll(*answer);
        c.advance(20);
    }
}

std::string twelveRows() {
    const char* names[] = {
        "zoe",   "Maximilian2010",       "kim7", "Leo", "ANNA", "tom", "Priya", "sam", "Yusuf1",
        "marta", "WWWWWWWWWWWWWWWWWWWW", "Ben"};
    UrlVars v;
    v.add("cant", "12");
    for (int i = 0; i < 12; ++i) {
        v.add("nick" + std::to_string(i), names[i]);
        v.add("score" + std::to_string(i), std::to_string(4820 - i * 315 - i * i * 7));
    }
    return v.encode();
}

}  // namespace

void addLeaderboardScenes(Gallery& g) {
    g.add("leaderboard_submit", [](GalleryContext& c) { menu(c, withConsent).submitTotal(); });
    g.add("leaderboard_submit_consent", [](GalleryContext& c) {
        menu(c, withoutConsent).submitTotal();
        c.driver.tap("leaderboardMain/submit/btnSubmit");
    });
    g.add("leaderboard_submit_failed", [](GalleryContext& c) {
        menu(c, withConsent).submitTotal();
        c.driver.tap("leaderboardMain/submit/btnSubmit");
        c.driver.http().answerAll(testing::ScriptedHttp::failure());
        c.advance(20);
    });
    g.add("leaderboard_results_loading", [](GalleryContext& c) { results(c, std::nullopt); });
    g.add("leaderboard_results_rows",
          [](GalleryContext& c) { results(c, testing::ScriptedHttp::ok(twelveRows())); });
    g.add("leaderboard_results_scrolled", [](GalleryContext& c) {
        results(c, testing::ScriptedHttp::ok(twelveRows()));
        c.driver.drag("leaderboardMain/results/mcList", 0, -100);
    });
    g.add("leaderboard_results_empty",
          [](GalleryContext& c) { results(c, testing::ScriptedHttp::ok("cant=0")); });
    g.add("leaderboard_results_failed",
          [](GalleryContext& c) { results(c, testing::ScriptedHttp::failure()); });
}

}  // namespace lx::gallery
