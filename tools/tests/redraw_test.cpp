// Every screen of the gallery, and the frames of its animations and countdowns as the clock
// moves on, shown the way the game shows them (only what changed drawn again) and drawn in
// full beside it: the pictures are the same, pixel for pixel, on every renderer the machine
// has. One screen follows another on the same kept picture, as screens follow each other.

#include <gtest/gtest.h>

#include <fstream>

#include "app/modules.h"
#include "platform/sdl/tests/frame_compare.h"
#include "shell/shell.h"
#include "tools/gallery.h"
#include "topics/sentence_gap/sentence_topic.h"

namespace lx::gallery {
namespace {

// The real fonts, and the renderer of the test's kind at the window's starting size.
class Redraw : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string error;
        fonts = sdl::FontSet::load(sdl::FontSet::defaultFolder(), &error);
        ASSERT_TRUE(fonts) << error;
        metricsOwned = std::make_unique<sdl::TtfTextMetrics>(*fonts);
        framesOwned = std::make_unique<sdl::ComparedFrames>(GetParam(), *fonts, 450, 770);
        if (!framesOwned->unavailable().empty()) GTEST_SKIP() << framesOwned->unavailable();
    }
    std::unique_ptr<sdl::FontSet> fonts;
    std::unique_ptr<sdl::TtfTextMetrics> metricsOwned;
    std::unique_ptr<sdl::ComparedFrames> framesOwned;
};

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

// The game played as a player plays it, with the app's own topics, every frame of it at the
// display's pace shown both ways: the screens follow one another through their
// transitions, a layer fades out over the next, presses come and go.
TEST_P(Redraw, AGamePlayedFrameByFrameLooksAsWhenDrawnInFull) {
    sdl::TtfTextMetrics& metrics = *metricsOwned;
    sdl::ComparedFrames& frames = *framesOwned;

    testing::Driver::Options options;
    options.metrics = &metrics;
    testing::Driver d(options);
    registerModules(d.modules(), d.services());
    std::ofstream(d.storeFile(ProfileStore::storeName))
        << R"({"nick":"ZOE","score":120,"best":80,"consent":1,"rated":0,"mute":0,"update1":1,"update2":1})";
    auto& shell = d.root().add<Shell>(d.services());
    shell.start();
    int shown = 0;
    auto play = [&](const char* what, int frameCount) {
        SCOPED_TRACE(what);
        for (int i = 0; i < frameCount; ++i) {
            d.advance(17);
            sdl::PixelDifference diff = frames.frame(d.root(), d.stage().pressed());
            ASSERT_EQ(diff.most, 0) << "frame " << i << ", at " << diff.x << "," << diff.y;
            if (frames.shown.presented) ++shown;
        }
    };
    // A tap; with `held`, a press held for a few frames (the control shrinks), then let go.
    auto tap = [&](Node* n, bool held = false) {
        ASSERT_NE(n, nullptr);
        if (!held) return d.tap(n->path());
        std::string path = n->path();
        d.press(path);
        play("the press held", 4);
        d.release(path);
    };
    play("the intro, then the menu", 130);
    tap(d.root().findDeep("menu/g1"), true);
    play("the topic's menu coming", 40);
    const std::string module = Shell::moduleName(1);
    tap(d.root().findDeep(module + "/menu/b1"));
    play("the rules coming", 40);
    tap(d.root().findDeep(module + "/howto/btnStart"));
    play("getting ready, then the round", 150);
    auto* topic = dynamic_cast<SentenceTopic*>(shell.module());
    ASSERT_NE(topic, nullptr);
    ASSERT_FALSE(topic->tiles().empty());
    tap(topic->tiles().front());
    play("an answer and what follows it", 120);
    EXPECT_GT(shown, 100);
}

INSTANTIATE_TEST_SUITE_P(Renderers, Redraw, ::testing::ValuesIn(sdl::rendererKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lx::gallery
