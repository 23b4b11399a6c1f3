#include "tools/gallery.h"

#include "tools/leaderboard_scenes.h"

namespace lx::gallery {

void addAllScenes(Gallery& g) {
    addDemoScenes(g);
    addShellScenes(g);
    addTopicScenes(g);
    addSentenceScenes(g);
    addWordPairScenes(g);
    addWordFormScenes(g);
    addLeaderboardScenes(g);
    addStoreScenes(g);
    addSharingScenes(g);
}

std::unique_ptr<testing::Driver> buildScene(const Scene& scene, const TextMetrics& metrics) {
    testing::Driver::Options options;
    options.metrics = &metrics;
    auto driver = std::make_unique<testing::Driver>(options);
    GalleryContext context{*driver, driver->services(), driver->root(), metrics};
    scene(context);
    return driver;
}

}  // namespace lx::gallery
