// The leaderboard panel as the shell opens it over the main menu: the submit screen
// plain, asking for consent, while a send is under way, with the longest name its field
// holds and after a failed send; the results screen loading, with a list longer than its
// window (at the top and scrolled), with rows a hostile service could send, empty and
// failed.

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

// Rows as a hostile or careless service could send them: a very long name, line breaks
// and control characters, piled-up combining marks, characters the font lacks, and names
// in the scripts the font draws, in lower case.
std::string hostileRows() {
    const std::string names[] = {
        std::string(900, 'W'),
        "two\nlines\r\tand\u0085more",
        "Zal\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030A\u030B\u030C\u030Dgo",
        "caf\u00e9\u0301 \u4e2d\u6587\U0001F600 \u0645\u0631\u062d\u0628\u0627",
        "\u00e7a va \u00fc\u00df \u0151\u0165\u0159 \u0219\u021b",
        "\u03b1\u03b8\u03ae\u03bd\u03b1 \u03c3\u03bf\u03c6\u03af\u03b1",
        "\u043c\u0430\u0448\u0430 \u0451\u0436\u0438\u043a \u0457\u0436\u0430\u043a",
        "vi\u1ec7t nam \u01a1\u01b0",
        std::string(300, '\n') + "late",
        "\u202eevil\u202c\u200b\ufeffzero",
    };
    UrlVars v;
    v.add("cant", std::to_string(std::size(names)));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        v.add("nick" + std::to_string(i), names[i]);
        v.add("score" + std::to_string(i), std::to_string(9000 - i * 411));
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
    g.add("leaderboard_submit_sending", [](GalleryContext& c) {
        menu(c, withConsent).submitTotal();
        c.driver.tap("leaderboardMain/submit/btnSubmit");
        c.advance(200);
    });
    g.add("leaderboard_submit_longest_name", [](GalleryContext& c) {
        menu(c, R"({"nick":"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW","score":1285,"best":900,"consent":1,"rated":0,)"
                R"("mute":0,"update2":1})")
            .submitTotal();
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
    g.add("leaderboard_results_hostile",
          [](GalleryContext& c) { results(c, testing::ScriptedHttp::ok(hostileRows())); });
    g.add("leaderboard_results_empty",
          [](GalleryContext& c) { results(c, testing::ScriptedHttp::ok("cant=0")); });
    g.add("leaderboard_results_failed",
          [](GalleryContext& c) { results(c, testing::ScriptedHttp::failure()); });
}

}  // namespace lx::gallery
