#include "platform/redraw_regions.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

// Where two frames' steps differ, by their footprints: every pixel whose steps (in order)
// differ is in a region, and the regions stay near the steps that came, went or moved.
TEST(ChangedRegions, CoverEveryPixelWhoseStepsDifferAndLittleElse) {
    auto print = [](std::uint64_t key, int x) { return Footprint{key, PixelRect{x, 0, 10, 10}}; };
    const Footprint a = print(1, 0), b = print(2, 100), c = print(3, 200), d = print(4, 300);
    struct Case {
        const char* what;
        std::vector<Footprint> before, after;
        std::size_t mostArea;  // pixels drawn again at most
    };
    const Case cases[] = {
        {"the same", {a, b, c}, {a, b, c}, 0},
        {"one came", {a, c}, {a, b, c}, 100},
        {"one went", {a, b, c}, {a, c}, 100},
        {"one changed in place", {a, b, c}, {a, print(9, 100), c}, 100},
        {"one moved a little", {a, b, c}, {a, print(2, 104), c}, 140},
        {"the first brought to the front", {a, b, c, d}, {b, c, d, a}, 100},
        {"two that overlap swapped", {a, b, print(5, 105), d}, {a, print(5, 105), b, d}, 150},
        {"two apart swapped", {a, b, c, d}, {a, c, b, d}, 100},
        {"all new", {a, b}, {c, d}, 4 * 100 + 2 * 64 * 64},
    };
    // The keys of the steps that touch a pixel, in order.
    auto stepsAt = [](const std::vector<Footprint>& prints, int x) {
        std::vector<std::uint64_t> keys;
        for (const Footprint& f : prints)
            if (x >= f.bounds.x && x < f.bounds.x + f.bounds.w) keys.push_back(f.key);
        return keys;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<PixelRect> regions = changedRegions(k.before, k.after);
        for (int x = 0; x < 400; ++x) {
            if (stepsAt(k.before, x) == stepsAt(k.after, x)) continue;
            bool covered = false;
            for (const PixelRect& r : regions) covered = covered || (x >= r.x && x < r.x + r.w && r.h >= 10);
            EXPECT_TRUE(covered) << "x " << x;
        }
        std::size_t area = 0;
        for (const PixelRect& r : regions) area += static_cast<std::size_t>(r.w * r.h);
        EXPECT_LE(area, k.mostArea);
    }
}

}  // namespace
}  // namespace lx
