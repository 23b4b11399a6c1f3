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

}  // namespace
}  // namespace lx::sdl
