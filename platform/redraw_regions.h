#pragma once
// Drawing again only what changed: each step of drawing a frame leaves a footprint (what
// decides its pixels and where they may fall), and two frames' footprints tell where their
// pictures can differ. Shared by every backend that keeps its picture between frames.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/node.h"

namespace lx {

// Whole pixels of a target: from (x, y), w wide and h high; empty when either is not
// positive.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

bool overlaps(const PixelRect& a, const PixelRect& b);
// The smallest rectangle around both.
PixelRect unite(const PixelRect& a, const PixelRect& b);
// Where both meet (empty when they do not).
PixelRect intersect(const PixelRect& a, const PixelRect& b);
std::size_t areaOf(const PixelRect& r);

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

// Adds everything that decides how a shape's primitives look.
void addPrims(Hasher& h, const std::vector<Shape::Prim>& prims);

// What a step of drawing does to the target: `key` stands for everything that decides its
// pixels, and `bounds` holds every pixel it may touch. Two frames whose steps have the same
// footprints, in the same order where they overlap, look the same.
struct Footprint {
    std::uint64_t key = 0;
    PixelRect bounds;  // in the target's pixels; empty: it touches none
    bool operator==(const Footprint&) const = default;
};

// The regions where two frames differ, from their steps' footprints: every pixel whose
// steps (those whose bounds hold it) are not the same, in the same order, in both lies in
// one of them. Overlapping regions are merged, and many are merged into one.
std::vector<PixelRect> changedRegions(const std::vector<Footprint>& before,
                                      const std::vector<Footprint>& after);

}  // namespace lx
