#include "platform/sdl/png.h"

#include <SDL_image.h>

#include <cmath>

#include "platform/sdl/draw.h"
#include "platform/stage.h"

namespace lx::sdl {

bool renderToPng(const Node& root, FontSet& fonts, float pixelScale, const std::filesystem::path& file,
                 std::string* error, const Node* pressed) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    };
    if (pixelScale <= 0) pixelScale = 1;
    int w = static_cast<int>(std::lround(Stage::width * pixelScale));
    int h = static_cast<int>(std::lround(Stage::height * pixelScale));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return fail("cannot make a surface");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return fail("cannot make a software renderer");
    }
    {
        TreeDrawer drawer(renderer, fonts);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        drawer.draw(root, Affine{pixelScale, 0, 0, pixelScale, 0, 0}, pressed);
        SDL_RenderFlush(renderer);
    }  // the drawer's textures belong to the renderer: gone before it
    bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!ok && error) *error = std::string("cannot save ") + file.string() + ": " + IMG_GetError();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace lx::sdl
