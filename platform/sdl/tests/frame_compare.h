#pragma once
// Frames drawn both ways on one renderer: through a KeptFrame, drawing again only what
// changed, and in full beside it, from the same frames in the same order. Used by the
// tests that hold the kept picture to be the full picture, pixel for pixel.

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/kept_frame.h"
#include "platform/sdl/letterbox.h"
#include "platform/stage.h"

namespace lx::sdl {

// The renderers a frame is drawn with: the software one on a surface, and the accelerated
// ones on a hidden window of the offscreen video driver (where the machine has them).
// "software_rgb": the software renderer on a surface without alpha, as a window's often is.
inline const std::vector<std::string>& rendererKinds() {
    static const std::vector<std::string> kinds{"software", "software_rgb", "opengl", "opengles2"};
    return kinds;
}

// Where two pictures differ most: the largest difference in any channel, and its place.
struct PixelDifference {
    int most = 0, x = -1, y = -1;
};

class ComparedFrames {
public:
    // `kind`: one of rendererKinds(); `w` x `h`: the output in pixels.
    ComparedFrames(const std::string& kind, FontSet& fonts, int w, int h) : w_(w), h_(h) {
        Uint32 format = 0;
        if (kind == "software" || kind == "software_rgb") {
            format = kind == "software" ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
            renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        } else {
#if defined(__SANITIZE_ADDRESS__)
            // What the drivers behind them keep until the process ends counts as leaks there.
            why_ = "the accelerated renderers are left to the build without the address sanitizer";
            return;
#endif
            if (SDL_VideoInit("offscreen") != 0) {
                why_ = std::string("no offscreen video: ") + SDL_GetError();
                return;
            }
            video_ = true;
            window_ = SDL_CreateWindow("frames", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            int index = -1;
            for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
                SDL_RendererInfo info;
                if (SDL_GetRenderDriverInfo(i, &info) == 0 && kind == info.name) index = i;
            }
            if (window_ && index >= 0)
                renderer_ = SDL_CreateRenderer(window_, index, SDL_RENDERER_ACCELERATED);
        }
        if (!renderer_) {
            if (why_.empty()) why_ = "no " + kind + " renderer: " + std::string(SDL_GetError());
            return;
        }
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        if (ow != w || oh != h) {
            why_ = "the output is " + std::to_string(ow) + " x " + std::to_string(oh);
            return;
        }
        kept_ = std::make_unique<TreeDrawer>(renderer_, fonts);
        full_ = std::make_unique<TreeDrawer>(renderer_, fonts);
        frame_ = std::make_unique<KeptFrame>(renderer_);
        reference_ = SDL_CreateTexture(renderer_, format ? format : Uint32{SDL_PIXELFORMAT_ARGB8888},
                                       SDL_TEXTUREACCESS_TARGET, w, h);
        if (!reference_) why_ = std::string("no target texture: ") + SDL_GetError();
    }
    ~ComparedFrames() {
        frame_.reset();
        kept_.reset();
        full_.reset();
        if (reference_) SDL_DestroyTexture(reference_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (surface_) SDL_FreeSurface(surface_);
        if (video_) SDL_VideoQuit();
    }
    ComparedFrames(const ComparedFrames&) = delete;
    ComparedFrames& operator=(const ComparedFrames&) = delete;

    // Empty when the renderer is there; else why not.
    const std::string& unavailable() const { return why_; }

    // Shows the frame through the kept picture and draws it in full; where they differ.
    PixelDifference frame(const Node& root, const Node* pressed = nullptr) {
        shown = frame_->show(*kept_, root, pressed, false);
        Letterbox box = Letterbox::fit(static_cast<float>(w_), static_cast<float>(h_));
        SDL_Rect stage = KeptFrame::stageArea(w_, h_);
        SDL_SetRenderTarget(renderer_, reference_);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderSetClipRect(renderer_, &stage);
        full_->draw(root, box.transform(), pressed);
        SDL_RenderSetClipRect(renderer_, nullptr);
        std::vector<Uint32> want = pixels(reference_);
        PixelDifference d;
        if (SDL_Texture* kept = frame_->texture()) d = compare(want, pixels(kept));
        SDL_SetRenderTarget(renderer_, nullptr);
        if (surface_) {  // the software renderer's "window", where the picture is kept or copied to
            std::vector<Uint32> window(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
            SDL_ConvertPixels(w_, h_, surface_->format->format, surface_->pixels, surface_->pitch,
                              SDL_PIXELFORMAT_ARGB8888, window.data(), w_ * 4);
            PixelDifference dw = compare(want, window);
            if (dw.most > d.most) d = dw;
        }
        return d;
    }
    KeptFrame::Shown shown;  // what the last frame drew again
    std::size_t pixelCount() const { return static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_); }

private:
    std::vector<Uint32> pixels(SDL_Texture* texture) {
        std::vector<Uint32> out(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
        if (!texture || SDL_SetRenderTarget(renderer_, texture) != 0) return out;
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w_ * 4);
        return out;
    }
    PixelDifference compare(const std::vector<Uint32>& a, const std::vector<Uint32>& b) const {
        PixelDifference d;
        if (a == b) return d;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                Uint32 p = a[static_cast<std::size_t>(y * w_ + x)],
                       q = b[static_cast<std::size_t>(y * w_ + x)];
                int m = 0;
                for (int shift : {0, 8, 16})
                    m = std::max(m, std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                             static_cast<int>((q >> shift) & 0xFF)));
                if (m > d.most) d = {m, x, y};
            }
        return d;
    }

    int w_, h_;
    std::string why_;
    bool video_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* reference_ = nullptr;
    std::unique_ptr<TreeDrawer> kept_, full_;
    std::unique_ptr<KeptFrame> frame_;
};

}  // namespace lx::sdl
