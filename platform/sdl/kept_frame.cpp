#include "platform/sdl/kept_frame.h"

#include <cmath>

#include "platform/sdl/letterbox.h"
#include "platform/stage.h"

namespace lx::sdl {

KeptFrame::KeptFrame(SDL_Renderer* renderer)
    : renderer_(renderer), targets_(SDL_RenderTargetSupported(renderer)) {
    SDL_RendererInfo info;
    inPlace_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

KeptFrame::~KeptFrame() {
    if (texture_) SDL_DestroyTexture(texture_);
}

SDL_Rect KeptFrame::stageArea(int w, int h) {
    Letterbox box = Letterbox::fit(static_cast<float>(w), static_cast<float>(h));
    return {static_cast<int>(std::lround(box.offsetX)), static_cast<int>(std::lround(box.offsetY)),
            static_cast<int>(std::lround(Stage::width * box.scale)),
            static_cast<int>(std::lround(Stage::height * box.scale))};
}

void KeptFrame::forget() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    full_ = true;
}

bool KeptFrame::fitTexture(int w, int h) {
    if (texture_ && w == w_ && h == h_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    full_ = true;
    if (!targets_ || w <= 0 || h <= 0) return false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture_) return false;
    // Copied to the window pixel for pixel, as it is.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    w_ = w;
    h_ = h;
    return true;
}

KeptFrame::Shown KeptFrame::show(TreeDrawer& drawer, const Node& root, const Node* pressed, bool reshow) {
    Shown shown;
    int pw = 0, ph = 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    Letterbox box = Letterbox::fit(static_cast<float>(pw), static_cast<float>(ph));
    SDL_Rect stage = stageArea(pw, ph);
    bool kept = true;
    if (inPlace_) {
        if (pw != w_ || ph != h_) full_ = true;  // a new surface
        w_ = pw;
        h_ = ph;
    } else {
        kept = fitTexture(pw, ph) && SDL_SetRenderTarget(renderer_, texture_) == 0;
    }
    if (!kept) full_ = true;
    if (full_) {
        // The bars around the stage, and the stage drawn from nothing.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    bool wasFull = full_;
    shown.redrawn = drawer.redraw(root, box.transform(), pressed, stage, full_);
    full_ = !kept;
    bool textured = kept && !inPlace_;
    if (textured) SDL_SetRenderTarget(renderer_, nullptr);
    if (!shown.redrawn.changed() && !reshow) return shown;
    if (textured) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    // The software renderer draws into the window's own surface: only the part drawn
    // again goes to the screen, unless the window lost its pixels.
    SDL_Window* window = inPlace_ && !reshow && !wasFull ? SDL_RenderGetWindow(renderer_) : nullptr;
    if (window && SDL_RenderFlush(renderer_) == 0 &&
        SDL_UpdateWindowSurfaceRects(window, &shown.redrawn.bounds, 1) == 0) {
        shown.presented = true;
        return shown;
    }
    SDL_RenderPresent(renderer_);
    shown.presented = true;
    return shown;
}

}  // namespace lx::sdl
