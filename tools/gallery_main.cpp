// gallery <out-folder> [--scale S] [scene ...]: renders the named scenes (all by default)
// to <out-folder>/<scene>.png.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "tools/gallery.h"
#include "tools/leaderboard_scenes.h"

namespace {

void addAllScenes(lx::gallery::Gallery& g) {
    lx::gallery::addDemoScenes(g);
    lx::gallery::addShellScenes(g);
    lx::gallery::addTopicScenes(g);
    lx::gallery::addSentenceScenes(g);
    lx::gallery::addWordPairScenes(g);
    lx::gallery::addLeaderboardScenes(g);
}

int usage() {
    std::fprintf(stderr, "usage: gallery <out-folder> [--scale S] [scene ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::filesystem::path out = argv[1];
    float scale = 2;
    std::set<std::string> wanted;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            scale = std::strtof(argv[++i], nullptr);
            if (scale <= 0 || scale > 8) return usage();
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            wanted.insert(arg);
        }
    }

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "gallery: cannot make %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    std::string error;
    auto fonts = lx::sdl::FontSet::load(lx::sdl::FontSet::defaultFolder(), &error);
    if (!fonts) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    lx::sdl::TtfTextMetrics metrics(*fonts);

    lx::gallery::Gallery gallery;
    addAllScenes(gallery);
    int failures = 0, drawn = 0;
    for (const auto& [name, build] : gallery.scenes()) {
        if (!wanted.empty() && !wanted.count(name)) continue;
        lx::testing::Driver::Options options;
        options.metrics = &metrics;
        lx::testing::Driver driver(options);
        lx::gallery::GalleryContext context{driver, driver.services(), driver.root(), metrics};
        build(context);
        auto file = out / (name + ".png");
        if (lx::sdl::renderToPng(driver.root(), *fonts, scale, file, &error, driver.stage().pressed())) {
            std::printf("%s\n", file.string().c_str());
            ++drawn;
        } else {
            std::fprintf(stderr, "gallery: %s: %s\n", name.c_str(), error.c_str());
            ++failures;
        }
    }
    for (const auto& name : wanted) {
        bool known = false;
        for (const auto& scene : gallery.scenes()) known = known || scene.first == name;
        if (!known) {
            std::fprintf(stderr, "gallery: no scene named %s\n", name.c_str());
            ++failures;
        }
    }
    IMG_Quit();
    return failures == 0 && drawn > 0 ? 0 : 1;
}
