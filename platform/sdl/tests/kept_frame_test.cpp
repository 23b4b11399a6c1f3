// The kept picture against the full one: a tree changed in every way a screen changes,
// each frame shown through KeptFrame (only what changed drawn again) and drawn in full
// beside it on the same renderer, compared pixel for pixel.

#include <gtest/gtest.h>

#include <functional>

#include "frame_compare.h"
#include "sdl_fixture.h"

namespace lx::sdl {
namespace {

// A screen of the kinds of things the game draws: a full-screen background, cards with
// shadows at places between pixels, text of one and several colours, a turned label, a
// star and a tick.
struct Scene {
    Node root{"stage"};
    Shape* card1;
    Shape* card2;
    Node* group;
    TextField* title;
    TextField* rich;
    TextField* turned;
    Shape* star;
    Shape* tick;

    explicit Scene(const TextMetrics& metrics) {
        auto& bg = root.add<Shape>("background");
        bg.gradientRect(0, 0, 390, 667, Colour::rgb(0x1B2A4E), Colour::rgb(0x27406F));
        bg.circle(340, 90, 120, Colour::rgb(0xFFFFFF, 8));
        bg.circle(40, 560, 150, Colour::rgb(0xFFFFFF, 6));
        card1 = &root.add<Shape>("card1");
        card1->roundRect(0, 4, 170, 90, 14, Colour::rgb(0x000000, 60));
        card1->roundRect(0, 0, 170, 90, 14, Colour::rgb(0x2E4A7D));
        card1->x = 20.37f;
        card1->y = 120.61f;
        card2 = &root.add<Shape>("card2");
        card2->roundRect(0, 0, 170, 90, 14, Colour::rgb(0xFFB627, 220));
        card2->x = 120.5f;
        card2->y = 160.25f;
        group = &root.add<Node>("group");
        group->x = 30.3f;
        group->y = 300.7f;
        title = &group->add<TextField>(metrics, "title");
        title->setStyle(Font::Black, 30, Colour::rgb(0xFFFFFF));
        title->setText("LEXIMBA GAMES");
        rich = &group->add<TextField>(metrics, "rich");
        rich->setStyle(Font::Bold, 18, Colour::rgb(0xFFFFFF));
        rich->setSpans({{"COULD YOU PASS ME", Colour::rgb(0xFFFFFF)},
                        {" THE ", Colour::rgb(0xFFCC66)},
                        {"SALT", Colour::rgb(0xFFFFFF)}});
        rich->y = 44;
        turned = &root.add<TextField>(metrics, "turned");
        turned->setStyle(Font::Bold, 22, Colour::rgb(0x3DDC84));
        turned->setText("TURNED");
        turned->x = 300;
        turned->y = 420;
        turned->rotation = 25;
        star = &root.add<Shape>("star");
        star->polygon({{0, -30},
                       {9, -9},
                       {30, -9},
                       {13, 5},
                       {19, 27},
                       {0, 14},
                       {-19, 27},
                       {-13, 5},
                       {-30, -9},
                       {-9, -9}},
                      Colour::rgb(0xFFB627));
        star->x = 100.3f;
        star->y = 500.8f;
        tick = &root.add<Shape>("tick");
        tick->polyline({{0, 10}, {8, 18}, {26, 0}}, 5, Colour::rgb(0x3DDC84));
        tick->x = 280.6f;
        tick->y = 560.1f;
    }
};

class KeptFrameTest : public ::testing::TestWithParam<std::string> {};

TEST_P(KeptFrameTest, EveryChangeLooksAsTheFullPictureAndOnlyTheChangeIsDrawnAgain) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    TtfTextMetrics metrics(*fonts);
    // A window a little wider than the stage's shape: bars left and right.
    ComparedFrames frames(GetParam(), *fonts, 470, 770);
    if (!frames.unavailable().empty()) GTEST_SKIP() << frames.unavailable();
    Scene scene(metrics);
    const Node* pressed = nullptr;

    struct Step {
        const char* what;
        std::function<void()> change;
        bool small;  // drawn again in a small part of the window
    };
    const Step steps[] = {
        {"a card moved by a fraction of a pixel", [&] { scene.card1->x += 0.4f; }, true},
        {"a shorter text", [&] { scene.title->setText("LEX"); }, true},
        {"a longer text", [&] { scene.title->setText("LEXIMBA GAMES AND MORE"); }, true},
        {"one run's colour",
         [&] {
             scene.rich->setSpans({{"COULD YOU PASS ME", Colour::rgb(0xFFFFFF)},
                                   {" THE ", Colour::rgb(0xFF6B6B)},
                                   {"SALT", Colour::rgb(0xFFFFFF)}});
         },
         true},
        {"a group faded", [&] { scene.group->alpha = 0.5f; }, true},
        {"the star turned", [&] { scene.star->rotation = 12; }, true},
        {"the turned text turned further", [&] { scene.turned->rotation = 40; }, true},
        {"the lower card brought to the front", [&] { scene.card1->bringToFront(); }, true},
        {"a card's colour",
         [&] {
             scene.card2->clear();
             scene.card2->roundRect(0, 0, 170, 90, 14, Colour::rgb(0x1FB5A8));
         },
         true},
        {"a card pressed", [&] { pressed = scene.card2; }, true},
        {"the press let go", [&] { pressed = nullptr; }, true},
        {"a card hidden", [&] { scene.card1->visible = false; }, true},
        {"the card shown again", [&] { scene.card1->visible = true; }, true},
        {"the tick stretched",
         [&] {
             scene.tick->scaleX = 1.7f;
             scene.tick->scaleY = 0.8f;
         },
         true},
        {"a card partly off the stage", [&] { scene.card2->x = 300.2f; }, true},
        {"a card removed and another in its place",
         [&] {
             auto gone = scene.root.removeChild(*scene.card2);
             gone.reset();
             auto& other = scene.root.add<Shape>("other");
             other.rect(0, 0, 60, 60, Colour::rgb(0xFF6B6B));
             other.x = 300.2f;
             other.y = 160.25f;
             scene.card2 = &other;
         },
         true},
        {"the group scaled to nothing", [&] { scene.group->scaleX = scene.group->scaleY = 0; }, true},
        {"the group back, moved",
         [&] {
             scene.group->scaleX = scene.group->scaleY = 1;
             scene.group->y = 250.1f;
         },
         true},
        {"the background's colours",
         [&] {
             auto& bg = *scene.root.findAs<Shape>("background");
             bg.clear();
             bg.gradientRect(0, 0, 390, 667, Colour::rgb(0x27406F), Colour::rgb(0x1B2A4E));
         },
         false},
    };

    PixelDifference d = frames.frame(scene.root);
    EXPECT_EQ(d.most, 0) << "the first frame, at " << d.x << "," << d.y;
    EXPECT_TRUE(frames.shown.presented);
    // Then the software renderer cuts the pictures of what showed again unchanged, and
    // draws them instead of the shapes' triangles, where they differ by a shade.
    d = frames.frame(scene.root);
    EXPECT_EQ(d.most, 0) << "the pictures cut, at " << d.x << "," << d.y;

    d = frames.frame(scene.root);
    EXPECT_EQ(d.most, 0);
    EXPECT_FALSE(frames.shown.redrawn.changed()) << "nothing changed, yet something was drawn again";
    EXPECT_FALSE(frames.shown.presented);

    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        d = frames.frame(scene.root, pressed);
        EXPECT_EQ(d.most, 0) << "at " << d.x << "," << d.y;
        EXPECT_TRUE(frames.shown.redrawn.changed());
        EXPECT_TRUE(frames.shown.presented);
        if (step.small) {
            EXPECT_LT(frames.shown.redrawn.pixels, frames.pixelCount() / 4);
        }
        d = frames.frame(scene.root, pressed);
        EXPECT_EQ(d.most, 0) << "the frame after, at " << d.x << "," << d.y;
        if (step.small) {
            EXPECT_LT(frames.shown.redrawn.pixels, frames.pixelCount() / 4);
        }
    }
    d = frames.frame(scene.root, pressed);
    EXPECT_FALSE(frames.shown.redrawn.changed()) << "nothing changed, yet something was drawn again";
}

INSTANTIATE_TEST_SUITE_P(Renderers, KeptFrameTest, ::testing::ValuesIn(rendererKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lx::sdl
