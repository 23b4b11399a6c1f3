#pragma once
// The window's picture, kept between frames: a frame draws again only what changed in it
// and then shows the whole of it, so the window looks exactly as if every frame were drawn
// in full. The software renderer's output keeps its pixels between frames and is drawn in
// place; an accelerated renderer's is lost at each present, so the picture is kept in a
// texture of the output's size and copied to it.

#include <SDL.h>

#include "platform/node.h"
#include "platform/sdl/draw.h"

namespace lx::sdl {

class KeptFrame {
public:
    explicit KeptFrame(SDL_Renderer* renderer);
    ~KeptFrame();
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    struct Shown {
        Redrawn redrawn;         // what was drawn again
        bool presented = false;  // whether the picture went to the window
    };
    // Brings the kept picture up to date with the tree, letterboxed into the output, and
    // presents it when anything changed, or when `reshow` (the window lost its pixels).
    // A renderer that cannot draw into textures draws every frame in full instead.
    Shown show(TreeDrawer& drawer, const Node& root, const Node* pressed, bool reshow);
    // The next show draws everything again, as if nothing were kept.
    void redrawAll() { full_ = true; }
    // The kept pixels are lost (the renderer was reset): the next show makes the texture
    // again and draws everything.
    void forget();
    // The pixels of an output of w x h that the letterboxed stage covers.
    static SDL_Rect stageArea(int w, int h);
    // The texture that keeps the picture (null when the output keeps it, or when frames
    // are drawn in full: the renderer has no target textures).
    SDL_Texture* texture() const { return texture_; }

private:
    // A texture of the output's size, made again when the size changed; false if none.
    bool fitTexture(int w, int h);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int w_ = 0, h_ = 0;  // the kept picture's size in pixels
    bool full_ = true;   // the kept picture is not the last frame's
    bool targets_;       // the renderer draws into textures
    bool inPlace_;       // the output keeps its pixels: the picture is kept there
};

}  // namespace lx::sdl
