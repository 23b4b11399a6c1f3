#include "platform/sdl/tessellate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx::sdl {
namespace {

float triangleArea(Point a, Point b, Point c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// Area covered, each triangle weighted by the mean opacity of its corners: for a soft
// edge that fades across a ring, this is the area the eye sees filled.
float coverage(const Mesh& m) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        sum += triangleArea(a.p, b.p, c.p) * (a.c.a + b.c.a + c.c.a) / (3 * 255.f);
    }
    return sum;
}

bool indicesInRange(const Mesh& m) {
    for (int i : m.indices)
        if (i < 0 || static_cast<std::size_t>(i) >= m.vertices.size()) return false;
    return m.indices.size() % 3 == 0;
}

Shape::Prim prim(Shape::Kind kind, std::vector<Point> pts, float radius = 0, float thickness = 0) {
    return Shape::Prim{kind, std::move(pts), Colour::rgb(0x336699), Colour::rgb(0x000000), radius, thickness};
}

struct AreaCase {
    const char* what;
    Shape::Prim prim;
    float area;
    float tolerance;  // relative
};

TEST(Tessellate, FilledAreaMatchesTheShapeWithAndWithoutSoftEdges) {
    const float pi = std::numbers::pi_v<float>;
    const AreaCase cases[] = {
        {"rect", prim(Shape::Kind::Rect, {{5, 5}, {10, 20}}), 200, 0.001f},
        {"round rect", prim(Shape::Kind::RoundRect, {{0, 0}, {40, 30}}, 10), 1200 - (4 - pi) * 100, 0.01f},
        {"radius larger than the rect", prim(Shape::Kind::RoundRect, {{0, 0}, {20, 20}}, 50), pi * 100,
         0.01f},
        {"circle", prim(Shape::Kind::Circle, {{50, 50}, {50, 0}}), pi * 2500, 0.005f},
        {"concave L", prim(Shape::Kind::Polygon, {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}),
         500, 0.001f},
        {"concave L, other winding",
         prim(Shape::Kind::Polygon, {{0, 30}, {10, 30}, {10, 10}, {30, 10}, {30, 0}, {0, 0}}), 500, 0.001f},
        {"polygon with a repeated point",
         prim(Shape::Kind::Polygon, {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 0}}), 50, 0.001f},
        {"straight line", prim(Shape::Kind::Polyline, {{0, 0}, {100, 0}}, 0, 4), 400, 0.001f},
        {"line with a right-angle corner", prim(Shape::Kind::Polyline, {{0, 0}, {50, 0}, {50, 50}}, 0, 4),
         400, 0.001f},
        {"gradient", prim(Shape::Kind::GradientRect, {{0, 0}, {390, 667}}), 390 * 667, 0.001f},
    };
    for (const auto& c : cases) {
        for (bool fringe : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fringe ? ", soft edges" : ", hard edges"));
            Mesh m;
            tessellate(m, c.prim, TessellateOptions{2, fringe});
            EXPECT_TRUE(indicesInRange(m));
            // The soft ring adds about half a pixel's worth along the outline at most.
            EXPECT_NEAR(coverage(m), c.area, c.area * c.tolerance + (fringe ? 1.5f : 0.f));
        }
    }
}

// The area of every triangle's bounding box, summed: what a rasteriser that scans each
// triangle's box pays for.
float boxArea(const Mesh& m) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Point a = m.vertices[m.indices[i]].p, b = m.vertices[m.indices[i + 1]].p,
              c = m.vertices[m.indices[i + 2]].p;
        sum += (std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x})) *
               (std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}));
    }
    return sum;
}

TEST(Tessellate, ConvexFillsAreCutIntoShortTrianglesNotSlivers) {
    const float pi = std::numbers::pi_v<float>;
    const AreaCase cases[] = {
        {"large circle", prim(Shape::Kind::Circle, {{200, 200}, {170, 0}}), pi * 170 * 170, 0},
        {"wide round rect", prim(Shape::Kind::RoundRect, {{0, 0}, {360, 120}}, 24), 360 * 120, 0},
        {"hexagon", prim(Shape::Kind::Polygon, {{50, 0}, {100, 25}, {100, 75}, {50, 100}, {0, 75}, {0, 25}}),
         7500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m;
        tessellate(m, c.prim, TessellateOptions{1, false});
        // A fan from one outline point scans many times the shape's area.
        EXPECT_LT(boxArea(m), 2.5f * c.area);
    }
}

TEST(Tessellate, ConcavePolygonTrianglesStayInside) {
    // An arrow with a notch: a fan from the first point would cover the notch.
    std::vector<Point> arrow{{0, 0}, {20, 10}, {0, 20}, {8, 10}};
    Mesh m;
    fillPolygon(m, arrow, Colour::rgb(0xFF6B6B), TessellateOptions{1, false});
    ASSERT_EQ(m.indices.size(), 6u);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        Point a = m.vertices[m.indices[i]].p, b = m.vertices[m.indices[i + 1]].p,
              c = m.vertices[m.indices[i + 2]].p;
        Point centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        EXPECT_GT(centroid.x, 8 * (1 - std::abs(centroid.y - 10) / 10) - 1e-3f)
            << "a triangle covers the notch";
    }
    EXPECT_NEAR(coverage(m), 120, 1e-3f);
}

TEST(Tessellate, SoftEdgeFadesToClearOutsideTheOutline) {
    Mesh m;
    fillPolygon(m, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Colour::rgb(0xFFFFFF), TessellateOptions{1, true});
    int clear = 0;
    for (const auto& v : m.vertices) {
        bool outside = v.p.x < 0 || v.p.y < 0 || v.p.x > 10 || v.p.y > 10;
        EXPECT_EQ(outside, v.c.a == 0) << v.p.x << "," << v.p.y;
        clear += v.c.a == 0;
    }
    EXPECT_EQ(clear, 4);
}

TEST(Tessellate, DegenerateInputDrawsNothing) {
    Mesh m;
    fillPolygon(m, {{0, 0}, {10, 0}}, Colour::rgb(0xFFFFFF), {});
    fillPolygon(m, {{0, 0}, {10, 0}, {20, 0}}, Colour::rgb(0xFFFFFF), {});  // no area
    strokePolyline(m, {{5, 5}}, 3, Colour::rgb(0xFFFFFF), {});
    strokePolyline(m, {{5, 5}, {5, 5}}, 3, Colour::rgb(0xFFFFFF), {});
    strokePolyline(m, {{0, 0}, {5, 5}}, 0, Colour::rgb(0xFFFFFF), {});
    fillPolygon(m, {{0, 0}, {10, 0}, {10, 10}}, Colour::rgb(0xFFFFFF, 0), {});  // fully transparent
    EXPECT_TRUE(m.indices.empty());
}

// Whether p lies in a triangle of the mesh whose three corners are fully opaque.
bool inOpaqueTriangle(const Mesh& m, Point p) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        if (a.c.a < 255 || b.c.a < 255 || c.c.a < 255) continue;
        auto side = [](Point o, Point q, Point r) {
            return (q.x - o.x) * (r.y - o.y) - (q.y - o.y) * (r.x - o.x);
        };
        float s0 = side(a.p, b.p, p), s1 = side(b.p, c.p, p), s2 = side(c.p, a.p, p);
        if ((s0 >= -1e-4f && s1 >= -1e-4f && s2 >= -1e-4f) || (s0 <= 1e-4f && s1 <= 1e-4f && s2 <= 1e-4f))
            return true;
    }
    return false;
}

TEST(Tessellate, SharpTurnsKeepTheFullWidthAndAreRoundedOnTheirOuterSide) {
    const float pi = std::numbers::pi_v<float>;
    const float thickness = 6, half = thickness / 2;
    // From gentle (a mitre) to a full turn back; to the left and to the right; with and
    // without soft edges.
    for (float turnDegrees : {30.f, 90.f, 125.f, 150.f, 175.f, 180.f}) {
        for (float side : {1.f, -1.f}) {
            for (bool fringe : {false, true}) {
                SCOPED_TRACE(std::to_string(turnDegrees) + (side > 0 ? " right" : " left") +
                             (fringe ? ", soft edges" : ""));
                float turn = side * turnDegrees * pi / 180;
                Point joint{50, 50};
                Point next{joint.x + 40 * std::cos(turn), joint.y + 40 * std::sin(turn)};
                Mesh m;
                strokePolyline(m, {{10, 50}, joint, next}, thickness, Colour::rgb(0x99CC00),
                               TessellateOptions{4, fringe});
                ASSERT_TRUE(indicesInRange(m));
                float solid = fringe ? half - 1.f / 8 : half;  // the opaque core
                // Everything within the core's reach of the joint is covered...
                for (int d = 0; d < 64; ++d) {
                    float a = 2 * pi * static_cast<float>(d) / 64;
                    Point p{joint.x + 0.97f * solid * std::cos(a), joint.y + 0.97f * solid * std::sin(a)};
                    EXPECT_TRUE(inOpaqueTriangle(m, p)) << "uncovered at " << d * 360 / 64 << " degrees";
                }
                // ...and no turn throws a spike out beyond a mitre of twice the half width.
                auto distanceToSegment = [](Point p, Point a, Point b) {
                    float dx = b.x - a.x, dy = b.y - a.y;
                    float t =
                        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
                    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
                };
                for (const auto& v : m.vertices) {
                    float nearest = std::min(distanceToSegment(v.p, {10, 50}, joint),
                                             distanceToSegment(v.p, joint, next));
                    EXPECT_LE(nearest, 2 * half + 0.25f + 1e-3f) << v.p.x << "," << v.p.y;
                }
            }
        }
    }
}

TEST(Tessellate, HairlineFadesInsteadOfThinning) {
    Mesh thin, normal;
    strokePolyline(thin, {{0, 0}, {100, 0}}, 0.5f, Colour::rgb(0xFFFFFF), TessellateOptions{1, true});
    strokePolyline(normal, {{0, 0}, {100, 0}}, 2, Colour::rgb(0xFFFFFF), TessellateOptions{1, true});
    EXPECT_NEAR(coverage(thin), 50, 1);
    EXPECT_NEAR(coverage(normal), 200, 1);
}

}  // namespace
}  // namespace lx::sdl
