#include "platform/redraw_regions.h"

#include <algorithm>
#include <unordered_map>

namespace lx {

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    int r = std::max(a.x + a.w, b.x + b.w), btm = std::max(a.y + a.h, b.y + b.h);
    return {l, t, r - l, btm - t};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    int r = std::min(a.x + a.w, b.x + b.w), btm = std::min(a.y + a.h, b.y + b.h);
    if (r <= l || btm <= t) return {};
    return {l, t, r - l, btm - t};
}

std::size_t areaOf(const PixelRect& r) {
    return r.empty() ? 0 : static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h);
}

void addPrims(Hasher& h, const std::vector<Shape::Prim>& prims) {
    for (const Shape::Prim& p : prims) {
        h.add(p.kind);
        h.add(p.colour);
        h.add(p.colour2);
        h.add(p.radius);
        h.add(p.thickness);
        h.add(p.points.size());
        for (const Point& q : p.points) h.add(q);
    }
}

std::vector<PixelRect> changedRegions(const std::vector<Footprint>& before,
                                      const std::vector<Footprint>& after) {
    std::vector<PixelRect> out;
    auto add = [&](const PixelRect& r) {
        if (r.w > 0 && r.h > 0) out.push_back(r);
    };
    // Most frames change little: the same steps lead and end both lists.
    const std::size_t n = before.size(), m = after.size();
    std::size_t lead = 0;
    while (lead < n && lead < m && before[lead] == after[lead]) ++lead;
    std::size_t tail = 0;
    while (tail < n - lead && tail < m - lead && before[n - 1 - tail] == after[m - 1 - tail]) ++tail;

    // Between them, steps of the new frame are matched in order to the same steps of the
    // last one; what is left unmatched on either side changed. The matched steps keep
    // their order, so outside the unmatched steps' bounds every pixel sees the same steps.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> places;
    for (std::size_t i = lead; i < n - tail; ++i) places[before[i].key].push_back(i);
    std::vector<bool> matched(n, false);
    std::size_t next = lead;  // matches come from here on
    for (std::size_t j = lead; j < m - tail; ++j) {
        bool found = false;
        if (auto it = places.find(after[j].key); it != places.end())
            for (std::size_t i : it->second)
                if (i >= next && before[i] == after[j]) {
                    matched[i] = true;
                    next = i + 1;
                    found = true;
                    break;
                }
        if (!found) add(after[j].bounds);
    }
    for (std::size_t i = lead; i < n - tail; ++i)
        if (!matched[i]) add(before[i].bounds);

    // Fewer, larger regions: each is drawn in a pass of its own.
    constexpr std::size_t manyRegions = 64, mostRegions = 8, nearArea = 64 * 64;
    if (out.size() > manyRegions) {
        PixelRect all = out.front();
        for (const PixelRect& r : out) all = unite(all, r);
        return {all};
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < out.size() && !merged; ++i)
            for (std::size_t k = i + 1; k < out.size(); ++k) {
                PixelRect u = unite(out[i], out[k]);
                if (overlaps(out[i], out[k]) || areaOf(u) <= areaOf(out[i]) + areaOf(out[k]) + nearArea) {
                    out[i] = u;
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
                    merged = true;
                    break;
                }
            }
    }
    if (out.size() > mostRegions) {
        PixelRect all = out.front();
        for (const PixelRect& r : out) all = unite(all, r);
        return {all};
    }
    return out;
}

}  // namespace lx
