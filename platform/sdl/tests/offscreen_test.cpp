#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/sdl/draw.h"
#include "platform/sdl/png.h"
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

// ---- Shapes drawn through their kept pictures

// One software target and a drawer on it, drawing frames at the window's starting size.
struct Canvas {
    static constexpr int w = 450, h = 770;
    SurfaceRenderer target{w, h};
    TreeDrawer drawer;
    Canvas(FontSet& fonts, std::size_t shapePixels) : drawer(target.renderer, fonts, shapePixels) {}
    void frame(const Node& root) {
        SDL_SetRenderDrawColor(target.renderer, 20, 30, 60, 255);
        SDL_RenderClear(target.renderer);
        float s = 450.f / 390;
        drawer.draw(root, Affine{s, 0, 0, s, 0, 0});
        SDL_RenderFlush(target.renderer);
    }
    Colour at(int x, int y) const {
        Uint32 p = static_cast<const Uint32*>(target.surface->pixels)[y * (target.surface->pitch / 4) + x];
        Colour c;
        SDL_GetRGBA(p, target.surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

// The largest difference in any channel between two canvases, and where it is.
struct Difference {
    int most = 0, x = -1, y = -1;
};
Difference compare(const Canvas& p, const Canvas& q) {
    Difference d;
    for (int y = 0; y < Canvas::h; ++y)
        for (int x = 0; x < Canvas::w; ++x) {
            Colour a = p.at(x, y), b = q.at(x, y);
            int m = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (m > d.most) d = {m, x, y};
        }
    return d;
}

constexpr std::size_t plenty = std::size_t{4} << 20;

// The menu's background (a full-screen gradient and soft circles running off the edge)
// and a card with its shadow, at a place that falls between pixels.
void addScenery(Node& root) {
    auto& bg = root.add<Shape>("background");
    bg.gradientRect(0, 0, 390, 667, Colour::rgb(0x1B2A4E), Colour::rgb(0x27406F));
    bg.circle(340, 90, 120, Colour::rgb(0xFFFFFF, 8));
    bg.circle(40, 560, 150, Colour::rgb(0xFFFFFF, 6));
    auto& card = root.add<Shape>("card");
    card.roundRect(0, 4, 170, 90, 14, Colour::rgb(0x000000, 60));
    card.roundRect(0, 0, 170, 90, 14, Colour::rgb(0x2E4A7D));
    card.x = 20.37f;
    card.y = 120.61f;
}

TEST(ShapePictures, ShapesLookAsWhenDrawnDirectly) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    struct Case {
        const char* what;
        std::function<void(Node&)> build;
    };
    const Case cases[] = {
        {"background and card", [](Node& root) { addScenery(root); }},
        {"overlapping parts faded together",
         [](Node& root) {
             addScenery(root);
             auto& s = root.add<Shape>("pair");
             s.circle(0, 0, 30, Colour::rgb(0xFF6B6B));
             s.circle(25, 0, 30, Colour::rgb(0x1FB5A8));
             s.x = 200.5f;
             s.y = 300.25f;
             s.alpha = 0.5f;
         }},
        {"one part faded",
         [](Node& root) {
             addScenery(root);
             auto& s = root.add<Shape>("pill");
             s.roundRect(0, 0, 120, 36, 18, Colour::rgb(0xFFB627, 200));
             s.x = 150.2f;
             s.y = 400.7f;
             s.alpha = 0.35f;
         }},
        {"turned, stretched and stroked",
         [](Node& root) {
             addScenery(root);
             auto& star = root.add<Shape>("star");
             star.polygon({{0, -30}, {9, -9}, {30, -9}, {13, 5}, {19, 27}, {0, 14}, {-19, 27}, {-13, 5},
                           {-30, -9}, {-9, -9}},
                          Colour::rgb(0xFFB627));
             star.x = 100.3f;
             star.y = 500.8f;
             star.rotation = 17;
             auto& tick = root.add<Shape>("tick");
             tick.polyline({{0, 10}, {8, 18}, {26, 0}}, 5, Colour::rgb(0x3DDC84));
             tick.x = 280.6f;
             tick.y = 520.1f;
             tick.scaleX = 1.7f;
             tick.scaleY = 0.8f;
         }},
        {"a parent's place and fade",
         [](Node& root) {
             addScenery(root);
             auto& group = root.add<Node>("group");
             group.x = 33.3f;
             group.y = 250.9f;
             group.alpha = 0.6f;
             auto& s = group.add<Shape>("icon");
             s.rect(0, 0, 40, 40, Colour::rgb(0xFFFFFF));
             s.x = 0.45f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node root("stage");
        c.build(root);
        Canvas direct(*fonts, 0), kept(*fonts, plenty);
        direct.frame(root);
        for (int frame = 0; frame < 2; ++frame) {  // making the pictures, then using them
            kept.frame(root);
            Difference d = compare(direct, kept);
            EXPECT_LE(d.most, 2) << "frame " << frame << " at " << d.x << "," << d.y;
        }
        EXPECT_GT(kept.drawer.shapePictures().size(), 0u);
        EXPECT_EQ(direct.drawer.shapePictures().size(), 0u);
    }
}

TEST(ShapePictures, AStillShapeIsCutOnceAndAChangedOneShowsItsNewLook) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    Node root("stage");
    addScenery(root);
    auto& badge = root.add<Shape>("badge");
    badge.rect(0, 0, 50, 50, Colour::rgb(0xFF0000));
    badge.x = 200;
    badge.y = 200;
    Canvas kept(*fonts, plenty);
    for (int i = 0; i < 3; ++i) kept.frame(root);
    std::size_t made = kept.drawer.shapePictures().made();
    EXPECT_EQ(made, 3u);  // background, card, badge
    expectColour(kept.at(260, 260), Colour::rgb(0xFF0000), 0, "the badge");

    badge.clear();  // rebuilt the same: the kept picture still serves
    badge.rect(0, 0, 50, 50, Colour::rgb(0xFF0000));
    kept.frame(root);
    EXPECT_EQ(kept.drawer.shapePictures().made(), made);

    badge.clear();
    badge.rect(0, 0, 50, 50, Colour::rgb(0x00FF00));
    kept.frame(root);
    expectColour(kept.at(260, 260), Colour::rgb(0x00FF00), 0, "the badge's new colour");

    // Another shape in the place of a destroyed one (perhaps at the same address).
    root.removeChild(badge);
    auto& other = root.add<Shape>("other");
    other.rect(0, 0, 50, 50, Colour::rgb(0x0000FF));
    other.x = 200;
    other.y = 200;
    kept.frame(root);
    expectColour(kept.at(260, 260), Colour::rgb(0x0000FF), 0, "the new shape");
}

TEST(ShapePictures, AMovingShapeIsDrawnDirectlyAfterItsFirstFrame) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    Node root("stage");
    addScenery(root);
    auto& card = *root.findAs<Shape>("card");
    Canvas kept(*fonts, plenty), direct(*fonts, 0);
    kept.frame(root);
    kept.frame(root);  // what shows again unchanged has its picture cut
    std::size_t made = kept.drawer.shapePictures().made();
    EXPECT_GT(made, 0u);
    for (int i = 0; i < 10; ++i) {
        card.x += 3.3f;
        card.alpha = 1 - 0.05f * static_cast<float>(i);
        kept.frame(root);
        EXPECT_EQ(kept.drawer.picturesToCut(), 0u) << "a moving shape waits for no picture";
    }
    EXPECT_EQ(kept.drawer.shapePictures().made(), made);
    direct.frame(root);
    Difference d = compare(direct, kept);
    EXPECT_LE(d.most, 2) << "at " << d.x << "," << d.y;
}

// A screen's first frame is drawn directly; a look that comes back uses the picture kept
// of it at once, and a pressed look (one frame however long it is held) is cut at once, as
// is the look it goes back to.
TEST(ShapePictures, APictureIsCutWhenALookShowsAgainAndServesWhenItComesBack) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    Node root("stage");
    addScenery(root);
    auto& card = *root.findAs<Shape>("card");
    Canvas kept(*fonts, plenty);
    auto frameOf = [&](const Node& tree, const Node* pressed) {
        SDL_SetRenderDrawColor(kept.target.renderer, 20, 30, 60, 255);
        SDL_RenderClear(kept.target.renderer);
        kept.drawer.draw(tree, Affine{450.f / 390, 0, 0, 450.f / 390, 0, 0}, pressed);
        SDL_RenderFlush(kept.target.renderer);
        return kept.drawer.shapePictures().made();
    };
    auto frame = [&](const Node* pressed) { return frameOf(root, pressed); };
    EXPECT_EQ(frame(nullptr), 0u);
    EXPECT_EQ(kept.drawer.picturesToCut(), 2u) << "the new screen's shapes, drawn directly";
    EXPECT_EQ(frame(nullptr), 2u);  // the background and the card
    EXPECT_EQ(kept.drawer.picturesToCut(), 0u);
    EXPECT_EQ(frame(&card), 3u) << "the pressed look, cut on the press";
    EXPECT_EQ(frame(nullptr), 3u) << "the card's own picture serves again";
    EXPECT_EQ(frame(&card), 3u) << "and the pressed one on the next press";
    EXPECT_EQ(frame(&card), 3u);
    EXPECT_EQ(frame(nullptr), 3u);

    // A screen pressed on its first frame after the first: the card's own look, not shown
    // unchanged on two frames in a row, is cut when the press is let go.
    kept.drawer.shapePictures().clear();
    Node other("stage");
    addScenery(other);
    auto& otherCard = *other.findAs<Shape>("card");
    EXPECT_EQ(frameOf(other, nullptr), 3u);
    EXPECT_EQ(frameOf(other, &otherCard), 5u) << "the background, and the pressed look";
    EXPECT_EQ(frameOf(other, nullptr), 6u) << "the card's own look, on the letting go";
    EXPECT_EQ(frameOf(other, &otherCard), 6u);
    EXPECT_EQ(frameOf(other, nullptr), 6u);
}

// A screen's background covers the screen beneath it (the main menu under a topic) even
// through its faint circles, picture or not.
TEST(ShapePictures, NothingBeneathAnOpaqueBackgroundShowsThroughItsFaintCircles) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    auto scene = [](bool withMenuBeneath) {
        auto root = std::make_unique<Node>("stage");
        if (withMenuBeneath) {
            auto& menu = root->add<Shape>("menu");
            menu.rect(0, 0, 390, 667, Colour::rgb(0xFF0000));
        }
        auto& bg = root->add<Shape>("background");
        bg.gradientRect(0, 0, 390, 667, Colour::rgb(0x1B2A4E), Colour::rgb(0x27406F));
        bg.circle(40, 560, 150, Colour::rgb(0xFFFFFF, 6));
        bg.circle(60, 540, 60, Colour::rgb(0xFFFFFF, 8));
        return root;
    };
    auto over = scene(true), alone = scene(false);
    Canvas a(*fonts, plenty), b(*fonts, plenty);
    for (int frame = 0; frame < 2; ++frame) {  // drawn directly, then through its picture
        a.frame(*over);
        b.frame(*alone);
        Difference d = compare(a, b);
        EXPECT_EQ(d.most, 0) << "frame " << frame << ", at " << d.x << "," << d.y;
    }
    EXPECT_GT(a.drawer.shapePictures().made(), 0u);
}

TEST(ShapePictures, StayWithinTheirBudgetAndWhatDoesNotFitIsDrawnDirectly) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    Node root("stage");
    for (int i = 0; i < 4; ++i) {
        auto& s = root.add<Shape>("tile" + std::to_string(i));
        s.roundRect(0, 0, 150, 150, 20, Colour::rgb(0x2E4A7D + 0x100000 * static_cast<std::uint32_t>(i)));
        s.x = 20 + 180 * static_cast<float>(i % 2);
        s.y = 20 + 180 * static_cast<float>(i / 2);
    }
    // Room for two tiles' pictures (about 180 x 180 pixels each), not for four.
    const std::size_t budget = 2 * 190 * 190;
    Canvas kept(*fonts, budget), direct(*fonts, 0);
    direct.frame(root);
    kept.frame(root);
    EXPECT_EQ(kept.drawer.shapePictures().made(), 0u) << "a picture cut for a screen's first frame alone";
    kept.frame(root);
    std::size_t made = kept.drawer.shapePictures().made();
    EXPECT_GE(made, 1u);
    EXPECT_LT(made, 4u);
    for (int i = 0; i < 3; ++i) {
        kept.frame(root);
        EXPECT_LE(kept.drawer.shapePictures().pixels(), budget);
        Difference d = compare(direct, kept);
        EXPECT_LE(d.most, 2) << "at " << d.x << "," << d.y;
    }
    // The pictures of every frame stay: none is made again each frame.
    EXPECT_EQ(kept.drawer.shapePictures().made(), made);

    // A screen of other shapes takes the place of pictures no longer drawn.
    Node other("stage");
    auto& big = other.add<Shape>("panel");
    big.rect(0, 0, 150, 150, Colour::rgb(0x3DDC84));
    kept.frame(other);
    kept.frame(other);
    EXPECT_EQ(kept.drawer.shapePictures().made(), made + 1);
    EXPECT_LE(kept.drawer.shapePictures().pixels(), budget);
    expectColour(kept.at(100, 100), Colour::rgb(0x3DDC84), 0, "the new screen");
}

TEST(ShapePictures, ALineThatRisesAndFallsSteeplyStaysWholeAtEveryJoin) {
    // A score history as the progress graph draws it: a line 3 units thick, thirty rounds
    // across 390 units, alternating high and low. Drawn at the graph's scale on the card,
    // and much larger, where a join's roundness can be seen.
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    const std::vector<float> history = {0,   90, 5, 100, 0, 85, 10, 95,  0, 100, 20,  30, 100, 0, 90, 5,
                                        100, 60, 0, 100, 0, 95, 10, 100, 0, 80,  100, 0,  100, 5, 90};
    const float step = 390.f / static_cast<float>(history.size() - 1), thickness = 3;
    const Colour green = Colour::rgb(0x99CC00), bg = Colour::rgb(0x141E3C);  // the canvas's clear colour
    // How far a pixel has gone from the background to the line's colour.
    auto covered = [&](Colour c) {
        auto dot = [&](Colour p) {
            return static_cast<float>((p.r - bg.r) * (green.r - bg.r) + (p.g - bg.g) * (green.g - bg.g) +
                                      (p.b - bg.b) * (green.b - bg.b));
        };
        return dot(c) / dot(green);
    };
    struct Case {
        const char* what;
        float scale;
        std::size_t points;
        Point at;
    };
    const Case cases[] = {{"on the card", 0.825f, history.size(), {34.3f, 470.6f}},
                          {"large", 2.5f, 12, {10.3f, 640.6f}}};
    for (const auto& k : cases) {
        std::vector<Point> line;
        for (std::size_t i = 0; i < k.points; ++i)
            line.push_back({static_cast<float>(i) * step, -history[i] / 100 * 220});
        Node root("stage");
        auto& graph = root.add<Shape>("graph");
        graph.polyline(line, thickness, green);
        graph.x = k.at.x;
        graph.y = k.at.y;
        graph.scaleX = graph.scaleY = k.scale;
        const float px = 450.f / 390, unit = k.scale * px;  // pixels per unit of the line
        auto toPixels = [&](Point p) {
            return Point{(graph.x + p.x * k.scale) * px, (graph.y + p.y * k.scale) * px};
        };
        for (std::size_t budget : {std::size_t{0}, plenty}) {
            SCOPED_TRACE(std::string(k.what) + (budget ? ", kept picture" : ", drawn directly"));
            Canvas canvas(*fonts, budget);
            canvas.frame(root);
            int broken = 0, sampled = 0;
            std::string first;
            auto expectLine = [&](Point p, int around, const std::string& where) {
                // The line is a few pixels wide: somewhere in the pixel under p or, on the
                // card, in one beside it, it is at full strength; a break leaves none.
                float best = 0;
                for (int dy = -around; dy <= around; ++dy)
                    for (int dx = -around; dx <= around; ++dx)
                        best = std::max(
                            best, covered(canvas.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy)));
                ++sampled;
                if (best < 0.9f && broken++ == 0)
                    first = where + " at " + std::to_string(static_cast<int>(p.x)) + "," +
                            std::to_string(static_cast<int>(p.y));
            };
            int around = unit * thickness < 6 ? 1 : 0;
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                Point a = toPixels(line[i]), b = toPixels(line[i + 1]);
                // Every pixel the centre line crosses, joins included; the line's own two
                // ends are cut square, so the pixels that hold them are left out.
                int samples = static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 2));
                for (int s = i == 0 ? 2 : 0; s <= (i + 2 == line.size() ? samples - 2 : samples); ++s) {
                    float t = static_cast<float>(s) / static_cast<float>(samples);
                    expectLine({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, around,
                               "segment " + std::to_string(i));
                }
            }
            // Round joins: full strength all about each turning point, on the outer side of
            // the turn too (short of the edge by the pixel sampled and the half pixel to
            // which the software renderer rounds its vertices).
            float r = unit * thickness / 2 - 2.5f;
            for (std::size_t i = 1; r > 0 && i + 1 < line.size(); ++i)
                for (int d = 0; d < 16; ++d) {
                    float angle = static_cast<float>(d) * std::numbers::pi_v<float> / 8;
                    Point p = toPixels(line[i]);
                    expectLine({p.x + r * std::cos(angle), p.y + r * std::sin(angle)}, 0,
                               "join " + std::to_string(i));
                }
            EXPECT_GT(sampled, 1000);
            EXPECT_EQ(broken, 0) << "first gap: " << first;
        }
    }
}

TEST(ShapePictures, TallRoundRectIsFilledWithoutGaps) {
    // Two triangles in a row that make an upright rectangle are filled by the software
    // renderer as one rectangle, rounded differently from its triangles.
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    Node root("stage");
    auto& key = root.add<Shape>("key");
    key.roundRect(0, 0, 30.3f, 41.7f, 6, Colour::rgb(0xFFFFFF));
    key.x = 100.4f;
    key.y = 100.6f;
    for (std::size_t budget : {std::size_t{0}, plenty}) {
        SCOPED_TRACE(budget ? "kept picture" : "drawn directly");
        Canvas canvas(*fonts, budget);
        canvas.frame(root);
        float s = 450.f / 390;
        int left = static_cast<int>(std::ceil(100.4f * s)) + 1,
            right = static_cast<int>((100.4f + 30.3f) * s) - 1;
        int top = static_cast<int>(std::ceil((100.6f + 6) * s)),
            bottom = static_cast<int>((100.6f + 41.7f - 6) * s);
        int unfilled = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) unfilled += canvas.at(x, y).r < 250;
        EXPECT_EQ(unfilled, 0);
    }
}

}  // namespace
}  // namespace lx::sdl

namespace lx::sdl {
namespace {

TEST(Offscreen, ASpaceThatStartsARunOfAnotherColourStaysVisibleAtAnyScale) {
    auto fonts = buildFonts();
    ASSERT_TRUE(fonts);
    TtfTextMetrics metrics(*fonts);
    lx::testing::TempFolder folder;
    const Colour white = Colour::rgb(0xFFFFFF), gold = Colour::rgb(0xFFCC66);
    for (float scale : {1.0f, 1.1538f, 1.7f, 2.0f, 2.625f}) {
        SCOPED_TRACE(scale);
        Node root("stage");
        auto& tf = root.add<TextField>(metrics, "tf");
        tf.setStyle(Font::Bold, 24, white, Align::Left);
        tf.setSpans({{"COULD YOU PASS ME", white}, {" THE ", gold}, {"SALT", white}});
        tf.x = 10;
        tf.y = 100;
        auto file = folder.path() / "text.png";
        std::string error;
        ASSERT_TRUE(renderToPng(root, *fonts, scale, file, &error)) << error;
        Picture pic(file);
        ASSERT_NE(pic.s, nullptr);
        // The rightmost white pixel before the gold run, and the leftmost gold one.
        int lastWhite = -1, firstGold = pic.s->w;
        int y0 = static_cast<int>(100 * scale), y1 = static_cast<int>((100 + tf.lineHeight()) * scale);
        for (int y = y0; y < y1 && y < pic.s->h; ++y)
            for (int x = 0; x < pic.s->w; ++x) {
                Colour c = pic.at(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200 && x < firstGold) lastWhite = std::max(lastWhite, x);
                if (c.r > 200 && c.g > 150 && c.g < 225 && c.b < 140) firstGold = std::min(firstGold, x);
            }
        ASSERT_LT(firstGold, pic.s->w);
        EXPECT_GE(firstGold - lastWhite, std::lround(5 * scale)) << "the space before the gold run";
    }
}

}  // namespace
}  // namespace lx::sdl
