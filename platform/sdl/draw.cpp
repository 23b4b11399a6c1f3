#include "platform/sdl/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/drawn.h"
#include "platform/redraw_regions.h"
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

// The rasteriser's blending rounds a fully covered pixel's coverage down by two steps for
// each faint layer drawn over it (the soft circles on a background), so that whatever lay
// beneath a picture would show through it: a pixel once fully covered stays so. `covered`
// marks them as the primitives are drawn, one after another.
void keepCovered(SDL_Surface* s, std::vector<bool>& covered) {
    covered.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h), false);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) + static_cast<std::size_t>(x);
            if (covered[i])
                row[x] |= 0xFF000000u;
            else if ((row[x] >> 24) == 255)
                covered[i] = true;
        }
    }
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

namespace {

void drawBatch(SDL_Renderer* r, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    if (!indices.empty())
        SDL_RenderGeometry(r, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    vertices.clear();
    indices.clear();
}

// A shading rectangle that stays upright, filled by runs of rows of one colour: the
// software renderer works out every pixel of a shaded triangle afresh, ten times slower
// than it fills. The same pixels as its triangles would cover (those whose centres lie
// inside), in the colour of each row's centre. False when it is not upright.
bool fillShadingRows(SDL_Renderer* r, const Shape::Prim& prim, const Affine& toPixels, Point shift,
                     float alpha, int w, int h) {
    if (!(toPixels.b == 0 && toPixels.c == 0 && toPixels.a > 0 && toPixels.d > 0) || prim.points.size() < 2)
        return false;
    const Point& at = prim.points[0];
    const Point& size = prim.points[1];
    if (size.x <= 0 || size.y <= 0) return true;
    Point p0 = toPixels.apply(at), p1 = toPixels.apply({at.x + size.x, at.y + size.y});
    float top = p0.y - shift.y, bottom = p1.y - shift.y;
    auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    int x0 = std::max(0, first(p0.x - shift.x)), x1 = std::min(w, first(p1.x - shift.x));
    int y0 = std::max(0, first(top)), y1 = std::min(h, first(bottom));
    if (x0 >= x1 || y0 >= y1) return true;
    auto colourAt = [&](int y) {
        float t = std::clamp((static_cast<float>(y) + 0.5f - top) / (bottom - top), 0.f, 1.f);
        auto mix = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(
                std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
        };
        const Colour &c0 = prim.colour, &c1 = prim.colour2;
        return toSdl(Colour{mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b), mix(c0.a, c1.a)}, alpha);
    };
    for (int y = y0; y < y1;) {
        SDL_Color c = colourAt(y);
        int end = y + 1;
        for (SDL_Color n;
             end < y1 && (n = colourAt(end), n.r == c.r && n.g == c.g && n.b == c.b && n.a == c.a);)
            ++end;
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_Rect rows{x0, y, x1 - x0, end - y};
        SDL_RenderFillRect(r, &rows);
        y = end;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return true;
}

}  // namespace

void drawPrims(SDL_Renderer* r, bool software, const std::vector<Shape::Prim>& prims, const Affine& toPixels,
               Point shift, float alpha, int w, int h, Mesh& mesh, std::vector<SDL_Vertex>& vertices,
               std::vector<int>& indices) {
    TessellateOptions options{unitScale(toPixels), true};
    for (const Shape::Prim& prim : prims) {
        if (software && prim.kind == Shape::Kind::GradientRect) {
            drawBatch(r, vertices, indices);  // what is batched lies beneath
            if (fillShadingRows(r, prim, toPixels, shift, alpha, w, h)) continue;
        }
        mesh.clear();
        tessellate(mesh, prim, options);
        std::size_t first = vertices.size();
        appendMesh(vertices, indices, mesh, toPixels, alpha);
        if (shift.x != 0 || shift.y != 0)
            for (std::size_t i = first; i < vertices.size(); ++i) {
                vertices[i].position.x -= shift.x;
                vertices[i].position.y -= shift.y;
            }
    }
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
    evictBeyond(0, 0, true);
}

void TextCache::evictBeyond(std::size_t entries, std::size_t pixels, bool all) {
    while (!items_.empty() && (items_.size() > entries || pixels_ > pixels)) {
        Item& last = items_.back();
        // From the least recently used on: once it is of this frame, so is every other.
        // (Before the first frame is marked, nothing is spared.)
        if (!all && frame_ != 0 && last.lastFrame == frame_) break;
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
        it->second->lastFrame = frame_;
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
    items_.push_front({std::move(key), entry, frame_});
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

void ShapePictures::setMaxPixels(std::size_t pixels) {
    maxPixels_ = pixels;
    while (pixels_ > maxPixels_ && !items_.empty()) erase(std::prev(items_.end()));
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
    addPrims(h, prims);
    const Placement& l = placement;
    for (float v : {l.a, l.b, l.c, l.d, l.fx, l.fy, l.alpha}) h.add(v);
    for (int v : {l.x, l.y, l.w, l.h}) h.add(v);
    return h.value();
}

const ShapePictures::Picture* ShapePictures::get(const std::vector<Shape::Prim>& prims,
                                                 const Placement& placement, Point origin, std::uint64_t hash,
                                                 bool make) {
    if (auto it = index_.find(hash); it != index_.end()) {
        auto item = it->second;
        if (samePlacement(item->placement, placement) && samePrims(item->prims, prims)) {
            items_.splice(items_.begin(), items_, item);
            item->lastFrame = frame_;
            return &item->picture;
        }
        erase(item);  // another picture with the same hash
    }
    if (!make || placement.w <= 0 || placement.h <= 0) return nullptr;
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
    vertices_.clear();
    indices_.clear();
    std::vector<bool> covered;
    for (std::size_t i = 0; i < prims.size(); ++i) {
        drawPrims(r, true, {prims[i]}, toTarget, {shiftX, shiftY}, l.alpha, l.w, l.h, mesh_, vertices_,
                  indices_);
        drawBatch(r, vertices_, indices_);
        SDL_RenderFlush(r);
        if (prims.size() > 1) keepCovered(surface, covered);
    }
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

// Whether the step copies opaque pixels, as they are, over every pixel of `area`.
bool coversOpaquely(const DrawOp& op, const PixelRect& area) {
    if (op.kind != DrawOp::Kind::Picture || op.blend) return false;
    const PixelRect& b = op.print.bounds;
    return b.x <= area.x && b.y <= area.y && b.x + b.w >= area.x + area.w && b.y + b.h >= area.y + area.h;
}

std::size_t shapePixelsFor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return 0;
    return (info.flags & SDL_RENDERER_SOFTWARE) ? TreeDrawer::defaultShapePixels : 0;
}

// Whole pixels from x0, y0 up to x1, y1 (widened by `margin`), within a target of w x h.
PixelRect pixelsAround(float x0, float y0, float x1, float y1, int margin, int w, int h) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
        return {0, 0, w, h};
    auto clampTo = [](float v, int hi) {
        return static_cast<int>(std::clamp(v, 0.f, static_cast<float>(hi)));
    };
    int l = clampTo(std::floor(x0) - static_cast<float>(margin), w);
    int t = clampTo(std::floor(y0) - static_cast<float>(margin), h);
    int r = clampTo(std::ceil(x1) + static_cast<float>(margin), w);
    int b = clampTo(std::ceil(y1) + static_cast<float>(margin), h);
    return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

// The pixels a shape can touch, from the pixel (ox, oy) that its origin falls in, its
// transform to pixels being `toPicture` from there: its bounds, widened by the longest
// mitre of its lines and the soft edge, within a target of w x h. Empty: none of it shows.
// The soft edge is a pixel wide at the transform's mean scale: where the shape is squeezed
// along one axis (a bar growing from nothing), it reaches several pixels along the other.
PixelRect shapeArea(const Shape& s, const Affine& toPicture, float ox, float oy, int w, int h) {
    Rect b = s.contentBounds();
    float widen = 0;
    for (const auto& p : s.prims())
        if (p.kind == Shape::Kind::Polyline) widen = std::max(widen, p.thickness);
    if (float unit = unitScale(toPicture); unit > 0) widen += 2 / unit;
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
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
        return {static_cast<int>(-ox), static_cast<int>(-oy), w, h};
    constexpr float edge = 3;  // pixels: the soft edge and its mitres
    x0 = std::max(std::floor(x0 - edge), -ox);
    y0 = std::max(std::floor(y0 - edge), -oy);
    x1 = std::min(std::ceil(x1 + edge), static_cast<float>(w) - ox);
    y1 = std::min(std::ceil(y1 + edge), static_cast<float>(h) - oy);
    if (!(x1 > x0 && y1 > y0)) return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

void addBytes(Hasher& h, const std::string& text) {
    h.add(text.size());
    for (char c : text) h.add(c);
}

}  // namespace

TreeDrawer::TreeDrawer(SDL_Renderer* renderer, FontSet& fonts)
    : TreeDrawer(renderer, fonts, shapePixelsFor(renderer)) {
    fitBudget_ = pictures_.maxPixels() > 0;
}

TreeDrawer::TreeDrawer(SDL_Renderer* renderer, FontSet& fonts, std::size_t shapePixels)
    : renderer_(renderer), text_(renderer, fonts), pictures_(renderer, shapePixels) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void TreeDrawer::draw(const Node& root, const Affine& toPixels, const Node* pressed) {
    collect(root, toPixels, pressed);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawOps(nullptr);
}

Redrawn TreeDrawer::redraw(const Node& root, const Affine& toPixels, const Node* pressed,
                           const SDL_Rect& area, bool full) {
    collect(root, toPixels, pressed);
    now_.clear();
    for (const DrawOp& op : ops_) now_.push_back(op.print);
    const PixelRect target{area.x, area.y, area.w, area.h};
    std::vector<PixelRect> regions = full ? std::vector<PixelRect>{target} : changedRegions(shown_, now_);
    std::swap(shown_, now_);

    Redrawn done;
    for (const PixelRect& region : regions) {
        const PixelRect clip = intersect(region, target);
        if (clip.empty()) continue;
        const SDL_Rect sdlClip{clip.x, clip.y, clip.w, clip.h};
        SDL_RenderSetClipRect(renderer_, &sdlClip);
        // The last step that copies opaque pixels over the whole region (a screen's
        // background) hides whatever lies beneath it, the black a full frame starts from
        // included: the region is drawn from it on.
        std::size_t from = ops_.size();
        while (from > 0 && !coversOpaquely(ops_[from - 1], clip)) --from;
        if (from > 0) {
            --from;
        } else {
            // What a full frame starts from.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &sdlClip);
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        drawOps(&clip, from);
        if (done.regions == 0)
            done.bounds = sdlClip;
        else
            SDL_UnionRect(&done.bounds, &sdlClip, &done.bounds);
        ++done.regions;
        done.pixels += areaOf(clip);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    return done;
}

void TreeDrawer::collect(const Node& root, const Affine& toPixels, const Node* pressed) {
    pictures_.newFrame();
    text_.newFrame();
    std::swap(lastKeys_, keys_);
    keys_.clear();
    ops_.clear();
    toCut_ = 0;
    if (SDL_GetRendererOutputSize(renderer_, &targetW_, &targetH_) != 0) targetW_ = targetH_ = 0;
    if (fitBudget_)
        pictures_.setMaxPixels(
            std::clamp(3 * static_cast<std::size_t>(targetW_) * static_cast<std::size_t>(targetH_),
                       defaultShapePixels, mostShapePixels));
    collectNode(root, toPixels, 1, pressed, false);
    lastPressed_ = pressed;
}

void TreeDrawer::collectNode(const Node& n, const Affine& parentWorld, float parentAlpha, const Node* pressed,
                             bool underPress) {
    float alpha = drawnAlpha(n, parentAlpha);
    if (alpha <= 0) return;
    Affine world = drawnTransform(n, pressed).then(parentWorld);
    float scale = unitScale(world);
    if (scale <= 0) return;
    // Only on the frame the press begins or ends: a pressed control that also moves is
    // drawn as any moving shape is.
    underPress = underPress || (pressed != lastPressed_ && (&n == pressed || &n == lastPressed_));

    if (auto* shape = dynamic_cast<const Shape*>(&n)) {
        collectShape(*shape, world, alpha, underPress);
    } else if (auto* text = dynamic_cast<const TextField*>(&n)) {
        collectText(*text, world, alpha);
    }
    for (const auto& child : n.children()) collectNode(*child, world, alpha, pressed, underPress);
}

void TreeDrawer::collectShape(const Shape& s, const Affine& world, float alpha, bool pressedLook) {
    if (s.prims().empty()) return;
    PixelRect bounds = shapeArea(s, world, 0, 0, targetW_, targetH_);
    if (bounds.w <= 0 || bounds.h <= 0) return;  // nothing of it on the target
    if (pictures_.maxPixels() > 0 && collectPicture(s, world, alpha, pressedLook)) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Triangles;
    op.shape = &s;
    op.world = world;
    op.alpha = alpha;
    Hasher h;
    h.add(op.kind);
    addPrims(h, s.prims());
    for (float v : {world.a, world.b, world.c, world.d, world.tx, world.ty, alpha}) h.add(v);
    op.print = {h.value(), bounds};
    ops_.push_back(op);
}

// False when the shape is to be drawn directly.
bool TreeDrawer::collectPicture(const Shape& s, const Affine& world, float alpha, bool pressedLook) {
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
    PixelRect cut = shapeArea(s, Affine{l.a, l.b, l.c, l.d, l.fx, l.fy}, ox, oy, targetW_, targetH_);
    if (cut.w <= 0 || cut.h <= 0) return false;
    if (static_cast<float>(areaOf(cut)) > static_cast<float>(pictures_.maxPixels())) return false;
    l.x = cut.x, l.y = cut.y, l.w = cut.w, l.h = cut.h;

    std::uint64_t hash = ShapePictures::hashOf(prims, l);
    auto last = lastKeys_.find(&s);
    // A picture made for a shape new or changed since the last frame might serve for this
    // frame only (the first frame of a screen, a moving shape): it is made once the shape
    // shows again unchanged. One kept already serves at once (a press let go). A control
    // goes back and forth between two looks, and a press shows the pressed one for a
    // single frame however long it is held: each is made on the frame it comes back (the
    // press, the letting go), so that the next press of the same control only copies
    // them, even when the screen's first frame was pressed at once.
    bool steady = pressedLook || (last != lastKeys_.end() && last->second == hash);
    keys_[&s] = hash;
    const ShapePictures::Picture* picture = pictures_.get(prims, l, {ox, oy}, hash, steady);
    if (!picture) {
        if (!steady && last == lastKeys_.end()) ++toCut_;
        return false;
    }

    DrawOp op;
    op.kind = DrawOp::Kind::Picture;
    op.texture = picture->texture;
    op.alphaMod = static_cast<Uint8>(std::lround(std::clamp(fade, 0.f, 1.f) * 255));
    op.blend = !(picture->opaque && op.alphaMod == 255);
    SDL_Rect dst{static_cast<int>(ox) + picture->x, static_cast<int>(oy) + picture->y, picture->w,
                 picture->h};
    op.dst = {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
              static_cast<float>(dst.h)};
    Hasher h;
    h.add(op.kind);
    h.add(hash);
    h.add(dst);
    h.add(op.alphaMod);
    h.add(op.blend);
    op.print = {h.value(), PixelRect{dst.x, dst.y, dst.w, dst.h}};
    ops_.push_back(op);
    return true;
}

void TreeDrawer::collectText(const TextField& t, const Affine& world, float alpha) {
    const auto& lines = t.lines();
    if (lines.empty()) return;
    float scale = unitScale(world);
    // Rasterised at the real pixel size, fractions of a pixel included, so it is sharp and
    // as wide as the layout measured it.
    float pixelSize = std::min(t.size * scale, static_cast<float>(maxTextPixelSize));
    if (pixelSize < 1) return;
    float unitsPerPixel = t.size / pixelSize;
    bool upright = world.b == 0 && world.c == 0 && world.a > 0 && world.d > 0;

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
            DrawOp op;
            op.kind = DrawOp::Kind::Text;
            op.texture = e->texture;
            op.alphaMod = a;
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
                op.dst = {penX, std::round(p.y), static_cast<float>(e->w), static_cast<float>(e->h)};
                op.print.bounds = pixelsAround(op.dst.x, op.dst.y, op.dst.x + op.dst.w, op.dst.y + op.dst.h,
                                               1, targetW_, targetH_);
                drawn = {op.dst.x + e->ink.x, op.dst.y + e->ink.y, e->ink.w, e->ink.h};
            } else {
                // Turned text goes through the renderer's own rotation, which filters
                // (the software renderer included), about the run's centre.
                float w = e->w * sx, h = e->h * sy;
                float runLeft = x0 - static_cast<float>(e->originX) * unitsPerPixel;
                Point centre =
                    world.apply({runLeft + e->w * unitsPerPixel / 2, top + e->h * unitsPerPixel / 2});
                op.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
                op.angle = angle;
                op.flip = static_cast<SDL_RendererFlip>(flip);
                op.turned = true;
                // The turned box, and a pixel of filtering around it.
                float rad = angle * std::numbers::pi_v<float> / 180;
                float hx = std::abs(w / 2 * std::cos(rad)) + std::abs(h / 2 * std::sin(rad));
                float hy = std::abs(w / 2 * std::sin(rad)) + std::abs(h / 2 * std::cos(rad));
                op.print.bounds = pixelsAround(centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy, 2,
                                               targetW_, targetH_);
                drawn = turnedInk(world, runLeft, top, unitsPerPixel, e->ink);
            }
            if (drawnText_ && e->ink.w > 0) drawnText_->push_back({&t, drawn});
            if (op.print.bounds.w <= 0 || op.print.bounds.h <= 0) continue;
            Hasher h;
            h.add(op.kind);
            addBytes(h, span.text);
            h.add(t.font);
            h.add(pixelSize);
            h.add(span.colour);
            h.add(op.dst);
            h.add(op.alphaMod);
            h.add(op.angle);
            h.add(op.flip);
            op.print.key = h.value();
            ops_.push_back(op);
        }
    }
}

void TreeDrawer::drawOps(const PixelRect* clip, std::size_t from) {
    for (std::size_t i = from; i < ops_.size(); ++i) {
        const DrawOp& op = ops_[i];
        if (clip && !overlaps(op.print.bounds, *clip)) continue;
        switch (op.kind) {
            case DrawOp::Kind::Triangles:
                drawTriangles(op);
                break;
            case DrawOp::Kind::Picture: {
                flush();  // what was drawn so far lies beneath
                SDL_SetTextureAlphaMod(op.texture, op.alphaMod);
                SDL_SetTextureBlendMode(op.texture, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_Rect dst{static_cast<int>(op.dst.x), static_cast<int>(op.dst.y),
                             static_cast<int>(op.dst.w), static_cast<int>(op.dst.h)};
                SDL_RenderCopy(renderer_, op.texture, nullptr, &dst);
                break;
            }
            case DrawOp::Kind::Text:
                flush();  // shapes drawn so far lie beneath this text
                SDL_SetTextureAlphaMod(op.texture, op.alphaMod);
                if (op.turned)
                    SDL_RenderCopyExF(renderer_, op.texture, nullptr, &op.dst, op.angle, nullptr, op.flip);
                else
                    SDL_RenderCopyF(renderer_, op.texture, nullptr, &op.dst);
                break;
        }
    }
    flush();
}

void TreeDrawer::drawTriangles(const DrawOp& op) {
    drawPrims(renderer_, software_, op.shape->prims(), op.world, {0, 0}, op.alpha, targetW_, targetH_, mesh_,
              vertices_, indices_);
}

void TreeDrawer::flush() {
    drawBatch(renderer_, vertices_, indices_);
}

}  // namespace lx::sdl
