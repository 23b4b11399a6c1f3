// Every screen of the gallery, and the frames of its animations and countdowns as the clock
// moves on, shown the way the game shows them (only what changed drawn again) and drawn in
// full beside it: the pictures are the same, pixel for pixel, on every renderer the machine
// has. One screen follows another on the same kept picture, as screens follow each other.

#include <gtest/gtest.h>

#include "platform/sdl/tests/frame_compare.h"
#include "tools/gallery.h"

namespace lx::gallery {
namespace {

class Redraw : public ::testing::TestWithParam<std::string> {};

TEST_P(Redraw, EveryScreenAndItsFramesLookAsWhenDrawnInFull) {
    std::string error;
    auto fonts = sdl::FontSet::load(sdl::FontSet::defaultFolder(), &error);
    ASSERT_TRUE(fonts) << error;
    sdl::TtfTextMetrics metrics(*fonts);
    sdl::ComparedFrames frames(GetParam(), *fonts, 450, 770);
    if (!frames.unavailable().empty()) GTEST_SKIP() << frames.unavailable();

    Gallery gallery;
    addAllScenes(gallery);
    ASSERT_FALSE(gallery.scenes().empty());
    // Frames at the display's pace, then longer steps: tweens end, countdowns tick.
    const int steps[] = {17, 17, 17, 17, 17, 250, 1000, 3000};
    std::size_t redrawnFrames = 0;
    for (const auto& [name, scene] : gallery.scenes()) {
        SCOPED_TRACE(name);
        auto driver = buildScene(scene, metrics);
        sdl::PixelDifference d = frames.frame(driver->root(), driver->stage().pressed());
        EXPECT_EQ(d.most, 0) << "the screen, at " << d.x << "," << d.y;
        for (int ms : steps) {
            driver->advance(ms);
            d = frames.frame(driver->root(), driver->stage().pressed());
            EXPECT_EQ(d.most, 0) << ms << " ms on, at " << d.x << "," << d.y;
            if (frames.shown.redrawn.changed()) ++redrawnFrames;
        }
    }
    // The screens do move: the comparison saw frames drawn again in part.
    EXPECT_GT(redrawnFrames, 0u);
}

INSTANTIATE_TEST_SUITE_P(Renderers, Redraw, ::testing::ValuesIn(sdl::rendererKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lx::gallery
