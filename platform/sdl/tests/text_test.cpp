#include <gtest/gtest.h>

#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "sdl_fixture.h"

namespace lx::sdl {
namespace {

TEST(TtfTextMetrics, MeasuresTheRealFacesWithoutAWindow) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    TtfTextMetrics m(*fonts);
    float w18 = m.width(Font::Bold, 18, "MAIN MENU");
    EXPECT_GT(w18, 50);
    EXPECT_LT(w18, 150);
    EXPECT_NEAR(m.width(Font::Bold, 36, "MAIN MENU"), 2 * w18, 0.5f);
    EXPECT_GT(m.width(Font::Bold, 18, "WWW"), m.width(Font::Bold, 18, "iii"));
    EXPECT_GT(m.width(Font::Black, 18, "MAIN MENU"), w18);  // the heavier face is wider
    EXPECT_EQ(m.width(Font::Bold, 18, ""), 0);
    EXPECT_NEAR(m.lineHeight(Font::Bold, 20), 20 * 1.17f, 2);
}

TEST(TextCache, StaysWithinItsBoundAndKeepsWhatWasUsedLast) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    SurfaceRenderer target(64, 64);
    ASSERT_TRUE(target.renderer) << SDL_GetError();
    TextCache cache(target.renderer, *fonts, 4);
    const Colour white = Colour::rgb(0xFFFFFF);

    const TextCache::Entry* first = cache.get("FIRST", Font::Bold, 20, white);
    ASSERT_TRUE(first);
    SDL_Texture* firstTexture = first->texture;
    EXPECT_GT(first->w, 0);
    for (int i = 0; i < 3; ++i) cache.get("word " + std::to_string(i), Font::Bold, 20, white);
    EXPECT_EQ(cache.get("FIRST", Font::Bold, 20, white)->texture, firstTexture);  // a hit, now the newest
    for (int i = 3; i < 6; ++i) cache.get("word " + std::to_string(i), Font::Bold, 20, white);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.get("FIRST", Font::Bold, 20, white)->texture, firstTexture);

    EXPECT_EQ(cache.get("", Font::Bold, 20, white), nullptr);
    EXPECT_EQ(cache.get("X", Font::Bold, 0, white), nullptr);
}

TEST(TextCache, EveryPartOfTheKeyTellsEntriesApart) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    SurfaceRenderer target(64, 64);
    TextCache cache(target.renderer, *fonts);
    for (int round = 0; round < 2; ++round) {
        cache.get("GO", Font::Bold, 20, Colour::rgb(0xFFFFFF));
        cache.get("GO", Font::Black, 20, Colour::rgb(0xFFFFFF));
        cache.get("GO", Font::Bold, 21, Colour::rgb(0xFFFFFF));
        cache.get("GO", Font::Bold, 20, Colour::rgb(0xFFB627));
        cache.get("GO", Font::Bold, 20, Colour::rgb(0xFFFFFF, 128));
        cache.get("GO!", Font::Bold, 20, Colour::rgb(0xFFFFFF));
    }
    EXPECT_EQ(cache.size(), 6u);
}

TEST(TextCache, BoundInPixelsToo) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    SurfaceRenderer target(64, 64);
    const std::size_t budget = 40000;
    TextCache cache(target.renderer, *fonts, 1000, budget);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(
            cache.get("A LONGER LINE OF TEXT " + std::to_string(i), Font::Bold, 24, Colour::rgb(0xFFFFFF)));
        EXPECT_LE(cache.pixels(), budget);
    }
    EXPECT_GE(cache.size(), 1u);
    EXPECT_LT(cache.size(), 50u);
}

// Scales of windows from a small phone to a large one, the desktop's default among them.
const float windowScales[] = {0.9f, 0.923f, 1.1538f, 1.535f, 2.769f};

TEST(TextCache, ARunIsNoWiderThanItsMeasureAtAnyPixelSize) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    TtfTextMetrics metrics(*fonts);
    SurfaceRenderer target(64, 64);
    TextCache cache(target.renderer, *fonts);
    // Small bold capitals are where whole-pixel sizes and hinting made text widest.
    for (const char* text : {"GO WENT GONE", "BIG = LARGE", "A \xC2\xB7 AN \xC2\xB7 THE", "1/2", "AVATAR",
                             "Tap the article that fills the gap: A, AN,"}) {
        for (Font font : {Font::Bold, Font::Black}) {
            for (float px = 9; px < 48; px += 0.7f) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(px));
                const TextCache::Entry* e = cache.get(text, font, px, Colour::rgb(0xFFFFFF), &metrics);
                ASSERT_TRUE(e);
                float measured = metrics.width(font, px, text);
                InkExtent ink = metrics.ink(font, px, text);
                float left = e->ink.x - static_cast<float>(e->originX);
                EXPECT_LE(left + e->ink.w, measured + 0.5f);
                EXPECT_NEAR(left, ink.left, 1.f);
                // Drawn smaller only by what rounding needs, never visibly.
                EXPECT_GE(left + e->ink.w, ink.right - 1.5f);
            }
        }
    }
}

TEST(TextCache, ARunMeasuredFarTooNarrowIsStillDrawnOnlySmaller) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    SurfaceRenderer target(64, 64);
    TextCache cache(target.renderer, *fonts);
    FixedTextMetrics narrow(0.2f);  // a third of the real width
    const TextCache::Entry* plain = cache.get("MAIN MENU", Font::Bold, 20, Colour::rgb(0xFFFFFF));
    const TextCache::Entry* fitted = cache.get("MAIN MENU", Font::Bold, 20, Colour::rgb(0xFFCC66), &narrow);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(fitted);
    EXPECT_LT(fitted->ink.w, plain->ink.w);
    EXPECT_GT(fitted->ink.w, 0);
}

TEST(TextCache, SpacesAtTheEndOfARunAreNoRoomForItsInk) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    SurfaceRenderer target(64, 64);
    TextCache cache(target.renderer, *fonts);
    FixedTextMetrics narrow(0.4f);  // the letters measured narrower than the font draws them
    const Colour white = Colour::rgb(0xFFFFFF);
    const TextCache::Entry* bare = cache.get("MAIN MENU", Font::Bold, 20, white, &narrow);
    // Spaces that make the run as wide as its letters: they must not make room for them.
    const TextCache::Entry* spaced = cache.get("MAIN MENU         ", Font::Bold, 20, white, &narrow);
    ASSERT_TRUE(bare);
    ASSERT_TRUE(spaced);
    float visible = narrow.width(Font::Bold, 20, "MAIN MENU");
    EXPECT_LE(spaced->ink.x + spaced->ink.w - static_cast<float>(spaced->originX), visible + 0.5f);
    EXPECT_NEAR(spaced->ink.w, bare->ink.w, 0.5f);
}

TEST(TtfTextMetrics, InkLeavesOutSpacesAndBearings) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    TtfTextMetrics m(*fonts);
    InkExtent word = m.ink(Font::Bold, 100, "HI");
    EXPECT_GT(word.left, 0);  // H stands a little right of the pen
    EXPECT_LT(word.right, m.width(Font::Bold, 100, "HI"));
    float space = m.width(Font::Bold, 100, " ");
    InkExtent padded = m.ink(Font::Bold, 100, "  HI ");
    // Glyph metrics come in whole pixels of the 128-pixel face the metrics measure at.
    const float unit = 100.f / 128;
    EXPECT_NEAR(padded.left, word.left + 2 * space, unit);
    EXPECT_NEAR(padded.width(), word.width(), unit);
    EXPECT_EQ(m.ink(Font::Bold, 100, "   ").width(), 0);
}

// Fields on a stage, drawn by the real faces at window scales.
class TextDrawing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fonts); }

    TextField& addField(const char* name, Font font, float size, Align align, float x, float y) {
        auto& t = root.add<TextField>(*metrics, name);
        t.setStyle(font, size, Colour::rgb(0xFFFFFF), align);
        t.x = x;
        t.y = y;
        return t;
    }

    // Where each run of text shows when the stage is drawn at `scale` on a target the
    // stage's width and `height` units high.
    std::vector<DrawnText> drawnRuns(float scale, float height) {
        SurfaceRenderer target(static_cast<int>(390 * scale) + 1, static_cast<int>(height * scale) + 1);
        EXPECT_TRUE(target.renderer) << SDL_GetError();
        std::vector<DrawnText> drawn;
        if (!target.renderer) return drawn;
        TreeDrawer drawer(target.renderer, *fonts);
        drawer.recordText(&drawn);
        drawer.draw(root, Affine{scale, 0, 0, scale, 0, 0});
        return drawn;
    }

    std::unique_ptr<FontSet> fonts = buildFonts();
    std::unique_ptr<TtfTextMetrics> metrics = fonts ? std::make_unique<TtfTextMetrics>(*fonts) : nullptr;
    Node root{"stage"};
};

TEST_F(TextDrawing, CentredLinesSitInTheMiddleOfTheirBoxAtAnyScale) {
    auto& body = addField("body", Font::Bold, 17, Align::Centre, 36, 20);
    body.boxWidth = 318;
    body.wrap = true;
    body.setText(
        "Tap the article that fills the gap: A, AN, THE, or _ for no article. Each sentence has its own "
        "countdown: finish it fast and the seconds left are your points.\n"
        "  A LEADING SPACE\nA TRAILING SPACE  ");
    // Centred on its anchor, without a box.
    auto& title = addField("title", Font::Black, 22, Align::Centre, 195, 300);
    title.setText("SENTENCE SERIES ");
    for (float scale : windowScales) {
        SCOPED_TRACE(scale);
        std::vector<DrawnText> drawn = drawnRuns(scale, 400);
        ASSERT_EQ(drawn.size(), body.lines().size() + 1);  // one run a line
        for (const DrawnText& d : drawn) {
            float middle = d.field == &body ? (body.x + body.boxWidth / 2) * scale : title.x * scale;
            EXPECT_NEAR(d.ink.x + d.ink.w / 2, middle, 1.f) << d.field->name() << " at y " << d.ink.y;
            if (d.field == &body) {
                EXPECT_GE(d.ink.x, body.x * scale - 1);
                EXPECT_LE(d.ink.x + d.ink.w, (body.x + body.boxWidth) * scale + 1);
            }
        }
    }
}

TEST_F(TextDrawing, EveryRunOfALineStartsWhereTheLayoutMeasuredIt) {
    auto& tf = addField("tf", Font::Bold, 23, Align::Left, 32.3f, 20);
    // A run a word, in turns of two colours: where each starts must not carry the rounding
    // of the ones before it.
    const Colour colours[] = {Colour::rgb(0xFFFFFF), Colour::rgb(0xFFCC66)};
    std::vector<TextSpan> spans;
    const char* words[] = {"IF ", "YOU ", "WEREN'T ", "AFRAID ", "OF ", "HEIGHTS, ", "YOU ", "WOULD"};
    for (std::size_t i = 0; i < std::size(words); ++i) spans.push_back({words[i], colours[i % 2]});
    tf.setSpans(spans);
    ASSERT_EQ(tf.lines().size(), 1u);
    const TextLine& line = tf.lines()[0];
    for (float scale : windowScales) {
        SCOPED_TRACE(scale);
        std::vector<DrawnText> drawn = drawnRuns(scale, 100);
        ASSERT_EQ(drawn.size(), std::size(words));
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            float inkLeft = (tf.x + line.spanX[i] + metrics->ink(tf.font, tf.size, words[i]).left) * scale;
            EXPECT_NEAR(drawn[i].ink.x, inkLeft, 1.f) << words[i];
        }
        EXPECT_LE(drawn.back().ink.x + drawn.back().ink.w, (tf.x + line.width) * scale + 1);
    }
}

}  // namespace
}  // namespace lx::sdl
