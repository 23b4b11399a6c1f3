#pragma once
// What the backend's tests share: headless drivers and the build's fonts.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/fonts.h"

namespace lx::sdl {

// Headless unless the person running the tests chose otherwise.
inline void useHeadlessDrivers() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
}

inline std::unique_ptr<FontSet> buildFonts() {
    std::string error;
    auto fonts = FontSet::load(FontSet::defaultFolder(), &error);
    EXPECT_TRUE(fonts) << error;
    return fonts;
}

// A software renderer drawing into a surface of its own.
struct SurfaceRenderer {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SurfaceRenderer(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SurfaceRenderer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SurfaceRenderer(const SurfaceRenderer&) = delete;
    SurfaceRenderer& operator=(const SurfaceRenderer&) = delete;
};

}  // namespace lx::sdl
