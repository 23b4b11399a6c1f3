// The shell's screens: the intro and the main menu in its characteristic states.

#include <fstream>

#include "shell/shell.h"
#include "tools/gallery.h"

namespace lx::gallery {
namespace {

Shell& startShell(GalleryContext& c, const char* profile = nullptr) {
    if (profile) std::ofstream(c.driver.storeFile(ProfileStore::storeName)) << profile;
    auto& shell = c.root.add<Shell>(c.services);
    shell.start();
    return shell;
}

constexpr const char* returning =
    R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";

}  // namespace

void addShellScenes(Gallery& g) {
    g.add("shell_intro", [](GalleryContext& c) {
        startShell(c);
        c.advance(1100);
    });
    g.add("shell_menu_first_launch", [](GalleryContext& c) {
        startShell(c);
        c.advance(Shell::introMs + 50);
    });
    g.add("shell_menu_popup_sound_on", [](GalleryContext& c) {
        startShell(c, returning);
        c.advance(Shell::introMs + 50);
        c.driver.tap("menu/btnMenu/btnClose");
    });
    g.add("shell_menu_popup_sound_off", [](GalleryContext& c) {
        startShell(c, R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":1,"mute":1,"update2":1})");
        c.advance(Shell::introMs + 50);
        c.driver.tap("menu/btnMenu/btnClose");
    });
    g.add("shell_menu_score_and_submit", [](GalleryContext& c) {
        startShell(c, R"({"nick":"ZOE","score":1285,"best":900,"consent":1,"rated":0,"mute":0,"update2":1})");
        c.advance(Shell::introMs + 50);
    });
    g.add("shell_menu_score_at_the_ceiling", [](GalleryContext& c) {
        startShell(c, R"({"nick":"ZOE","score":18446744073709551615,"best":0,"consent":1,"mute":0,"update2":1})");
        c.advance(Shell::introMs + 50);
    });
}

}  // namespace lx::gallery
