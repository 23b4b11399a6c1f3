// Every screen of the gallery, drawn by the real renderer in the real font at the scales of
// the windows players use: no text's ink leaves its field's box, nor the card or pill that
// the screen says it sits on.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/letterbox.h"
#include "platform/stage.h"
#include "tools/gallery.h"

namespace lx::gallery {
namespace {

struct Window {
    int w, h;  // pixels
};

// Phones small and large, the desktop's default window, a tablet and a wide, low window.
const Window windows[] = {{360, 640}, {450, 770}, {1000, 600}, {768, 1024}, {1080, 1920}};

// The antialiased edge of a glyph and the rounding of where a run starts.
constexpr float slackPixels = 1;

struct PixelBox {
    float x0, y0, x1, y1;
};

// `r`, in the units of the node whose transform to the root is `toRoot`, in pixels.
PixelBox toPixels(const Rect& r, const Affine& toRoot, float scale) {
    PixelBox b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Point c :
         {Point{r.x, r.y}, Point{r.x + r.w, r.y}, Point{r.x, r.y + r.h}, Point{r.x + r.w, r.y + r.h}}) {
        Point p = toRoot.apply(c);
        b.x0 = std::min(b.x0, p.x * scale), b.x1 = std::max(b.x1, p.x * scale);
        b.y0 = std::min(b.y0, p.y * scale), b.y1 = std::max(b.y1, p.y * scale);
    }
    return b;
}

std::string describe(const PixelBox& b) {
    char s[96];
    std::snprintf(s, sizeof s, "x %.1f..%.1f, y %.1f..%.1f", b.x0, b.x1, b.y0, b.y1);
    return s;
}

// The box a field's text is laid out in: the box width if it has one, else the measured
// text; one line high at least.
Rect fieldBox(const TextField& t) {
    Rect b = t.contentBounds();
    b.h = std::max(b.h, t.lineHeight());
    return b;
}

void expectInside(const PixelBox& ink, const PixelBox& box, const std::string& what) {
    bool inside = ink.x0 >= box.x0 - slackPixels && ink.x1 <= box.x1 + slackPixels &&
                  ink.y0 >= box.y0 - slackPixels && ink.y1 <= box.y1 + slackPixels;
    EXPECT_TRUE(inside) << what << ": ink " << describe(ink) << " leaves " << describe(box);
}

std::string windowName(const ::testing::TestParamInfo<Window>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

class TextFit : public ::testing::TestWithParam<Window> {};

TEST_P(TextFit, NoTextLeavesItsBoxOrWhatItSitsOn) {
    std::string error;
    auto fonts = sdl::FontSet::load(sdl::FontSet::defaultFolder(), &error);
    ASSERT_TRUE(fonts) << error;
    sdl::TtfTextMetrics metrics(*fonts);
    const float scale =
        sdl::Letterbox::fit(static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)).scale;
    const int w = static_cast<int>(std::lround(Stage::width * scale));
    const int h = static_cast<int>(std::lround(Stage::height * scale));

    Gallery gallery;
    addAllScenes(gallery);
    ASSERT_FALSE(gallery.scenes().empty());
    for (const auto& [name, scene] : gallery.scenes()) {
        SCOPED_TRACE(name);
        auto driver = buildScene(scene, metrics);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(surface) << SDL_GetError();
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer) << SDL_GetError();
        std::vector<sdl::DrawnText> drawn;
        {
            sdl::TreeDrawer drawer(renderer, *fonts);
            drawer.recordText(&drawn);
            drawer.draw(driver->root(), Affine{scale, 0, 0, scale, 0, 0});
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        EXPECT_FALSE(drawn.empty()) << "no text was drawn";

        // Each field's ink: every run of it together.
        std::map<const TextField*, PixelBox> inks;
        for (const sdl::DrawnText& d : drawn) {
            PixelBox run{d.ink.x, d.ink.y, d.ink.x + d.ink.w, d.ink.y + d.ink.h};
            auto [it, first] = inks.try_emplace(d.field, run);
            if (first) continue;
            PixelBox& u = it->second;
            u = {std::min(u.x0, run.x0), std::min(u.y0, run.y0), std::max(u.x1, run.x1),
                 std::max(u.y1, run.y1)};
        }
        for (const auto& [field, ink] : inks) {
            std::string what = field->path() + " \"" + field->text() + "\"";
            expectInside(ink, toPixels(fieldBox(*field), field->worldTransform(), scale),
                         what + " in its box");
            if (!field->backdrop.empty() && field->parent())
                expectInside(ink, toPixels(field->backdrop, field->parent()->worldTransform(), scale),
                             what + " on its backdrop");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TextFit, ::testing::ValuesIn(windows), windowName);

}  // namespace
}  // namespace lx::gallery
