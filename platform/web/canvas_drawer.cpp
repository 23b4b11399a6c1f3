#include "platform/web/canvas_drawer.h"

#include <algorithm>
#include <cmath>

#include "platform/drawn.h"
#include "platform/web/browser.h"

namespace lx::web {
namespace {

std::uint32_t packed(Colour c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

void setTransform(const Affine& t, float alpha) {
    lx_transform(t.a, t.b, t.c, t.d, t.tx, t.ty, std::clamp(alpha, 0.f, 1.f));
}

}  // namespace

void CanvasDrawer::draw(const Node& root, const Affine& toPixels, const Node* pressed) {
    drawNode(root, toPixels, 1, pressed);
}

void CanvasDrawer::drawNode(const Node& n, const Affine& parentWorld, float parentAlpha,
                            const Node* pressed) {
    float alpha = drawnAlpha(n, parentAlpha);
    if (alpha <= 0) return;
    Affine world = drawnTransform(n, pressed).then(parentWorld);
    if (std::abs(world.a * world.d - world.b * world.c) <= 0) return;

    if (auto* shape = dynamic_cast<const Shape*>(&n)) {
        drawShape(*shape, world, alpha);
    } else if (auto* text = dynamic_cast<const TextField*>(&n)) {
        drawText(*text, world, alpha);
    }
    for (const auto& child : n.children()) drawNode(*child, world, alpha, pressed);
}

void CanvasDrawer::drawShape(const Shape& s, const Affine& world, float alpha) {
    if (s.prims().empty()) return;
    setTransform(world, alpha);
    for (const Shape::Prim& p : s.prims()) {
        if (p.colour.a == 0 && (p.kind != Shape::Kind::GradientRect || p.colour2.a == 0)) continue;
        points_.clear();
        for (const Point& q : p.points) {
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
        float baseline = t.lineY(i) + ascent;
        for (std::size_t s = 0; s < line.spans.size(); ++s) {
            const TextSpan& span = line.spans[s];
            if (span.text.empty() || span.colour.a == 0) continue;
            float x0 = left + (s < line.spanX.size() ? line.spanX[s] : 0);
            lx_text(span.text.data(), static_cast<int>(span.text.size()), black, t.size, x0, baseline,
                    packed(span.colour));
        }
    }
}

}  // namespace lx::web
