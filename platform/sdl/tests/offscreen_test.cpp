#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/sdl/draw.h"
#include "platform/testing/temp_folder.h"
#include "sdl_fixture.h"

namespace lx::sdl {
namespace {

struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::filesystem::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    Colour at(int x, int y) const {
        Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        Colour c;
        SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

void expectColour(Colour got, Colour want, int tolerance, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST(Offscreen, PictureShowsTheTreeInItsColoursAtItsPlaces) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    lx::testing::TempFolder folder;

    Node root("stage");
    auto& box = root.add<Shape>("box");
    box.rect(0, 0, 50, 40, Colour::rgb(0xFF6B6B));
    box.x = 100;
    box.y = 200;
    auto& faded = root.add<Shape>("faded");
    faded.rect(0, 0, 40, 40, Colour::rgb(0xFFFFFF));
    faded.x = 250;
    faded.y = 200;
    faded.alpha = 0.5f;
    auto& hidden = root.add<Shape>("hidden");
    hidden.rect(0, 0, 390, 100, Colour::rgb(0x00FF00));
    hidden.visible = false;
    auto& turned = root.add<Shape>("turned");  // a 100 x 10 bar turned upright about its end
    turned.rect(0, -5, 100, 10, Colour::rgb(0x1FB5A8));
    turned.x = 50;
    turned.y = 400;
    turned.rotation = 90;

    auto file = folder.path() / "picture.png";
    std::string error;
    ASSERT_TRUE(renderToPng(root, *fonts, 2, file, &error)) << error;
    Picture pic(file);
    ASSERT_TRUE(pic.s);
    EXPECT_EQ(pic.s->w, 780);
    EXPECT_EQ(pic.s->h, 1334);

    expectColour(pic.at(250, 440), Colour::rgb(0xFF6B6B), 2, "inside the box");
    expectColour(pic.at(201, 401), Colour::rgb(0xFF6B6B), 2, "the box's first pixel");
    expectColour(pic.at(198, 440), Colour::rgb(0x000000), 2, "left of the box");
    expectColour(pic.at(250, 482), Colour::rgb(0x000000), 2, "below the box");
    expectColour(pic.at(540, 440), Colour::rgb(0x808080), 3, "half-transparent white on black");
    expectColour(pic.at(10, 10), Colour::rgb(0x000000), 2, "where the hidden node lies");
    expectColour(pic.at(100, 980), Colour::rgb(0x1FB5A8), 2, "the turned bar, below its end");
    expectColour(pic.at(250, 800), Colour::rgb(0x000000), 2, "where the bar was before turning");
}

TEST(Offscreen, PressedNodeShrinksAboutItsCentre) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    lx::testing::TempFolder folder;
    Node root("stage");
    auto& button = root.add<Shape>("button");
    button.rect(0, 0, 200, 100, Colour::rgb(0xFFB627));
    button.x = 95;
    button.y = 300;
    auto file = folder.path() / "pressed.png";
    ASSERT_TRUE(renderToPng(root, *fonts, 1, file, nullptr, &button));
    Picture pic(file);
    ASSERT_TRUE(pic.s);
    // 95 % of 200 x 100 about the centre (195, 350): 5 units in from each side, 2.5 from top and bottom.
    expectColour(pic.at(97, 350), Colour::rgb(0x000000), 2, "edge given up on the left");
    expectColour(pic.at(292, 350), Colour::rgb(0x000000), 2, "edge given up on the right");
    expectColour(pic.at(195, 301), Colour::rgb(0x000000), 2, "edge given up at the top");
    expectColour(pic.at(102, 350), Colour::rgb(0xFFB627), 2, "still inside on the left");
    expectColour(pic.at(195, 304), Colour::rgb(0xFFB627), 2, "still inside at the top");
}

TEST(Offscreen, TextIsDrawnInItsColour) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    TtfTextMetrics metrics(*fonts);
    lx::testing::TempFolder folder;
    Node root("stage");
    auto& text = root.add<TextField>(metrics, "title");
    text.setStyle(Font::Black, 60, Colour::rgb(0xFFCC66));
    text.setText("IIII");
    text.x = 20;
    text.y = 20;
    auto file = folder.path() / "text.png";
    ASSERT_TRUE(renderToPng(root, *fonts, 1, file, nullptr));
    Picture pic(file);
    ASSERT_TRUE(pic.s);
    int lit = 0;
    for (int y = 20; y < 20 + static_cast<int>(text.textHeight()); ++y)
        for (int x = 20; x < 20 + static_cast<int>(text.textWidth()); ++x) {
            Colour c = pic.at(x, y);
            if (c.r > 240 && c.g > 190 && c.g < 215 && c.b > 90 && c.b < 115) ++lit;
        }
    EXPECT_GT(lit, 500);
    expectColour(pic.at(20 + static_cast<int>(text.textWidth()) + 5, 40), Colour::rgb(0), 2,
                 "right of the text");
}

}  // namespace
}  // namespace lx::sdl
