// The desktop's share: the long text on the clipboard, and a confirmation that fades by
// itself without ever taking a press.

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_links.h"
#include "platform/testing/driver.h"
#include "sdl_fixture.h"

namespace lx::sdl {
namespace {

class DesktopShare : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_SetClipboardText("");
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    static std::string clipboard() {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    std::size_t toasts() {
        std::size_t n = 0;
        for (const auto& child : d.root().children()) n += child->name() == "mcToast";
        return n;
    }

    lx::testing::Driver d;
    SdlLinks links{d.root(), d.metrics(), d.scheduler(), d.tweens()};
};

TEST_F(DesktopShare, CopiesTheLongTextAndSaysSoInAToastThatFades) {
    // A control where the toast comes up: it stays pressable all along.
    auto& under = d.root().add<Shape>("btnUnder");
    under.rect(0, ui::Toast::top - 10, Stage::width, 80, Colour::rgb(0x334455));
    int presses = 0;
    under.onPress = [&] { ++presses; };

    links.share("Check out this nice game LEXIMBA!", std::nullopt,
                "I just scored 12 points in LEXIMBA! Will you beat my score? Free download: https://x.test/");
    EXPECT_EQ(clipboard(),
              "I just scored 12 points in LEXIMBA! Will you beat my score? Free download: https://x.test/");
    ASSERT_TRUE(links.toast().shown());
    EXPECT_EQ(d.text("mcToast/label"), SdlLinks::copiedText);
    EXPECT_EQ(d.root().children().back()->name(), "mcToast") << "above everything";
    EXPECT_EQ(d.pressable("btnUnder"), "");
    d.tap("btnUnder");
    EXPECT_EQ(presses, 1);

    d.advance(ui::Toast::holdMs);
    EXPECT_TRUE(links.toast().shown());
    d.advance(ui::Toast::fadeMs / 2);
    EXPECT_GT(links.toast().node()->alpha, 0);
    EXPECT_LT(links.toast().node()->alpha, 1);
    d.advance(ui::Toast::fadeMs);
    EXPECT_FALSE(links.toast().shown());
}

TEST_F(DesktopShare, ASecondShareReplacesTheToastAndStartsItsTimeAnew) {
    links.share("short", std::nullopt, "first long text");
    d.advance(ui::Toast::holdMs);
    links.share("short", std::nullopt, "second long text");
    EXPECT_EQ(clipboard(), "second long text");
    EXPECT_EQ(toasts(), 1u);
    d.advance(ui::Toast::holdMs);
    EXPECT_TRUE(links.toast().shown()) << "the second toast keeps its whole time";
    d.advance(ui::Toast::fadeMs);
    EXPECT_FALSE(links.toast().shown());
}

TEST_F(DesktopShare, WithoutALongTextTheShortOneIsCopied) {
    links.share("only the short text", std::nullopt, "");
    EXPECT_EQ(clipboard(), "only the short text");
}

}  // namespace
}  // namespace lx::sdl
