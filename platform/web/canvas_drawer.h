#pragma once
// Draws a display tree on the page's canvas (Canvas 2D): paths for the shapes, the
// canvas's own text for the text fields.

#include <vector>

#include "platform/node.h"
#include "platform/web/canvas_metrics.h"

namespace lx::web {

class CanvasDrawer {
public:
    explicit CanvasDrawer(const CanvasTextMetrics& metrics) : metrics_(metrics) {}
    // Draws `root` and its shown descendants; `toPixels` maps the root's parent units to the
    // canvas's pixels. `pressed` (if any) is drawn at 95 % of its size about its centre.
    void draw(const Node& root, const Affine& toPixels, const Node* pressed = nullptr);

private:
    void drawNode(const Node& n, const Affine& parentWorld, float parentAlpha, const Node* pressed);
    void drawShape(const Shape& s, const Affine& world, float alpha);
    void drawText(const TextField& t, const Affine& world, float alpha);

    const CanvasTextMetrics& metrics_;
    std::vector<float> points_;
};

}  // namespace lx::web
