#pragma once
// Draws a display tree with an SDL renderer: the window and the offscreen pictures share
// this code, so a picture shows exactly what the game shows.

#include <SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/node.h"
#include "platform/redraw_regions.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/tessellate.h"

namespace lx::sdl {

// Rendered runs of text, kept as textures by text, face, pixel size and colour. Bounded in
// entries and in pixels; the least recently used go first, but never one used in the
// current frame (a frame's texts are all listed before any is drawn).
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // pixels
        int originX = 0;   // the column where the pen starts
        SDL_FRect ink{};   // where the ink lies, to a fraction of a pixel, within the texture
    };
    TextCache(SDL_Renderer* renderer, FontSet& fonts, std::size_t maxEntries = 512,
              std::size_t maxPixels = std::size_t{16} << 20);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null when the text cannot be rendered (empty, no such size). With `measure`, the run
    // is never wider (give or take half a pixel), spaces at its end left out, than those
    // metrics make it at this size in pixels: the layout measured it so, and a run drawn
    // wider would leave its box. Where the font's pixels come out wider, the run is drawn a
    // fraction of a pixel smaller.
    const Entry* get(const std::string& utf8, Font font, float pixelSize, Colour colour,
                     const TextMetrics* measure = nullptr);
    std::size_t size() const { return items_.size(); }
    std::size_t pixels() const { return pixels_; }
    void clear();
    // Marks the start of a frame: entries used from here on stay until the next, even
    // beyond the bounds.
    void newFrame() { ++frame_; }

private:
    struct Item {
        std::string key;
        Entry entry;
        std::uint64_t lastFrame;
    };
    // Evicts from the least recently used while over the bounds, sparing this frame's
    // entries unless `all`.
    void evictBeyond(std::size_t entries, std::size_t pixels, bool all = false);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    std::size_t maxEntries_, maxPixels_;
    std::size_t pixels_ = 0;
    std::uint64_t frame_ = 0;
    std::list<Item> items_;  // most recently used first
    std::unordered_map<std::string, std::list<Item>::iterator> index_;
};

// Pictures of shapes as the renderer rasterises them, kept as textures, so a shape that
// stays the same from frame to frame costs one copy instead of its triangles. A picture is
// keyed by what decides its pixels: the shape's primitives, the linear part of its
// transform to pixels, where its origin falls within a pixel, the opacity baked into it
// and the part of the target it covers. Bounded in pixels; the least recently used go
// first, but never one drawn in the current frame (a shape that does not fit then is drawn
// directly, so a full cache does not thrash).
class ShapePictures {
public:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;  // pixels, from the pixel the shape's origin falls in
        bool opaque = false;             // every pixel fully covered: copied without blending
    };
    // What besides the primitives decides a picture's pixels.
    struct Placement {
        float a = 1, b = 0, c = 0, d = 1;  // the transform's linear part, local units to pixels
        float fx = 0, fy = 0;              // where the origin falls within its pixel
        float alpha = 1;                   // opacity baked into the picture
        int x = 0, y = 0, w = 0, h = 0;    // as in Picture
    };

    ShapePictures(SDL_Renderer* renderer, std::size_t maxPixels);
    ~ShapePictures();
    ShapePictures(const ShapePictures&) = delete;
    ShapePictures& operator=(const ShapePictures&) = delete;

    // Marks the start of a frame: pictures used from here on are not evicted until the next.
    void newFrame() { ++frame_; }
    // The picture of `prims` at `placement` (`hash`: of both, see hashOf), with `make` made
    // if missing and there is room; null when there is none (not made, too large, no room,
    // the renderer failed). `origin`: the whole pixel the shape's origin falls in now, where
    // a new picture is cut.
    const Picture* get(const std::vector<Shape::Prim>& prims, const Placement& placement, Point origin,
                       std::uint64_t hash, bool make = true);
    static std::uint64_t hashOf(const std::vector<Shape::Prim>& prims, const Placement& placement);

    std::size_t size() const { return items_.size(); }
    std::size_t pixels() const { return pixels_; }
    std::size_t maxPixels() const { return maxPixels_; }
    // A new budget; pictures beyond it go, least recently used first.
    void setMaxPixels(std::size_t pixels);
    std::size_t made() const { return made_; }  // pictures rasterised so far
    void clear();

private:
    struct Item {
        std::vector<Shape::Prim> prims;
        Placement placement;
        std::uint64_t hash;
        Picture picture;
        std::uint64_t lastFrame;
    };
    bool makeRoom(std::size_t pixels);
    void erase(std::list<Item>::iterator it);
    bool rasterise(const std::vector<Shape::Prim>& prims, const Placement& placement, Point origin,
                   Picture& out);

    SDL_Renderer* renderer_;
    std::size_t maxPixels_;
    std::size_t pixels_ = 0;
    std::size_t made_ = 0;
    std::uint64_t frame_ = 0;
    std::list<Item> items_;  // most recently used first
    std::unordered_map<std::uint64_t, std::list<Item>::iterator> index_;
    Mesh mesh_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// Where a text field's run of text showed in a drawing, in the target's pixels.
struct DrawnText {
    const TextField* field;
    SDL_FRect ink;
};

// One step of drawing a frame: a shape's triangles, a kept picture of a shape or a run of
// text.
struct DrawOp {
    enum class Kind : std::uint8_t { Triangles, Picture, Text };
    Kind kind = Kind::Triangles;
    Footprint print;
    // Triangles: the shape, its transform to pixels and its opacity.
    const Shape* shape = nullptr;
    Affine world;
    float alpha = 1;
    // Picture and Text: the texture and where it goes.
    SDL_Texture* texture = nullptr;
    SDL_FRect dst{};
    Uint8 alphaMod = 255;
    bool blend = true;    // false: an opaque picture copied as it is
    bool turned = false;  // Text: through the renderer's rotation, by `angle` and `flip`
    double angle = 0;     // degrees, clockwise about the centre of `dst`
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

// What a redraw drew again.
struct Redrawn {
    int regions = 0;         // separate rectangles cleared and drawn again
    std::size_t pixels = 0;  // their area
    SDL_Rect bounds{};       // around all of them
    bool changed() const { return regions > 0; }
};

class TreeDrawer {
public:
    // With the software renderer, shapes are drawn through ShapePictures with a budget of
    // three times the target's pixels (a screen's shapes overlap, and a press has looks of
    // its own), at least `defaultShapePixels` and at most `mostShapePixels`; other
    // renderers draw their triangles fast enough directly.
    static constexpr std::size_t defaultShapePixels = std::size_t{640} << 10;  // 2.5 MB
    static constexpr std::size_t mostShapePixels = std::size_t{4} << 20;       // 16 MB
    TreeDrawer(SDL_Renderer* renderer, FontSet& fonts);
    // A fixed budget; 0: every shape drawn directly.
    TreeDrawer(SDL_Renderer* renderer, FontSet& fonts, std::size_t shapePixels);

    // Draws `root` and its shown descendants over what the target holds; `toPixels` maps
    // the root's parent units to the renderer's pixels. `pressed` (if any) is drawn at 95 %
    // of its size about its centre.
    void draw(const Node& root, const Affine& toPixels, const Node* pressed = nullptr);
    // The same frame drawn only where it differs from the frame of the last redraw, onto a
    // target that still holds that frame: each region that changed is cleared to black and
    // drawn again, so the target ends as a full draw onto black leaves it. Only `area` is
    // touched (clip rectangle included, which is left unset). With `full` (a target that is
    // new, resized or lost its pixels) the whole of `area` is drawn.
    Redrawn redraw(const Node& root, const Affine& toPixels, const Node* pressed, const SDL_Rect& area,
                   bool full);

    TextCache& textCache() { return text_; }
    // From the next draw on, appends where each run of text showed to `out` (null: stops).
    // For the tools and tests that check that text stays in its box.
    void recordText(std::vector<DrawnText>* out) { drawnText_ = out; }
    ShapePictures& shapePictures() { return pictures_; }
    // How many shapes the last frame drew directly for being new to it (a new screen's
    // first frame), whose pictures the next frame cuts if they show again unchanged.
    std::size_t picturesToCut() const { return toCut_; }
    // The steps of the last frame drawn, in order.
    const std::vector<DrawOp>& ops() const { return ops_; }

private:
    // Lists the frame's steps into ops_ (what is kept for them, marked as in use).
    void collect(const Node& root, const Affine& toPixels, const Node* pressed);
    // `underPress`: `n` is the node pressed or let go since the last frame, or lies within
    // it.
    void collectNode(const Node& n, const Affine& parentWorld, float parentAlpha, const Node* pressed,
                     bool underPress);
    void collectShape(const Shape& s, const Affine& world, float alpha, bool pressedLook);
    bool collectPicture(const Shape& s, const Affine& world, float alpha, bool pressedLook);
    void collectText(const TextField& t, const Affine& world, float alpha);
    // Draws the steps from `from` on that touch `clip` (all of them when null).
    void drawOps(const PixelRect* clip, std::size_t from = 0);
    void drawTriangles(const DrawOp& op);
    void flush();

    SDL_Renderer* renderer_;
    bool software_;           // the software renderer, whose rasteriser has slow paths to go around
    bool fitBudget_ = false;  // the pictures' budget follows the target's size
    TextCache text_;
    ShapePictures pictures_;
    // Each shape's picture key (hash) in the last frame and in this one: a shape that is new
    // or whose key changed since the last frame (moving, changing) is drawn directly, unless
    // its picture is kept already; one that shows again unchanged has its picture cut.
    std::unordered_map<const Shape*, std::uint64_t> lastKeys_, keys_;
    const Node* lastPressed_ = nullptr;  // the last frame's pressed node
    std::size_t toCut_ = 0;              // see picturesToCut
    int targetW_ = 0, targetH_ = 0;      // the renderer's output, in pixels
    std::vector<DrawnText>* drawnText_ = nullptr;
    std::vector<DrawOp> ops_;
    std::vector<Footprint> shown_, now_;  // the last redraw's frame and this one
    Mesh mesh_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// Appends the mesh's triangles, transformed by `transform` and faded by `alpha`.
void appendMesh(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, const Mesh& mesh,
                const Affine& transform, float alpha);

// Draws (or batches) a shape's primitives with `r`: transformed by `toPixels`, moved back by
// `shift` and faded by `alpha`, on a target of w x h. With `software` a shading rectangle
// that stays upright is filled by rows (what is batched before it is drawn first).
void drawPrims(SDL_Renderer* r, bool software, const std::vector<Shape::Prim>& prims, const Affine& toPixels,
               Point shift, float alpha, int w, int h, Mesh& mesh, std::vector<SDL_Vertex>& vertices,
               std::vector<int>& indices);

// Pixels per unit of a transform (the square root of its area scale).
float unitScale(const Affine& t);

}  // namespace lx::sdl
