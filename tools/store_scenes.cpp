// What the player is told about the saved game: progress that cannot be saved, and a
// second copy of the game started while one runs.

#include <filesystem>
#include <fstream>

#include "shell/already_running.h"
#include "shell/shell.h"
#include "tools/gallery.h"

namespace lx::gallery {

void addStoreScenes(Gallery& g) {
    g.add("shell_saving_cannot_read", [](GalleryContext& c) {
        // A folder where the profile's file should be: it is there and cannot be read.
        std::filesystem::create_directory(c.driver.storeFile(ProfileStore::storeName));
        c.root.add<Shell>(c.services).start();
        c.advance(Shell::introMs + 50);
    });
    g.add("shell_saving_fails", [](GalleryContext& c) {
        std::ofstream(c.driver.storeFile(ProfileStore::storeName))
            << R"({"nick":"ZOE","score":340,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";
        auto& shell = c.root.add<Shell>(c.services);
        shell.start();
        c.advance(Shell::introMs + 50);
        c.driver.storeFaults().failWrites = true;
        shell.saveScore(25);
    });
    g.add("already_running", [](GalleryContext& c) { c.root.add<AlreadyRunning>(c.services); });
}

}  // namespace lx::gallery
