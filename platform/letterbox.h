#pragma once
// The stage's fit into a window (every backend's): uniform scale, centred, bars on the long side.

#include <algorithm>

#include "platform/node.h"
#include "platform/stage.h"

namespace lx {

struct Letterbox {
    float scale = 1;                 // pixels per stage unit
    float offsetX = 0, offsetY = 0;  // pixels from the window's corner to the stage's

    static Letterbox fit(float pixelsW, float pixelsH) {
        Letterbox l;
        l.scale = std::max(0.f, std::min(pixelsW / Stage::width, pixelsH / Stage::height));
        l.offsetX = (pixelsW - Stage::width * l.scale) / 2;
        l.offsetY = (pixelsH - Stage::height * l.scale) / 2;
        return l;
    }
    Point toStage(Point pixel) const {
        if (scale <= 0) return {};
        return {(pixel.x - offsetX) / scale, (pixel.y - offsetY) / scale};
    }
    Point toPixels(Point stage) const { return {stage.x * scale + offsetX, stage.y * scale + offsetY}; }
    Affine transform() const { return Affine{scale, 0, 0, scale, offsetX, offsetY}; }
};

}  // namespace lx
