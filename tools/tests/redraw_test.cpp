// Every screen of the gallery, and the frames of its animations and countdowns as the clock
// moves on, shown the way the game shows them (only what changed drawn again) and drawn in
// full beside it: the pictures are the same, pixel for pixel, on every renderer the machine
// has. One screen follows another on the same kept picture, as screens follow each other.

#include <gtest/gtest.h>

#include "tools/gallery.h"
#include "tools/tests/redraw_fixture.h"
#include "topics/sentence_gap/sentence_topic.h"

namespace lx::gallery {
namespace {

TEST_P(Redraw, EveryScreenAndItsFramesLookAsWhenDrawnInFull) {
    sdl::TtfTextMetrics& metrics = *metricsOwned;
    sdl::ComparedFrames& frames = *framesOwned;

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

// A sentence topic as a player plays it: the screens follow one another through their
// transitions, a layer fades out over the next, presses come and go.
TEST_P(Redraw, AGamePlayedFrameByFrameLooksAsWhenDrawnInFull) {
    Played p(*metricsOwned, *framesOwned);
    p.openTopic(Shell::moduleName(1));
    const std::string module = Shell::moduleName(1);
    p.tap(p.driver().root().findDeep(module + "/menu/b1"));
    p.play("the rules coming", 40);
    p.tap(p.driver().root().findDeep(module + "/howto/btnStart"));
    p.play("getting ready, then the round", 150);
    auto* topic = dynamic_cast<SentenceTopic*>(p.shell().module());
    ASSERT_NE(topic, nullptr);
    ASSERT_FALSE(topic->tiles().empty());
    p.tap(topic->tiles().front());
    p.play("an answer and what follows it", 120);
    EXPECT_GT(p.shown(), 100);
}

INSTANTIATE_TEST_SUITE_P(Renderers, Redraw, ::testing::ValuesIn(sdl::rendererKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lx::gallery
