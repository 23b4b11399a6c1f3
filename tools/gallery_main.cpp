// gallery <out-folder> [--scale S | --window WxH] [scene ...]: renders the named scenes (all
// by default) to <out-folder>/<scene>.png, at S pixels per stage unit (2 by default) or at
// the scale the game takes in a window of W x H pixels.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/png.h"
#include "tools/gallery.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: gallery <out-folder> [--scale S | --window WxH] [scene ...]\n");
    return 2;
}

// "450x770": the scale of the stage in a window of that many pixels; 0 if it is not that.
float windowScale(const std::string& size) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return 0;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return 0;
    return lx::sdl::Letterbox::fit(static_cast<float>(w), static_cast<float>(h)).scale;
}

}  // namespace

int main(int argc, char** argv) {
    // An option where the folder should be ("--help") is not taken for a folder's name.
    if (argc < 2 || argv[1][0] == '-') return usage();
    std::filesystem::path out = argv[1];
    float scale = 2;
    std::set<std::string> wanted;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            scale = std::strtof(argv[++i], nullptr);
            if (!(scale > 0 && scale <= 8)) return usage();
        } else if (arg == "--window" && i + 1 < argc) {
            scale = windowScale(argv[++i]);
            if (!(scale > 0 && scale <= 8)) return usage();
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
    lx::gallery::addAllScenes(gallery);
    int failures = 0, drawn = 0;
    for (const auto& [name, build] : gallery.scenes()) {
        if (!wanted.empty() && !wanted.count(name)) continue;
        auto driver = lx::gallery::buildScene(build, metrics);
        auto file = out / (name + ".png");
        if (lx::sdl::renderToPng(driver->root(), *fonts, scale, file, &error, driver->stage().pressed())) {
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
