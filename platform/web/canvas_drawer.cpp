/*
 * Turns a display tree into canvas calls and repeats only the parts of the picture that changed.
 * Each frame, the tree is walked once to list what is to be drawn, and beside each entry goes a
 * footprint: a hash of its look and the pixels it may touch. Comparing the footprints with those
 * of the previous frame gives the regions to redraw. Each region is then cleared, and the entries
 * that meet it are drawn again in tree order. Entries and footprints share an index, so the two
 * lists must grow together.
 */
#include "platform/web/canvas_drawer.h"

#include <algorithm>
#include <cmath>

#include "platform/drawn.h"
#include "platform/redraw_regions.h"
#include "platform/web/browser.h"

namespace lx::web {
namespace {

// Red goes in the top byte and alpha in the lowest: r 255, g 128, b 0, a 255 gives 0xFF8000FF.
std::uint32_t packed(Colour c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

void setTransform(const Affine& t, float alpha) {
    lx_transform(t.a, t.b, t.c, t.d, t.tx, t.ty, std::clamp(alpha, 0.f, 1.f));
}

// The whole pixels that the local box (x0, y0)-(x1, y1) covers through `world`, widened by
// `margin` pixels (the soft edges), within a canvas of w x h.
PixelRect pixelsOf(const Affine& world, float x0, float y0, float x1, float y1, float margin, int w, int h) {
    float l = 0, t = 0, r = 0, b = 0;
    bool first = true;
    // All four corners are mapped, since under a rotation or a flip any of them can be the
    // outermost.
    for (Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
        Point q = world.apply(corner);
        if (first) {
            l = r = q.x, t = b = q.y;
            first = false;
        }
        l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
    }
    // A box without finite edges counts as the whole canvas; such values could not be converted to
    // int.
    if (!(std::isfinite(l) && std::isfinite(t) && std::isfinite(r) && std::isfinite(b))) return {0, 0, w, h};
    auto clampTo = [](float v, int hi) {
        // Clamping comes before the cast, so a far-off value still fits an int. A box wholly
        // outside collapses: on a canvas 800 wide, edges 850 and 900 both become 800, which leaves
        // width 0.
        return static_cast<int>(std::clamp(v, 0.f, static_cast<float>(hi)));
    };
    // Rounding goes outwards: edges 10.3 and 20.6 with margin 2 give 8 and 23, a width of 15.
    int px0 = clampTo(std::floor(l - margin), w), py0 = clampTo(std::floor(t - margin), h);
    int px1 = clampTo(std::ceil(r + margin), w), py1 = clampTo(std::ceil(b + margin), h);
    return {px0, py0, px1 - px0, py1 - py0};
}

// With the placement in the hash, a node that only moved, turned or faded still counts as changed.
void addPlacement(Hasher& h, const Affine& world, float alpha) {
    for (float v : {world.a, world.b, world.c, world.d, world.tx, world.ty, alpha}) h.add(v);
}

constexpr float softEdge = 2;  // pixels that a shape's or a glyph's smoothed edge may reach

}  // namespace

int CanvasDrawer::draw(const Node& root, const Affine& toPixels, const Node* pressed, int w, int h,
                       const Rect& stage, bool full) {
    full = full || w != w_ || h != h_;
    // Set before collecting, which clips the footprints to this size.
    w_ = w, h_ = h;
    steps_.clear();
    now_.clear();
    collect(root, toPixels, 1, pressed);
    std::vector<PixelRect> regions;
    if (!full) regions = changedRegions(shown_, now_);
    // Must follow the comparison and precede the drawing: from here shown_ describes this frame,
    // and drawSteps looks up its bounds there.
    std::swap(shown_, now_);
    const PixelRect canvas{0, 0, w, h};
    if (full) {
        // As one region the size of the canvas: the canvas smooths the stage's edges the
        // same way whether a frame is drawn in full or in regions.
        lx_region(0, 0, w, h, stage.x, stage.y, stage.w, stage.h);
        drawSteps(nullptr);
        return 1;
    }
    int drawn = 0;
    for (const PixelRect& region : regions) {
        const PixelRect clip = intersect(region, canvas);
        if (clip.empty()) continue;
        lx_region(clip.x, clip.y, clip.w, clip.h, stage.x, stage.y, stage.w, stage.h);
        drawSteps(&clip);
        ++drawn;
    }
    return drawn;
}

void CanvasDrawer::collect(const Node& n, const Affine& parentWorld, float parentAlpha, const Node* pressed) {
    float alpha = drawnAlpha(n, parentAlpha);
    if (alpha <= 0) return;
    Affine world = drawnTransform(n, pressed).then(parentWorld);
    // A transform that flattens the node to a line or a point flattens its descendants too, so the
    // whole branch is skipped.
    if (std::abs(world.a * world.d - world.b * world.c) <= 0) return;

    if (auto* shape = dynamic_cast<const Shape*>(&n)) {
        collectShape(*shape, world, alpha);
    } else if (auto* text = dynamic_cast<const TextField*>(&n)) {
        collectText(*text, world, alpha);
    }
    // Children come after their parent and in order, so later ones are painted over earlier ones.
    for (const auto& child : n.children()) collect(*child, world, alpha, pressed);
}

void CanvasDrawer::collectShape(const Shape& s, const Affine& world, float alpha) {
    if (s.prims().empty()) return;
    Rect b = s.contentBounds();
    // In the shape's own units, so the allowance for a line's thickness scales with the shape.
    float widen = 0;
    for (const auto& p : s.prims())
        if (p.kind == Shape::Kind::Polyline) widen = std::max(widen, p.thickness);
    PixelRect bounds =
        pixelsOf(world, b.x - widen, b.y - widen, b.x + b.w + widen, b.y + b.h + widen, softEdge, w_, h_);
    if (bounds.empty()) return;
    Hasher h;
    // Shapes start their hash with 0 and text fields with 1, to keep the two kinds apart.
    h.add(0);
    addPrims(h, s.prims());
    addPlacement(h, world, alpha);
    steps_.push_back({&s, false, world, alpha});
    now_.push_back({h.value(), bounds});
}

void CanvasDrawer::collectText(const TextField& t, const Affine& world, float alpha) {
    const auto& lines = t.lines();
    // The root of the determinant is the average scale: size 20 at scale 0.04 is 0.8 pixels high,
    // too small to draw. drawText makes the same test.
    if (lines.empty() || t.size * std::sqrt(std::abs(world.a * world.d - world.b * world.c)) < 1) return;
    // The lines' boxes, widened by half the text's size for the ink that the font draws
    // past them (accents, descenders, a slanted stroke).
    Rect b = t.contentBounds();
    float x0 = b.x, y0 = b.y, x1 = b.x + b.w, y1 = b.y + b.h;
    Hasher h;
    h.add(1);
    h.add(t.font);
    h.add(t.size);
    addPlacement(h, world, alpha);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float left = t.lineX(i), top = t.lineY(i);
        // Ink can start left of the pen: a line at 100 with inkLeft -3 extends the box to 97.
        x0 = std::min(x0, left + std::min(0.f, line.inkLeft));
        x1 = std::max(x1, left + std::max(line.width, line.inkRight));
        y0 = std::min(y0, top);
        y1 = std::max(y1, top + t.lineHeight());
        h.add(left);
        h.add(top);
        for (std::size_t s = 0; s < line.spans.size(); ++s) {
            const TextSpan& span = line.spans[s];
            // The length goes in before the characters, so that the hash also depends on where one
            // span ends and the next begins.
            h.add(span.text.size());
            for (char c : span.text) h.add(c);
            h.add(span.colour);
            h.add(s < line.spanX.size() ? line.spanX[s] : 0.f);
        }
    }
    float slack = t.size / 2;
    PixelRect bounds = pixelsOf(world, x0 - slack, y0 - slack, x1 + slack, y1 + slack, softEdge, w_, h_);
    if (bounds.empty()) return;
    steps_.push_back({&t, true, world, alpha});
    now_.push_back({h.value(), bounds});
}

void CanvasDrawer::drawSteps(const PixelRect* clip) {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        // An unchanged step is drawn again too if it meets the region, because the region was
        // cleared. It is drawn whole, and lx_region keeps it within the clip.
        if (clip && !overlaps(shown_[i].bounds, *clip)) continue;
        const Step& s = steps_[i];
        if (s.text)
            drawText(static_cast<const TextField&>(*s.node), s.world, s.alpha);
        else
            drawShape(static_cast<const Shape&>(*s.node), s.world, s.alpha);
    }
}

void CanvasDrawer::drawShape(const Shape& s, const Affine& world, float alpha) {
    if (s.prims().empty()) return;
    setTransform(world, alpha);
    for (const Shape::Prim& p : s.prims()) {
        // A gradient is skipped only when both its colours are fully transparent; other kinds
        // depend on the first alone.
        if (p.colour.a == 0 && (p.kind != Shape::Kind::GradientRect || p.colour2.a == 0)) continue;
        points_.clear();
        for (const Point& q : p.points) {
            // Points are flattened to x, y pairs: (1, 2) and (3, 4) become 1, 2, 3, 4, while the
            // count passed on is of points, here 2.
            points_.push_back(q.x);
            points_.push_back(q.y);
        }
        int kind = static_cast<int>(p.kind);
        if ((p.kind == Shape::Kind::Polygon || p.kind == Shape::Kind::Polyline) && p.points.size() < 2)
            continue;
        if (p.kind != Shape::Kind::Polygon && p.kind != Shape::Kind::Polyline && p.points.size() < 2)
            continue;
        lx_prim(kind, points_.data(), static_cast<int>(p.points.size()), packed(p.colour), packed(p.colour2),
                p.radius, p.thickness);
    }
}

void CanvasDrawer::drawText(const TextField& t, const Affine& world, float alpha) {
    const auto& lines = t.lines();
    if (lines.empty() || t.size * std::sqrt(std::abs(world.a * world.d - world.b * world.c)) < 1) return;
    setTransform(world, alpha);
    float ascent = metrics_.ascent(t.font, t.size);
    bool black = t.font == Font::Black;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        float left = t.lineX(i);
        // The canvas places text by its baseline, the layout by the line's top: a top of 10 and an
        // ascent of 18.6 give 28.6.
        float baseline = t.lineY(i) + ascent;
        for (std::size_t s = 0; s < line.spans.size(); ++s) {
            const TextSpan& span = line.spans[s];
            if (span.text.empty() || span.colour.a == 0) continue;
            // A span without a stored offset starts at the line's left edge, the same fallback
            // that collectText hashes.
            float x0 = left + (s < line.spanX.size() ? line.spanX[s] : 0);
            lx_text(span.text.data(), static_cast<int>(span.text.size()), black, t.size, x0, baseline,
                    packed(span.colour));
        }
    }
}

}  // namespace lx::web
