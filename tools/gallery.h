#pragma once
// The picture tool: named scenes, each built on a headless set of services, drawn by the
// game's own drawing code into PNG files for review.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "platform/testing/driver.h"

namespace lx::gallery {

// What a scene builds on: the services (real text metrics, a virtual clock, a store
// folder of its own) and the driver that moves the clock and presses controls.
struct GalleryContext {
    testing::Driver& driver;
    Services& services;
    Node& root;
    const TextMetrics& metrics;
    void advance(std::int64_t ms) { driver.advance(ms); }
};

using Scene = std::function<void(GalleryContext&)>;

class Gallery {
public:
    void add(std::string name, Scene build) { scenes_.emplace_back(std::move(name), std::move(build)); }
    const std::vector<std::pair<std::string, Scene>>& scenes() const { return scenes_; }

private:
    std::vector<std::pair<std::string, Scene>> scenes_;
};

// Each file of scenes offers one of these; addAllScenes lists them.
void addDemoScenes(Gallery& g);
void addShellScenes(Gallery& g);
void addTopicScenes(Gallery& g);
void addSentenceScenes(Gallery& g);
void addStoreScenes(Gallery& g);
void addWordPairScenes(Gallery& g);
void addSharingScenes(Gallery& g);
void addWordFormScenes(Gallery& g);

// Every scene of the gallery, in the order of its pictures.
void addAllScenes(Gallery& g);

// Builds a scene on a fresh headless driver whose text fields measure with `metrics`; the
// driver holds the scene's tree (driver.root()) and what is pressed in it.
std::unique_ptr<testing::Driver> buildScene(const Scene& scene, const TextMetrics& metrics);

}  // namespace lx::gallery
