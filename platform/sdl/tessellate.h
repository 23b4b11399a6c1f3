#pragma once
// Turns the display tree's vector primitives into coloured triangles. Pure geometry in
// local units; the backend transforms the vertices and hands them to the renderer.

#include <vector>

#include "platform/node.h"

namespace lx::sdl {

struct MeshVertex {
    Point p;
    Colour c;
};

// An indexed triangle list.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    void clear() {
        vertices.clear();
        indices.clear();
    }
};

// `unitPixels` is how many device pixels one local unit covers: it sets how finely curves
// are cut and how wide the soft edge is. `fringe` adds a one-pixel ring that fades to
// transparent around fills and along lines, so edges look smooth without multisampling.
struct TessellateOptions {
    float unitPixels = 1;
    bool fringe = true;
};

// The outline of a primitive's filled area, clockwise on screen (y down).
std::vector<Point> roundRectOutline(float x, float y, float w, float h, float radius, float unitPixels);
std::vector<Point> circleOutline(Point centre, float r, float unitPixels);

// Fills a simple polygon (convex or not; concave ones are cut into ears).
void fillPolygon(Mesh& mesh, const std::vector<Point>& outline, Colour c, const TessellateOptions& o);
// A line of the given thickness through the points, segments joined with mitres, and
// with round joins where a turn is too sharp for a mitre of twice the half thickness.
void strokePolyline(Mesh& mesh, const std::vector<Point>& points, float thickness, Colour c,
                    const TessellateOptions& o);
// A rectangle shading from `top` to `bottom`.
void fillGradientRect(Mesh& mesh, float x, float y, float w, float h, Colour top, Colour bottom);

// Appends the triangles of one primitive of a Shape.
void tessellate(Mesh& mesh, const Shape::Prim& prim, const TessellateOptions& o);

}  // namespace lx::sdl
