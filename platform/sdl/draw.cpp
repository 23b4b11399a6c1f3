#include "platform/sdl/draw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/drawn.h"
#include "platform/stage.h"
#include "platform/text_metrics.h"

namespace lx::sdl {
namespace {

constexpr int maxTextPixelSize = 1000;
// How far the ink of a run may reach past its measured width, in pixels: the rounding of
// the glyphs' edges to the pixel grid.
constexpr float edgeSlack = 0.5f;

SDL_Color toSdl(Colour c, float alpha) {
    return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::lround(std::clamp(c.a * alpha, 0.f, 255.f)))};
}

std::string cacheKey(const std::string& text, Font font, float pixelSize, Colour c) {
    std::string key;
    key.reserve(text.size() + 20);
    key += text;
    key += '\0';
    key += font == Font::Black ? 'K' : 'B';
    key += std::to_string(std::lround(pixelSize * FontSet::sizeSteps));
    key += '#';
    for (std::uint8_t v : {c.r, c.g, c.b, c.a}) key += static_cast<char>(v);
    return key;
}

// FNV-1a over the bytes of plain values.
class Hasher {
public:
    template <class T>
    void add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) h_ = (h_ ^ bytes[i]) * 1099511628211ull;
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

bool samePrims(const std::vector<Shape::Prim>& x, const std::vector<Shape::Prim>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Shape::Prim &p = x[i], &q = y[i];
        if (p.kind != q.kind || p.colour != q.colour || p.colour2 != q.colour2 || p.radius != q.radius ||
            p.thickness != q.thickness || p.points.size() != q.points.size())
            return false;
        for (std::size_t k = 0; k < p.points.size(); ++k)
            if (p.points[k].x != q.points[k].x || p.points[k].y != q.points[k].y) return false;
    }
    return true;
}

bool samePlacement(const ShapePictures::Placement& p, const ShapePictures::Placement& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.fx == q.fx && p.fy == q.fy &&
           p.alpha == q.alpha && p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
}

// Where the ink of a rendered text lies, to a fraction of a pixel: the columns and rows
// that show anything, less the part of the outermost ones that the edge leaves clear (read
// from their strongest coverage). Empty for a text of spaces. The surface is 32-bit.
SDL_FRect inkOf(SDL_Surface* s) {
    if (SDL_LockSurface(s) != 0) return {0, 0, static_cast<float>(s->w), static_cast<float>(s->h)};
    std::vector<Uint8> columns(static_cast<std::size_t>(s->w)), rows(static_cast<std::size_t>(s->h));
    const SDL_PixelFormat& f = *s->format;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            auto a = static_cast<Uint8>((row[x] & f.Amask) >> f.Ashift);
            columns[static_cast<std::size_t>(x)] = std::max(columns[static_cast<std::size_t>(x)], a);
            rows[static_cast<std::size_t>(y)] = std::max(rows[static_cast<std::size_t>(y)], a);
        }
    }
    SDL_UnlockSurface(s);
    // The first and past-the-last edge along one axis.
    auto edges = [](const std::vector<Uint8>& cover) -> std::pair<float, float> {
        std::size_t first = 0, last = cover.size();
        while (first < cover.size() && cover[first] == 0) ++first;
        while (last > first && cover[last - 1] == 0) --last;
        if (first == last) return {0, 0};
        return {static_cast<float>(first) + 1 - cover[first] / 255.f,
                static_cast<float>(last) - 1 + cover[last - 1] / 255.f};
    };
    auto [x0, x1] = edges(columns);
    auto [y0, y1] = edges(rows);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The column of a rendered text where its pen starts: a first glyph that reaches left of
// the pen widens the picture on the left by as much.
int originOf(TTF_Font* f, const std::string& utf8) {
    std::u32string cps = decodeUtf8(utf8);
    int minX = 0, unused = 0;
    if (cps.empty() || TTF_GlyphMetrics32(f, cps.front(), &minX, &unused, &unused, &unused, &unused) != 0)
        return 0;
    return std::max(0, -minX);
}

// Pixels drawn with "blend" onto clear pixels hold their colour times their coverage; a
// texture is drawn as colour and coverage apart. Divides the coverage out again, and tells
// whether every pixel is fully covered.
bool unpremultiply(SDL_Surface* s) {
    bool opaque = true;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            Uint32 a = p >> 24;
            if (a == 255) continue;
            opaque = false;
            if (a == 0) continue;
            auto channel = [&](int shift) {
                Uint32 v = (((p >> shift) & 0xFF) * 255 + a / 2) / a;
                return std::min<Uint32>(v, 255) << shift;
            };
            row[x] = (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
    return opaque;
}

// The pixels a turned run's ink covers: its corners, from the run's own units, through the
// transform; an axis-aligned box around them.
SDL_FRect turnedInk(const Affine& world, float x0, float top, float unitsPerPixel, const SDL_FRect& ink) {
    float l = x0 + ink.x * unitsPerPixel, r = l + ink.w * unitsPerPixel;
    float t = top + ink.y * unitsPerPixel, b = t + ink.h * unitsPerPixel;
    float x0p = 1e9f, x1p = -1e9f, y0p = 1e9f, y1p = -1e9f;
    for (Point c : {Point{l, t}, Point{r, t}, Point{l, b}, Point{r, b}}) {
        Point q = world.apply(c);
        x0p = std::min(x0p, q.x), x1p = std::max(x1p, q.x), y0p = std::min(y0p, q.y),
        y1p = std::max(y1p, q.y);
    }
    return {x0p, y0p, x1p - x0p, y1p - y0p};
}

}  // namespace

void appendMesh(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, const Mesh& mesh,
                const Affine& transform, float alpha) {
    int base = static_cast<int>(vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        Point p = transform.apply(v.p);
        vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, toSdl(v.c, alpha), SDL_FPoint{0, 0}});
    }
    for (int i : mesh.indices) indices.push_back(base + i);
}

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

const TextCache::Entry* TextCache::get(const std::string& utf8, Font font, float pixelSize, Colour colour,
                                       const TextMetrics* measure) {
    if (utf8.empty() || !(pixelSize >= 1 && pixelSize <= maxTextPixelSize)) return nullptr;
    std::string key = cacheKey(utf8, font, pixelSize, colour);
    if (auto it = index_.find(key); it != index_.end()) {
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->entry;
    }
    // Widths grow in proportion to the size: the ink of a run ends within the width the
    // measure gives it, give or take the rounding of its edges. One that reaches further is
    // drawn again at the size that fits. Spaces at its end are no room for ink: a line is
    // measured, and wrapped to its box, without them.
    float fitWidth = 0;
    if (measure) {
        std::string_view visible = utf8;
        while (!visible.empty() && visible.back() == ' ') visible.remove_suffix(1);
        fitWidth = measure->width(font, pixelSize, visible);
    }
    SDL_Surface* surface = nullptr;
    Entry entry;
    float size = pixelSize;
    for (int attempt = 1;; ++attempt) {
        TTF_Font* f = fonts_.font(font, size);
        if (!f) break;
        surface = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, colour.a});
        if (!surface) break;
        entry.originX = originOf(f, utf8);
        entry.ink = inkOf(surface);
        float inkRight = entry.ink.x + entry.ink.w - static_cast<float>(entry.originX);
        if (fitWidth <= 0 || inkRight <= fitWidth + edgeSlack || attempt == 4) break;
        float smaller = std::floor(size * fitWidth / inkRight * FontSet::sizeSteps) / FontSet::sizeSteps;
        smaller = std::min(smaller, size - 1.f / FontSet::sizeSteps);
        if (smaller < 1) break;
        SDL_FreeSurface(surface);
        surface = nullptr;
        size = smaller;
    }
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.texture = texture;
    entry.w = surface->w;
    entry.h = surface->h;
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

// ---- ShapePictures

ShapePictures::ShapePictures(SDL_Renderer* renderer, std::size_t maxPixels)
    : renderer_(renderer), maxPixels_(maxPixels) {}

ShapePictures::~ShapePictures() {
    clear();
}

void ShapePictures::clear() {
    while (!items_.empty()) erase(std::prev(items_.end()));
}

void ShapePictures::erase(std::list<Item>::iterator it) {
    pixels_ -= static_cast<std::size_t>(it->picture.w) * static_cast<std::size_t>(it->picture.h);
    if (it->picture.texture) SDL_DestroyTexture(it->picture.texture);
    index_.erase(it->hash);
    items_.erase(it);
}

bool ShapePictures::makeRoom(std::size_t pixels) {
    while (pixels_ + pixels > maxPixels_) {
        // The list runs from the most recently used: once its end was used in this frame,
        // so was everything else.
        if (items_.empty() || items_.back().lastFrame == frame_) return false;
        erase(std::prev(items_.end()));
    }
    return true;
}

std::uint64_t ShapePictures::hashOf(const std::vector<Shape::Prim>& prims, const Placement& placement) {
    Hasher h;
    for (const Shape::Prim& p : prims) {
        h.add(p.kind);
        h.add(p.colour);
        h.add(p.colour2);
        h.add(p.radius);
        h.add(p.thickness);
        h.add(p.points.size());
        for (const Point& q : p.points) h.add(q);
    }
    const Placement& l = placement;
    for (float v : {l.a, l.b, l.c, l.d, l.fx, l.fy, l.alpha}) h.add(v);
    for (int v : {l.x, l.y, l.w, l.h}) h.add(v);
    return h.value();
}

const ShapePictures::Picture* ShapePictures::get(const std::vector<Shape::Prim>& prims,
                                                 const Placement& placement, Point origin,
                                                 std::uint64_t hash) {
    if (auto it = index_.find(hash); it != index_.end()) {
        auto item = it->second;
        if (samePlacement(item->placement, placement) && samePrims(item->prims, prims)) {
            items_.splice(items_.begin(), items_, item);
            item->lastFrame = frame_;
            return &item->picture;
        }
        erase(item);  // another picture with the same hash
    }
    if (placement.w <= 0 || placement.h <= 0) return nullptr;
    std::size_t area = static_cast<std::size_t>(placement.w) * static_cast<std::size_t>(placement.h);
    if (area > maxPixels_ || !makeRoom(area)) return nullptr;
    Picture picture;
    if (!rasterise(prims, placement, origin, picture)) return nullptr;
    items_.push_front(Item{prims, placement, hash, picture, frame_});
    index_[hash] = items_.begin();
    pixels_ += area;
    ++made_;
    return &items_.front().picture;
}

bool ShapePictures::rasterise(const std::vector<Shape::Prim>& prims, const Placement& l, Point origin,
                              Picture& out) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, l.w, l.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, 0);
    // The same rasteriser as the software renderer's own drawing, on clear pixels.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // The vertices exactly where drawing the shape directly puts them, then moved by whole
    // pixels (which is exact): the rasteriser cuts them into the same pixels.
    Affine toTarget{l.a, l.b, l.c, l.d, origin.x + l.fx, origin.y + l.fy};
    float shiftX = origin.x + static_cast<float>(l.x), shiftY = origin.y + static_cast<float>(l.y);
    TessellateOptions options{unitScale(toTarget), true};
    vertices_.clear();
    indices_.clear();
    for (const Shape::Prim& prim : prims) {
        mesh_.clear();
        tessellate(mesh_, prim, options);
        appendMesh(vertices_, indices_, mesh_, toTarget, l.alpha);
    }
    for (SDL_Vertex& v : vertices_) {
        v.position.x -= shiftX;
        v.position.y -= shiftY;
    }
    if (!indices_.empty())
        SDL_RenderGeometry(r, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    SDL_RenderFlush(r);
    SDL_DestroyRenderer(r);
    out.opaque = unpremultiply(surface);
    out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!out.texture) return false;
    out.x = l.x;
    out.y = l.y;
    out.w = l.w;
    out.h = l.h;
    return true;
}

// ---- TreeDrawer

namespace {

std::size_t shapePixelsFor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return 0;
    return (info.flags & SDL_RENDERER_SOFTWARE) ? TreeDrawer::defaultShapePixels : 0;
}

}  // namespace

TreeDrawer::TreeDrawer(SDL_Renderer* renderer, FontSet& fonts)
    : TreeDrawer(renderer, fonts, shapePixelsFor(renderer)) {}

TreeDrawer::TreeDrawer(SDL_Renderer* renderer, FontSet& fonts, std::size_t shapePixels)
    : renderer_(renderer), text_(renderer, fonts), pictures_(renderer, shapePixels) {}

void TreeDrawer::draw(const Node& root, const Affine& toPixels, const Node* pressed) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    pictures_.newFrame();
    std::swap(lastKeys_, keys_);
    keys_.clear();
    if (SDL_GetRendererOutputSize(renderer_, &targetW_, &targetH_) != 0) targetW_ = targetH_ = 0;
    drawNode(root, toPixels, 1, pressed);
    flush();
}

void TreeDrawer::drawNode(const Node& n, const Affine& parentWorld, float parentAlpha, const Node* pressed) {
    float alpha = drawnAlpha(n, parentAlpha);
    if (alpha <= 0) return;
    Affine world = drawnTransform(n, pressed).then(parentWorld);
    float scale = unitScale(world);
    if (scale <= 0) return;

    if (auto* shape = dynamic_cast<const Shape*>(&n)) {
        drawShape(*shape, world, alpha);
    } else if (auto* text = dynamic_cast<const TextField*>(&n)) {
        drawText(*text, world, alpha);
    }
    for (const auto& child : n.children()) drawNode(*child, world, alpha, pressed);
}

void TreeDrawer::drawShape(const Shape& s, const Affine& world, float alpha) {
    if (s.prims().empty() || (pictures_.maxPixels() > 0 && drawShapePicture(s, world, alpha))) return;
    TessellateOptions options{unitScale(world), true};
    for (const auto& prim : s.prims()) {
        mesh_.clear();
        tessellate(mesh_, prim, options);
        appendMesh(vertices_, indices_, mesh_, world, alpha);
    }
}

// False when the shape is to be drawn directly.
bool TreeDrawer::drawShapePicture(const Shape& s, const Affine& world, float alpha) {
    const auto& prims = s.prims();
    float ox = std::floor(world.tx), oy = std::floor(world.ty);
    if (!std::isfinite(ox) || !std::isfinite(oy) || std::abs(ox) > 1e6f || std::abs(oy) > 1e6f) return false;
    ShapePictures::Placement l;
    l.a = world.a, l.b = world.b, l.c = world.c, l.d = world.d;
    l.fx = world.tx - ox, l.fy = world.ty - oy;
    // Several primitives faded together show each other through: that is baked in. One
    // alone fades the same either way, and its picture serves at every opacity.
    float fade = alpha;
    if (prims.size() > 1 && alpha < 1) {
        l.alpha = alpha;
        fade = 1;
    }

    // The pixels the shape can touch: its bounds, widened by the longest mitre of its lines
    // and the soft edge, in pixels from its origin's pixel, within the target.
    Rect b = s.contentBounds();
    float widen = 0;
    for (const auto& p : prims)
        if (p.kind == Shape::Kind::Polyline) widen = std::max(widen, p.thickness);
    Affine toPicture{l.a, l.b, l.c, l.d, l.fx, l.fy};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool firstCorner = true;
    for (Point corner :
         {Point{b.x - widen, b.y - widen}, Point{b.x + b.w + widen, b.y - widen},
          Point{b.x - widen, b.y + b.h + widen}, Point{b.x + b.w + widen, b.y + b.h + widen}}) {
        Point q = toPicture.apply(corner);
        if (firstCorner) {
            x0 = x1 = q.x, y0 = y1 = q.y;
            firstCorner = false;
        }
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    constexpr float edge = 3;  // pixels: the soft edge and its mitres
    x0 = std::max(std::floor(x0 - edge), -ox);
    y0 = std::max(std::floor(y0 - edge), -oy);
    x1 = std::min(std::ceil(x1 + edge), static_cast<float>(targetW_) - ox);
    y1 = std::min(std::ceil(y1 + edge), static_cast<float>(targetH_) - oy);
    if (!(x1 > x0 && y1 > y0)) return true;  // nothing of it on the target
    if ((x1 - x0) * (y1 - y0) > static_cast<float>(pictures_.maxPixels())) return false;
    l.x = static_cast<int>(x0), l.y = static_cast<int>(y0);
    l.w = static_cast<int>(x1 - x0), l.h = static_cast<int>(y1 - y0);

    std::uint64_t hash = ShapePictures::hashOf(prims, l);
    auto last = lastKeys_.find(&s);
    bool changing = last != lastKeys_.end() && last->second != hash;
    keys_[&s] = hash;
    if (changing) return false;  // a picture made now would serve for one frame only
    const ShapePictures::Picture* picture = pictures_.get(prims, l, {ox, oy}, hash);
    if (!picture) return false;

    flush();  // what was drawn so far lies beneath
    Uint8 a = static_cast<Uint8>(std::lround(std::clamp(fade, 0.f, 1.f) * 255));
    SDL_SetTextureAlphaMod(picture->texture, a);
    SDL_SetTextureBlendMode(picture->texture,
                            picture->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect dst{static_cast<int>(ox) + picture->x, static_cast<int>(oy) + picture->y, picture->w,
                 picture->h};
    SDL_RenderCopy(renderer_, picture->texture, nullptr, &dst);
    return true;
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
    // Rasterised at the real pixel size, fractions of a pixel included, so it is sharp and
    // as wide as the layout measured it.
    float pixelSize = std::min(t.size * scale, static_cast<float>(maxTextPixelSize));
    if (pixelSize < 1) return;
    float unitsPerPixel = t.size / pixelSize;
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
            const TextCache::Entry* e = text_.get(span.text, t.font, pixelSize, span.colour, &t.metrics());
            if (!e) continue;
            float x0 = left + (s < line.spanX.size() ? line.spanX[s] : 0);
            SDL_SetTextureAlphaMod(e->texture, a);
            SDL_FRect drawn;
            if (upright) {
                // One texture pixel on one screen pixel: the sharpest text there is. Each run
                // starts where the layout measured it, to the nearest pixel: a run placed
                // after the one before at that one's raster width would carry the rounding
                // of every width before it, and the end of a full line would leave its box.
                // (A run's ink ends where its measure says, so it never covers the space that
                // starts the next one.)
                Point p = world.apply({x0, top});
                // The picture's left edge, where a glyph reaching left of the pen begins.
                float penX = std::round(p.x) - static_cast<float>(e->originX);
                SDL_FRect dst{penX, std::round(p.y), static_cast<float>(e->w), static_cast<float>(e->h)};
                SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
                drawn = {dst.x + e->ink.x, dst.y + e->ink.y, e->ink.w, e->ink.h};
            } else {
                // Turned text goes through the renderer's own rotation, which filters
                // (the software renderer included), about the run's centre.
                float w = e->w * sx, h = e->h * sy;
                float runLeft = x0 - static_cast<float>(e->originX) * unitsPerPixel;
                Point centre =
                    world.apply({runLeft + e->w * unitsPerPixel / 2, top + e->h * unitsPerPixel / 2});
                SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
                SDL_RenderCopyExF(renderer_, e->texture, nullptr, &dst, angle, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
                drawn = turnedInk(world, runLeft, top, unitsPerPixel, e->ink);
            }
            if (drawnText_ && e->ink.w > 0) drawnText_->push_back({&t, drawn});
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
