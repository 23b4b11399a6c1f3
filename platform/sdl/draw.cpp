#include "platform/sdl/draw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/stage.h"

namespace lx::sdl {
namespace {

constexpr float pressedScale = 0.95f;
constexpr int maxTextPixelSize = 1000;

SDL_Color toSdl(Colour c, float alpha) {
    return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::lround(std::clamp(c.a * alpha, 0.f, 255.f)))};
}

std::string cacheKey(const std::string& text, Font font, int pixelSize, Colour c) {
    std::string key;
    key.reserve(text.size() + 12);
    key += text;
    key += '\0';
    key += font == Font::Black ? 'K' : 'B';
    key += std::to_string(pixelSize);
    key += '#';
    for (std::uint8_t v : {c.r, c.g, c.b, c.a}) key += static_cast<char>(v);
    return key;
}

}  // namespace

float unitScale(const Affine& t) {
    return std::sqrt(std::abs(t.a * t.d - t.b * t.c));
}

// ---- TextCache

TextCache::TextCache(SDL_Renderer* renderer, FontSet& fonts, std::size_t maxEntries, std::size_t maxPixels)
    : renderer_(renderer),
      fonts_(fonts),
      maxEntries_(std::max<std::size_t>(1, maxEntries)),
      maxPixels_(maxPixels) {}

TextCache::~TextCache() {
    clear();
}

void TextCache::clear() {
    evictBeyond(0, 0);
}

void TextCache::evictBeyond(std::size_t entries, std::size_t pixels) {
    while (!items_.empty() && (items_.size() > entries || pixels_ > pixels)) {
        Item& last = items_.back();
        pixels_ -= static_cast<std::size_t>(last.entry.w) * static_cast<std::size_t>(last.entry.h);
        if (last.entry.texture) SDL_DestroyTexture(last.entry.texture);
        index_.erase(last.key);
        items_.pop_back();
    }
}

const TextCache::Entry* TextCache::get(const std::string& utf8, Font font, int pixelSize, Colour colour) {
    if (utf8.empty() || pixelSize < 1 || pixelSize > maxTextPixelSize) return nullptr;
    std::string key = cacheKey(utf8, font, pixelSize, colour);
    if (auto it = index_.find(key); it != index_.end()) {
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->entry;
    }
    TTF_Font* f = fonts_.font(font, pixelSize);
    if (!f) return nullptr;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, colour.a});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Entry entry{texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);

    std::size_t area = static_cast<std::size_t>(entry.w) * static_cast<std::size_t>(entry.h);
    // Room for the new entry first, so the one handed back is never the one evicted.
    evictBeyond(maxEntries_ - 1, maxPixels_ > area ? maxPixels_ - area : 0);
    items_.push_front({std::move(key), entry});
    index_[items_.front().key] = items_.begin();
    pixels_ += area;
    return &items_.front().entry;
}

// ---- TreeDrawer

TreeDrawer::TreeDrawer(SDL_Renderer* renderer, FontSet& fonts)
    : renderer_(renderer), text_(renderer, fonts) {}

void TreeDrawer::draw(const Node& root, const Affine& toPixels, const Node* pressed) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawNode(root, toPixels, 1, pressed);
    flush();
}

void TreeDrawer::drawNode(const Node& n, const Affine& parentWorld, float parentAlpha, const Node* pressed) {
    if (!n.visible || !n.shownInParentLook()) return;
    float alpha = parentAlpha * std::clamp(n.alpha, 0.f, 1.f);
    if (alpha <= 0) return;

    Affine local = n.localTransform();
    if (&n == pressed) {
        Rect b = n.bounds();
        float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
        Affine shrink{pressedScale, 0, 0, pressedScale, cx * (1 - pressedScale), cy * (1 - pressedScale)};
        local = shrink.then(local);
    }
    Affine world = local.then(parentWorld);
    float scale = unitScale(world);
    if (scale <= 0) return;

    if (auto* shape = dynamic_cast<const Shape*>(&n)) {
        TessellateOptions options{scale, true};
        for (const auto& prim : shape->prims()) {
            mesh_.clear();
            tessellate(mesh_, prim, options);
            addMesh(mesh_, world, alpha);
        }
    } else if (auto* text = dynamic_cast<const TextField*>(&n)) {
        drawText(*text, world, alpha);
    }
    for (const auto& child : n.children()) drawNode(*child, world, alpha, pressed);
}

void TreeDrawer::addMesh(const Mesh& mesh, const Affine& world, float alpha) {
    int base = static_cast<int>(vertices_.size());
    for (const MeshVertex& v : mesh.vertices) {
        Point p = world.apply(v.p);
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, toSdl(v.c, alpha), SDL_FPoint{0, 0}});
    }
    for (int i : mesh.indices) indices_.push_back(base + i);
}

void TreeDrawer::flush() {
    if (!indices_.empty())
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void TreeDrawer::drawText(const TextField& t, const Affine& world, float alpha) {
    const auto& lines = t.lines();
    if (lines.empty()) return;
    float scale = unitScale(world);
    int pixelSize = static_cast<int>(std::lround(t.size * scale));
    if (pixelSize < 1) return;
    pixelSize = std::min(pixelSize, maxTextPixelSize);
    bool upright = world.b == 0 && world.c == 0 && world.a > 0 && world.d > 0;

    flush();  // shapes drawn so far lie beneath this text
    Uint8 a = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.f, 1.f) * 255));
    // The transform as rotation and scale along each axis (the tree makes no shears).
    float angle = std::atan2(world.b, world.a) * 180 / std::numbers::pi_v<float>;
    float sx = std::sqrt(world.a * world.a + world.b * world.b) / scale;
    float sy = std::sqrt(world.c * world.c + world.d * world.d) / scale;
    int flip = (world.a * world.d - world.b * world.c) < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float left = t.lineX(i);
        float top = t.lineY(i);
        for (std::size_t s = 0; s < line.spans.size(); ++s) {
            const TextSpan& span = line.spans[s];
            if (span.text.empty() || span.colour.a == 0) continue;
            const TextCache::Entry* e = text_.get(span.text, t.font, pixelSize, span.colour);
            if (!e) continue;
            float x0 = left + (s < line.spanX.size() ? line.spanX[s] : 0);
            SDL_SetTextureAlphaMod(e->texture, a);
            if (upright) {
                // One texture pixel on one screen pixel: the sharpest text there is.
                Point p = world.apply({x0, top});
                SDL_FRect dst{std::round(p.x), std::round(p.y), static_cast<float>(e->w),
                              static_cast<float>(e->h)};
                SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
            } else {
                // Turned text goes through the renderer's own rotation, which filters
                // (the software renderer included), about the run's centre.
                float w = e->w * sx, h = e->h * sy;
                Point centre = world.apply({x0 + e->w / scale / 2, top + e->h / scale / 2});
                SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
                SDL_RenderCopyExF(renderer_, e->texture, nullptr, &dst, angle, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
            }
        }
    }
}

// ---- Offscreen pictures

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
