#pragma once
// Draws a display tree with an SDL renderer: the window and the offscreen pictures share
// this code, so a picture shows exactly what the game shows.

#include <SDL.h>

#include <filesystem>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/node.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/tessellate.h"

namespace lx::sdl {

// Rendered runs of text, kept as textures by text, face, pixel size and colour. Bounded in
// entries and in pixels; the least recently used go first.
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // pixels
    };
    TextCache(SDL_Renderer* renderer, FontSet& fonts, std::size_t maxEntries = 512,
              std::size_t maxPixels = std::size_t{16} << 20);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null when the text cannot be rendered (empty, no such size).
    const Entry* get(const std::string& utf8, Font font, int pixelSize, Colour colour);
    std::size_t size() const { return items_.size(); }
    std::size_t pixels() const { return pixels_; }
    void clear();

private:
    struct Item {
        std::string key;
        Entry entry;
    };
    void evictBeyond(std::size_t entries, std::size_t pixels);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    std::size_t maxEntries_, maxPixels_;
    std::size_t pixels_ = 0;
    std::list<Item> items_;  // most recently used first
    std::unordered_map<std::string, std::list<Item>::iterator> index_;
};

class TreeDrawer {
public:
    TreeDrawer(SDL_Renderer* renderer, FontSet& fonts);

    // Draws `root` and its shown descendants; `toPixels` maps the root's parent units to the
    // renderer's pixels. `pressed` (if any) is drawn at 95 % of its size about its centre.
    void draw(const Node& root, const Affine& toPixels, const Node* pressed = nullptr);
    TextCache& textCache() { return text_; }

private:
    void drawNode(const Node& n, const Affine& parentWorld, float parentAlpha, const Node* pressed);
    void addMesh(const Mesh& mesh, const Affine& world, float alpha);
    void drawText(const TextField& t, const Affine& world, float alpha);
    void flush();

    SDL_Renderer* renderer_;
    TextCache text_;
    Mesh mesh_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// Pixels per unit of a transform (the square root of its area scale).
float unitScale(const Affine& t);

// Draws `root` (a tree in stage units) into a software renderer on a surface of the stage's
// size times `pixelScale` and saves it as a PNG file. Needs no window or display.
bool renderToPng(const Node& root, FontSet& fonts, float pixelScale, const std::filesystem::path& file,
                 std::string* error, const Node* pressed = nullptr);

}  // namespace lx::sdl
