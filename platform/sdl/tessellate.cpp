#include "platform/sdl/tessellate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx::sdl {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float pixelsPerCurveStep = 3;

float cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float signedArea(const std::vector<Point>& pts) {
    float a = 0;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const Point& p = pts[i];
        const Point& q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Drops repeated points (and a last point equal to the first), which would give edges
// without a direction.
std::vector<Point> withoutRepeats(const std::vector<Point>& pts, bool closed) {
    std::vector<Point> out;
    out.reserve(pts.size());
    for (const Point& p : pts) {
        if (out.empty() || std::abs(p.x - out.back().x) > 1e-6f || std::abs(p.y - out.back().y) > 1e-6f)
            out.push_back(p);
    }
    if (closed && out.size() > 1 && std::abs(out.front().x - out.back().x) <= 1e-6f &&
        std::abs(out.front().y - out.back().y) <= 1e-6f)
        out.pop_back();
    return out;
}

Point unitNormal(Point a, Point b, float sign) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return {0, 0};
    return {sign * dy / len, -sign * dx / len};
}

// The offset direction at a corner between two edges with unit normals n0 and n1, long
// enough that both offset edges stay parallel to the originals (a mitre), capped so a
// sharp corner does not throw out a spike. The cap shortens the mitre along its own
// direction; it never shrinks it towards the corner.
Point mitre(Point n0, Point n1, float maxLength) {
    Point dm{(n0.x + n1.x) / 2, (n0.y + n1.y) / 2};
    float len2 = dm.x * dm.x + dm.y * dm.y;
    if (len2 < 1e-6f) return n0;
    float len = std::sqrt(len2);
    float scale = std::min(1 / len, maxLength) / len;
    return {dm.x * scale, dm.y * scale};
}

// Whether the mitre between edges with unit normals n0 and n1 is at most `maxLength` long.
bool mitreWithin(Point n0, Point n1, float maxLength) {
    float halfCos2 = (1 + n0.x * n1.x + n0.y * n1.y) / 2;  // cos^2 of half the turn
    return halfCos2 * maxLength * maxLength >= 1;
}

// Appends a triangle wound clockwise on screen, as every other triangle of a stroke is:
// the software renderer leaves pixels out along an edge shared by opposite windings.
void addClockwise(std::vector<int>& out, const std::vector<MeshVertex>& v, int a, int b, int c) {
    if (cross(v[a].p, v[b].p, v[c].p) < 0) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
}

Colour withAlpha(Colour c, float factor) {
    c.a = static_cast<std::uint8_t>(std::lround(std::clamp(c.a * factor, 0.f, 255.f)));
    return c;
}

bool isConvex(const std::vector<Point>& pts, float orientation) {
    for (std::size_t i = 0, n = pts.size(); i < n; ++i)
        if (cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]) * orientation < 0) return false;
    return true;
}

bool insideTriangle(Point p, Point a, Point b, Point c, float orientation) {
    return cross(a, b, p) * orientation >= 0 && cross(b, c, p) * orientation >= 0 &&
           cross(c, a, p) * orientation >= 0;
}

// Ear clipping: O(n^2), plenty for the small outlines of icons and hearts.
void earClip(const std::vector<Point>& pts, float orientation, int base, std::vector<int>& out) {
    std::vector<int> idx(pts.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    std::size_t guard = 0;
    std::size_t i = 0;
    while (idx.size() > 3) {
        std::size_t n = idx.size();
        int a = idx[(i + n - 1) % n], b = idx[i % n], c = idx[(i + 1) % n];
        bool ear = cross(pts[a], pts[b], pts[c]) * orientation > 0;
        for (std::size_t k = 0; ear && k < n; ++k) {
            int q = idx[k];
            if (q == a || q == b || q == c) continue;
            if (insideTriangle(pts[q], pts[a], pts[b], pts[c], orientation)) ear = false;
        }
        // A polygon that touches itself may have no proper ear left: clip anyway rather
        // than loop forever.
        if (ear || guard > n) {
            out.insert(out.end(), {base + a, base + b, base + c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i % n));
            guard = 0;
            if (i >= idx.size()) i = 0;
        } else {
            ++guard;
            i = (i + 1) % n;
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {base + idx[0], base + idx[1], base + idx[2]});
}

// A convex outline as a zig-zag strip swept along its longer side: from the outline's
// first point along that axis, each triangle takes the next point of whichever of the two
// chains (clockwise and anticlockwise) lags behind. The triangles are short and wide,
// where a fan from one point gives long thin ones whose bounding boxes each cover most of
// the shape (what a rasteriser that scans each triangle's box pays for).
//
// Two habits of SDL's software renderer shape the output: it leaves pixels out along an
// edge shared by triangles of opposite windings, so every triangle keeps the outline's
// winding; and it takes two triangles in a row that share a diagonal of an upright
// rectangle as one filled rectangle, rounded differently from its triangles (a missing
// row of pixels inside a shape), so the strip's triangles are handed out every other one
// first and then the rest: neighbours in the list then share one point at most.
void stripConvex(const std::vector<Point>& pts, int base, std::vector<int>& out) {
    int n = static_cast<int>(pts.size());
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    bool alongX = x1 - x0 >= y1 - y0;
    auto along = [&](int i) { return alongX ? pts[i].x : pts[i].y; };
    int first = 0;
    for (int i = 1; i < n; ++i)
        if (along(i) < along(first)) first = i;
    auto next = [n](int i) { return (i + 1) % n; };
    auto prev = [n](int i) { return (i + n - 1) % n; };

    std::vector<int> strip;
    strip.reserve(3 * static_cast<std::size_t>(n - 2));
    int front = next(first), back = prev(first);
    strip.insert(strip.end(), {first, front, back});
    for (int t = 1; t < n - 2; ++t) {
        int nf = next(front), nb = prev(back);
        if (along(nf) <= along(nb)) {
            strip.insert(strip.end(), {front, nf, back});
            front = nf;
        } else {
            strip.insert(strip.end(), {nb, back, front});
            back = nb;
        }
    }
    for (std::size_t parity : {0u, 1u})
        for (std::size_t t = parity; 3 * t < strip.size(); t += 2)
            for (std::size_t k = 0; k < 3; ++k) out.push_back(base + strip[3 * t + k]);
}

}  // namespace

std::vector<Point> roundRectOutline(float x, float y, float w, float h, float radius, float unitPixels) {
    float r = std::clamp(radius, 0.f, std::min(w, h) / 2);
    if (r <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    int steps = std::clamp(static_cast<int>(std::ceil(r * unitPixels * pi / 2 / pixelsPerCurveStep)), 2, 64);
    const Point centres[4] = {{x + r, y + r}, {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}};
    std::vector<Point> out;
    out.reserve(4 * (steps + 1));
    for (int corner = 0; corner < 4; ++corner) {
        float start = pi + corner * pi / 2;  // top-left corner first, then clockwise on screen
        for (int s = 0; s <= steps; ++s) {
            float t = start + (pi / 2) * static_cast<float>(s) / static_cast<float>(steps);
            out.push_back({centres[corner].x + r * std::cos(t), centres[corner].y + r * std::sin(t)});
        }
    }
    return out;
}

std::vector<Point> circleOutline(Point centre, float r, float unitPixels) {
    int steps =
        std::clamp(static_cast<int>(std::ceil(2 * pi * r * unitPixels / pixelsPerCurveStep)), 12, 512);
    std::vector<Point> out;
    out.reserve(steps);
    for (int s = 0; s < steps; ++s) {
        float t = 2 * pi * static_cast<float>(s) / static_cast<float>(steps);
        out.push_back({centre.x + r * std::cos(t), centre.y + r * std::sin(t)});
    }
    return out;
}

void fillPolygon(Mesh& mesh, const std::vector<Point>& outline, Colour c, const TessellateOptions& o) {
    std::vector<Point> pts = withoutRepeats(outline, true);
    if (pts.size() < 3 || c.a == 0) return;
    float area = signedArea(pts);
    if (std::abs(area) < 1e-9f) return;
    float orientation = area > 0 ? 1.f : -1.f;
    int base = static_cast<int>(mesh.vertices.size());
    std::size_t n = pts.size();

    // Triangles over the outline's own points, so the cut is decided on the true shape.
    if (isConvex(pts, orientation)) {
        stripConvex(pts, base, mesh.indices);
    } else {
        earClip(pts, orientation, base, mesh.indices);
    }

    if (!o.fringe || o.unitPixels <= 0) {
        for (const Point& p : pts) mesh.vertices.push_back({p, c});
        return;
    }
    // The solid part shrinks by half a pixel and a ring fades out half a pixel beyond the
    // outline: the edge's weight stays where the outline is.
    float fw = 1 / o.unitPixels;
    std::vector<Point> normals(n);
    for (std::size_t i = 0; i < n; ++i) normals[i] = unitNormal(pts[i], pts[(i + 1) % n], orientation);
    std::vector<Point> offsets(n);
    for (std::size_t i = 0; i < n; ++i) offsets[i] = mitre(normals[(i + n - 1) % n], normals[i], 4);
    for (std::size_t i = 0; i < n; ++i)
        mesh.vertices.push_back({{pts[i].x - offsets[i].x * fw / 2, pts[i].y - offsets[i].y * fw / 2}, c});
    int outer = static_cast<int>(mesh.vertices.size());
    Colour clear = withAlpha(c, 0);
    for (std::size_t i = 0; i < n; ++i)
        mesh.vertices.push_back(
            {{pts[i].x + offsets[i].x * fw / 2, pts[i].y + offsets[i].y * fw / 2}, clear});
    for (std::size_t i = 0; i < n; ++i) {
        int i0 = static_cast<int>(i), i1 = static_cast<int>((i + 1) % n);
        mesh.indices.insert(mesh.indices.end(),
                            {base + i0, base + i1, outer + i1, base + i0, outer + i1, outer + i0});
    }
}

void strokePolyline(Mesh& mesh, const std::vector<Point>& points, float thickness, Colour c,
                    const TessellateOptions& o) {
    std::vector<Point> pts = withoutRepeats(points, false);
    if (pts.size() < 2 || thickness <= 0 || c.a == 0) return;
    std::size_t n = pts.size();

    // A join is a mitre while the mitre is at most twice the half thickness; a sharper
    // turn ends both segments square at the point and rounds the outer side between them,
    // so the line keeps its full width however steeply it turns.
    constexpr float mitreLimit = 2;
    std::vector<Point> segNormals(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) segNormals[i] = unitNormal(pts[i], pts[i + 1], 1);
    std::vector<bool> mitred(n, false);
    for (std::size_t i = 1; i + 1 < n; ++i)
        mitred[i] = mitreWithin(segNormals[i - 1], segNormals[i], mitreLimit);

    // Rails across the line, as (distance from the centre line, opacity factor).
    struct Rail {
        float d, alpha;
    };
    std::vector<Rail> rails;
    float half = thickness / 2;
    if (o.fringe && o.unitPixels > 0) {
        float fw = 1 / o.unitPixels;
        float core = half - fw / 2;
        float fade = 1;
        if (core < 0) {  // thinner than a pixel: fainter rather than thinner
            fade = thickness / fw;
            core = 0;
        }
        rails = {{-(core + fw), 0}, {-core, fade}, {core, fade}, {core + fw, 0}};
    } else {
        rails = {{-half, 1}, {half, 1}};
    }
    int perPoint = static_cast<int>(rails.size());

    // One cross-section of rails at a point, offset along `dir`; returns its first vertex.
    auto section = [&](Point p, Point dir) {
        int first = static_cast<int>(mesh.vertices.size());
        for (const Rail& r : rails)
            mesh.vertices.push_back({{p.x + dir.x * r.d, p.y + dir.y * r.d}, withAlpha(c, r.alpha)});
        return first;
    };
    // The outer side of a sharp turn at p, from the end of one segment to the start of the
    // next: a fan about p through the rails on that side.
    auto roundJoin = [&](Point p, Point n0, Point n1, Point forward) {
        Point d0 = n0, d1 = n1;
        // The next segment heads to n0's side (the turn's inner side) when its normal
        // points back against `forward`.
        if (n1.x * forward.x + n1.y * forward.y < 0) {
            d0 = {-n0.x, -n0.y};
            d1 = {-n1.x, -n1.y};
        }
        float turn = std::acos(std::clamp(d0.x * d1.x + d0.y * d1.y, -1.f, 1.f));
        // Round from d0 past `forward`, where the outer side lies.
        float sweep = (d0.x * forward.y - d0.y * forward.x) >= 0 ? turn : -turn;
        float from = std::atan2(d0.y, d0.x);
        // Fine enough for the eye, and at least four cuts a half turn so that even a line
        // a few pixels wide is round, not a diamond.
        float byPixels = turn * half * o.unitPixels / pixelsPerCurveStep;
        int steps = std::clamp(static_cast<int>(std::ceil(std::max(byPixels, turn * 4 / pi))), 1, 64);
        int centre = static_cast<int>(mesh.vertices.size());
        std::size_t outer = rails.size() / 2;  // the rails beyond the centre line
        mesh.vertices.push_back({p, withAlpha(c, rails[outer].alpha)});
        int arcs = static_cast<int>(mesh.vertices.size());
        int rings = static_cast<int>(rails.size() - outer);
        for (int s = 0; s <= steps; ++s) {
            float t = from + sweep * static_cast<float>(s) / static_cast<float>(steps);
            Point u{std::cos(t), std::sin(t)};
            for (std::size_t r = outer; r < rails.size(); ++r)
                mesh.vertices.push_back(
                    {{p.x + u.x * rails[r].d, p.y + u.y * rails[r].d}, withAlpha(c, rails[r].alpha)});
        }
        for (int s = 0; s < steps; ++s) {
            int a = arcs + s * rings, b = a + rings;
            addClockwise(mesh.indices, mesh.vertices, centre, a, b);
            for (int r = 0; r + 1 < rings; ++r) {
                addClockwise(mesh.indices, mesh.vertices, a + r, a + r + 1, b + r + 1);
                addClockwise(mesh.indices, mesh.vertices, a + r, b + r + 1, b + r);
            }
        }
    };

    int start = section(pts[0], segNormals[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t j = i + 1;
        bool last = j + 1 == n;
        int end = section(
            pts[j], !last && mitred[j] ? mitre(segNormals[i], segNormals[j], mitreLimit) : segNormals[i]);
        for (int r = 0; r + 1 < perPoint; ++r)
            mesh.indices.insert(mesh.indices.end(),
                                {start + r, start + r + 1, end + r + 1, start + r, end + r + 1, end + r});
        if (last) break;
        if (mitred[j]) {
            start = end;
        } else {
            Point forward{pts[j].x - pts[i].x, pts[j].y - pts[i].y};
            roundJoin(pts[j], segNormals[i], segNormals[j], forward);
            start = section(pts[j], segNormals[j]);
        }
    }
}

void fillGradientRect(Mesh& mesh, float x, float y, float w, float h, Colour top, Colour bottom) {
    if (w <= 0 || h <= 0) return;
    int base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({{x, y}, top});
    mesh.vertices.push_back({{x + w, y}, top});
    mesh.vertices.push_back({{x + w, y + h}, bottom});
    mesh.vertices.push_back({{x, y + h}, bottom});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void tessellate(Mesh& mesh, const Shape::Prim& prim, const TessellateOptions& o) {
    const auto& p = prim.points;
    switch (prim.kind) {
        case Shape::Kind::Rect:
            if (p.size() >= 2)
                fillPolygon(mesh, roundRectOutline(p[0].x, p[0].y, p[1].x, p[1].y, 0, o.unitPixels),
                            prim.colour, o);
            break;
        case Shape::Kind::RoundRect:
            if (p.size() >= 2)
                fillPolygon(mesh, roundRectOutline(p[0].x, p[0].y, p[1].x, p[1].y, prim.radius, o.unitPixels),
                            prim.colour, o);
            break;
        case Shape::Kind::Circle:
            if (p.size() >= 2 && p[1].x > 0)
                fillPolygon(mesh, circleOutline(p[0], p[1].x, o.unitPixels), prim.colour, o);
            break;
        case Shape::Kind::Polygon:
            fillPolygon(mesh, p, prim.colour, o);
            break;
        case Shape::Kind::Polyline:
            strokePolyline(mesh, p, prim.thickness, prim.colour, o);
            break;
        case Shape::Kind::GradientRect:
            if (p.size() >= 2)
                fillGradientRect(mesh, p[0].x, p[0].y, p[1].x, p[1].y, prim.colour, prim.colour2);
            break;
    }
}

}  // namespace lx::sdl
