#pragma once
// Draws a display tree on the page's canvas (Canvas 2D): paths for the shapes, the
// canvas's own text for the text fields. The canvas keeps its pixels between frames, so a
// frame is drawn again only where it differs from the last one drawn.

#include <cstdint>
#include <vector>

#include "platform/node.h"
#include "platform/redraw_regions.h"
#include "platform/web/canvas_metrics.h"

namespace lx::web {

class CanvasDrawer {
public:
    explicit CanvasDrawer(const CanvasTextMetrics& metrics) : metrics_(metrics) {}
    // Brings the canvas (w x h pixels) up to date with `root` and its shown descendants:
    // `toPixels` maps the root's parent units to the canvas's pixels, and nothing is drawn
    // outside `stage` (in pixels; the rest of the canvas is black). `pressed` (if any) is
    // drawn at 95 % of its size about its centre. Only the regions where this frame differs
    // from the last one drawn are cleared and drawn again, so the canvas ends as a full
    // draw leaves it; with `full` (the first frame, a canvas resized or cleared) it is all
    // drawn. Returns how many regions were drawn again (1 for a full draw).
    int draw(const Node& root, const Affine& toPixels, const Node* pressed, int w, int h, const Rect& stage,
             bool full);

private:
    // One step of drawing: a shape or a text field, where it goes and how faded.
    struct Step {
        const Node* node;
        bool text;
        Affine world;
        float alpha;
    };
    void collect(const Node& n, const Affine& parentWorld, float parentAlpha, const Node* pressed);
    void collectShape(const Shape& s, const Affine& world, float alpha);
    void collectText(const TextField& t, const Affine& world, float alpha);
    // Draws the steps whose bounds meet `clip` (all of them when null).
    void drawSteps(const PixelRect* clip);
    void drawShape(const Shape& s, const Affine& world, float alpha);
    void drawText(const TextField& t, const Affine& world, float alpha);

    const CanvasTextMetrics& metrics_;
    std::vector<float> points_;
    int w_ = 0, h_ = 0;  // the canvas, in pixels
    std::vector<Step> steps_;
    std::vector<Footprint> shown_, now_;  // the last frame drawn and this one
};

}  // namespace lx::web
