#pragma once
// The game as the benchmarks drive it: the real shell on the headless driver, measuring text
// with the real Roboto faces, with the app's topics registered, brought to the main menu.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/modules.h"
#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/letterbox.h"
#include "platform/testing/driver.h"
#include "shell/shell.h"
#include "topic_frame/topic.h"
#include "topics/sentence_gap/sentence_frames.h"

namespace lx::bench {

// A topic on the real frame whose round is a single empty screen: what loading costs
// without a round's own content.
struct OwnedFrame {
    FrameSettings frame;
};
class FixtureTopic : private OwnedFrame, public Topic {
public:
    // The frame of a sentence topic, worn by the topic of `module`.
    FixtureTopic(Services& s, std::string_view module)
        : OwnedFrame{withTopic(*sentenceFrameFor("articles"), module)}, Topic(s, frame) {
        addScreen("preload", [this](Node&, Scope&) { go("game"); });
        addScreen("game", [](Node& layer, Scope&) { layer.add<Node>("round"); });
    }

private:
    static FrameSettings withTopic(FrameSettings f, std::string_view module) {
        f.topic = topicByModule(module);
        return f;
    }
};

// The fonts as the game finds them; the benchmark cannot run without them.
inline std::unique_ptr<sdl::FontSet> loadFonts() {
    std::string error;
    auto fonts = sdl::FontSet::load(sdl::FontSet::defaultFolder(), &error);
    if (!fonts) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    return fonts;
}

// The tiles of the main menu whose topics the app ships.
inline std::vector<int> appTopicTiles() {
    testing::Driver probe;
    registerModules(probe.modules(), probe.services());
    std::vector<int> tiles;
    for (int tile = 1; tile <= 10; ++tile)
        if (probe.modules().find(Shell::moduleName(tile))) tiles.push_back(tile);
    return tiles;
}

// The first tile of a topic on the frame that the app does not ship yet (0 if none).
inline int freeTile() {
    std::vector<int> taken = appTopicTiles();
    for (int tile = 1; tile <= 10; ++tile)
        if (std::find(taken.begin(), taken.end(), tile) == taken.end() &&
            topicByNumber(tile)->family != Family::WordPair)
            return tile;
    return 0;
}

struct Game {
    std::unique_ptr<sdl::FontSet> fonts = loadFonts();
    sdl::TtfTextMetrics metrics{*fonts};
    testing::Driver driver{testing::Driver::Options{std::nullopt, &metrics, 1}};
    Shell* shell = nullptr;

    // The app's topics, and the fixture topic on `fixtureTile` (none if 0). With
    // `firstLaunch` there is no profile yet, so the menu shows the update notice.
    explicit Game(int fixtureTile = 0, bool firstLaunch = false) {
        registerModules(driver.modules(), driver.services());
        if (const char* name = Shell::moduleName(fixtureTile))
            driver.modules().add(
                name, [this, name] { return std::make_unique<FixtureTopic>(driver.services(), name); });
        if (!firstLaunch)
            std::ofstream(driver.storeFile(ProfileStore::storeName))
                << R"({"nick":"ZOE","score":120,"best":80,"consent":1,"rated":0,"mute":0,"update1":1,"update2":1})";
        shell = &driver.root().add<Shell>(driver.services());
        shell->start();
        driver.advance(Shell::introMs + 100);
    }
    ~Game() { driver.root().clearChildren(); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Chooses a topic on the menu and lets the loader deliver it; false if nothing loaded.
    bool load(int tile) {
        shell->chooseGame(tile);
        driver.step();
        return shell->hraju == 1;
    }
    void unload() { shell->ukonci(); }
};

// A software renderer drawing into a surface of the window's size at start.
struct SoftwareCanvas {
    static constexpr int w = 450, h = 770;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    Affine toPixels = sdl::Letterbox::fit(w, h).transform();
    ~SoftwareCanvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareCanvas() = default;
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
};

}  // namespace lx::bench
