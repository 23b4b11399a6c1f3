#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdl/sdl_platform.h"
#include "platform/testing/temp_folder.h"
#include "sdl_fixture.h"

namespace lx::sdl {
namespace {

// The whole loop in a window of the dummy video driver, its stores in a folder of the test.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        SDL_setenv("XDG_DATA_HOME", home.path().string().c_str(), 1);
        std::string error;
        platform = SdlPlatform::create({}, &error);
        ASSERT_TRUE(platform) << error;
    }
    lx::testing::TempFolder home;
    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(PlatformTest, RunsTimersAndFramesUntilExitAndSavesPendingWritesFirst) {
    Services& s = platform->services();
    int frames = 0, ticks = 0;
    Handle frame = s.scheduler.eachFrame([&] { ++frames; });
    Handle tick = s.scheduler.every(10, [&] { ++ticks; });
    Handle stop = s.scheduler.after(120, [&] {
        s.stores.open("profile").set("mute", std::int64_t{1});  // no flush
        s.app.exit();
    });
    EXPECT_EQ(platform->run(), 0);
    EXPECT_GE(ticks, 10);
    EXPECT_GE(frames, 3);
    std::ifstream in(home.path() / "leximba" / "profile.json");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("\"mute\""), std::string::npos) << content;
}

TEST_F(PlatformTest, ClosingTheWindowEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(platform->run(), 0);
}

TEST_F(PlatformTest, BackKeyLeavesUnlessSuppressed) {
    Services& s = platform->services();
    int backs = 0;
    s.app.setHandlers({{}, {}, [&](KeyEvent& e) {
                           ++backs;
                           e.suppressSystem = backs == 1;  // the first closes a popup, say
                       }});
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
    Handle second = s.scheduler.after(30, [&] { SDL_PushEvent(&key); });
    Handle guard = s.scheduler.after(2000, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);
    EXPECT_EQ(backs, 2);
    EXPECT_LT(s.app.millisSinceStart(), 2000);
}

TEST_F(PlatformTest, TheMouseWheelTurnsWhatLiesUnderThePointer) {
    Services& s = platform->services();
    // The lower half of the stage listens to the wheel.
    auto& lower = s.stage.root().add<Shape>("lower");
    lower.rect(0, Stage::height / 2, Stage::width, Stage::height / 2, Colour{});
    std::vector<float> turns;
    lower.onWheel = [&](float notches) { turns.push_back(notches); };

    auto wheel = [](int windowY, float notches, Uint32 direction, Uint32 which) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        e.wheel.preciseY = notches;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.direction = direction;
        e.wheel.mouseX = 200;
        e.wheel.mouseY = windowY;
        SDL_PushEvent(&e);
    };
    wheel(700, 1.5f, SDL_MOUSEWHEEL_NORMAL, 0);
    wheel(700, 2, SDL_MOUSEWHEEL_FLIPPED, 0);                 // "natural" scrolling: the other way
    wheel(100, 1, SDL_MOUSEWHEEL_NORMAL, 0);                  // over the upper half
    wheel(700, 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID);  // a touch screen's own
    Handle stop = s.scheduler.after(50, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);
    EXPECT_EQ(turns, (std::vector<float>{1.5f, -2}));
    s.stage.root().clearChildren();
}

TEST_F(PlatformTest, SoundStartsOnceTheFirstFrameIsShown) {
    Services& s = platform->services();
    EXPECT_FALSE(s.sound.play("clickSound").active());  // nothing shown yet: silent
    s.sound.setGlobalVolume(0.5);
    Handle heard;
    Handle poll = s.scheduler.every(10, [&] {
        heard = s.sound.play("clickSound");
        if (heard.active()) s.app.exit();
    });
    Handle guard = s.scheduler.after(3000, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);
    EXPECT_TRUE(heard.active()) << "no sound after the first frame";
    EXPECT_DOUBLE_EQ(s.sound.globalVolume(), 0.5);
    heard.cancel();
}

}  // namespace
}  // namespace lx::sdl
