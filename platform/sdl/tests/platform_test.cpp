#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sdl/sdl_platform.h"
#include "platform/testing/temp_folder.h"
#include "platform/transition.h"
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

// Clicks in the middle of the window, pushed from another thread as the mouse gives them
// while the loop runs: each at its offset from the moment the loop sets `from` to.
class Clicker {
public:
    Clicker(Application& app, std::vector<int> offsetsMs)
        : thread_([this, &app, offsets = std::move(offsetsMs)] {
              while (from < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              for (int offset : offsets) {
                  std::int64_t due = from + offset;
                  while (app.millisSinceStart() < due)
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  pushed_.push_back(app.millisSinceStart());
                  push(SDL_MOUSEBUTTONDOWN);
                  push(SDL_MOUSEBUTTONUP);
              }
          }) {}
    ~Clicker() { join(); }
    Clicker(const Clicker&) = delete;
    Clicker& operator=(const Clicker&) = delete;

    std::atomic<std::int64_t> from{-1};  // ms since start, set on the loop's thread
    // When each click was pushed (ms since start); read once the loop has ended.
    const std::vector<std::int64_t>& pushed() {
        join();
        return pushed_;
    }

private:
    static void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = 225;
        e.button.y = 385;
        SDL_PushEvent(&e);
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::int64_t> pushed_;
    std::thread thread_;
};

Shape& fullStage(Node& parent, std::string name) {
    auto& s = parent.add<Shape>(std::move(name));
    s.rect(0, 0, Stage::width, Stage::height, Colour::rgb(0x203040));
    return s;
}

// Lets the loop wake once at `atMs`, start the clicker's clock and fall asleep again: with
// nothing else due it then sleeps as long as it may.
Handle wakeOnce(Services& s, Clicker& clicker, int atMs) {
    return s.scheduler.after(atMs, [&] { clicker.from = s.app.millisSinceStart(); });
}

TEST_F(PlatformTest, APressThatWakesTheLoopFromSleepSlidesItsPanelInOverItsFrames) {
    Services& s = platform->services();
    auto& card = fullStage(s.stage.root(), "card");
    auto& panel = fullStage(s.stage.root(), "panel");
    panel.x = -400;
    panel.takesInput = false;
    struct Seen {
        std::int64_t at;
        float x;
    };
    std::vector<Seen> frames;
    std::int64_t pressedAt = -1;
    Handle slide, watch;
    card.onPress = [&] {
        pressedAt = s.scheduler.now();
        slide = s.tweens.fromTo(panel, Prop::X, -400, 0, 150);
        watch = s.scheduler.eachFrame([&] {  // after the tween's own: it sees each frame's value
            frames.push_back({s.scheduler.now(), panel.x});
            if (panel.x == 0) s.app.exit();
        });
    };
    Clicker clicker(s.app, {500});
    Handle wake = wakeOnce(s, clicker, 100);
    Handle guard = s.scheduler.after(4000, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);

    ASSERT_EQ(clicker.pushed().size(), 1u);
    std::int64_t pushed = clicker.pushed()[0];
    EXPECT_GE(pressedAt, pushed) << "timed from the press, not from when the loop last woke";
    EXPECT_LE(pressedAt, pushed + 20);
    ASSERT_FALSE(frames.empty());
    EXPECT_LT(frames.front().x, -300) << "the first frame shows the panel at its start, not home";
    int between = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        float k = std::min(1.f, static_cast<float>(frames[i].at - pressedAt) / 150);
        EXPECT_NEAR(frames[i].x, -400 + 400 * k, 0.5f) << "frame " << i << " at " << frames[i].at;
        if (frames[i].x > -400 && frames[i].x < 0) ++between;
        if (i > 0) {
            EXPECT_GE(frames[i].at - frames[i - 1].at, 15) << "frames keep the display's pace";
        }
    }
    EXPECT_GE(between, 3) << "the slide is seen on its way";
    EXPECT_EQ(frames.back().x, 0);
}

TEST_F(PlatformTest, AnEventWaitingWhileTheLoopIsBusyIsTimedFromItsOwnStamp) {
    Services& s = platform->services();
    auto& card = fullStage(s.stage.root(), "card");
    std::int64_t pressedAt = -1, busyEnd = -1;
    card.onPress = [&] {
        pressedAt = s.scheduler.now();
        s.app.exit();
    };
    Clicker clicker(s.app, {50});
    Handle busy = s.scheduler.after(100, [&] {
        clicker.from = s.app.millisSinceStart();
        SDL_Delay(200);  // a long step: the click waits in the queue meanwhile
        busyEnd = s.app.millisSinceStart();
    });
    Handle guard = s.scheduler.after(3000, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);

    ASSERT_EQ(clicker.pushed().size(), 1u);
    std::int64_t pushed = clicker.pushed()[0];
    ASSERT_LT(pushed, busyEnd);
    EXPECT_GE(pressedAt, pushed);
    EXPECT_LE(pressedAt, pushed + 20) << "not at its dispatch, " << busyEnd - pushed << " ms later";
}

// The sentence round's rule: a right tap closes the tiles for a 750 ms pause.
TEST_F(PlatformTest, ASecondTapInsideThePauseThatAPressStartedIsIgnored) {
    Services& s = platform->services();
    auto& tile = fullStage(s.stage.root(), "tile");
    bool allow = true;
    std::vector<std::int64_t> taken, ignored;
    Handle pause, done;
    tile.onPress = [&] {
        if (!allow) {
            ignored.push_back(s.scheduler.now());
            return;
        }
        taken.push_back(s.scheduler.now());
        allow = false;
        pause = s.scheduler.after(750, [&] { allow = true; });
        if (taken.size() == 2) done = s.scheduler.after(50, [&] { s.app.exit(); });
    };
    Clicker clicker(s.app, {700, 820, 1600});  // a long sleep, a double tap, a tap after the pause
    Handle wake = wakeOnce(s, clicker, 100);
    Handle guard = s.scheduler.after(5000, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);

    ASSERT_EQ(clicker.pushed().size(), 3u);
    ASSERT_EQ(taken.size(), 2u);
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_NEAR(static_cast<double>(ignored[0] - taken[0]), 120, 20);
    EXPECT_GE(taken[1] - taken[0], 750);
}

// The main menu's case: a tile that opens on release what then slides in under the finger.
TEST_F(PlatformTest, ADoubleClickOnWhatOpensASlideInPressesNothingThatSlidIn) {
    Services& s = platform->services();
    auto& tile = fullStage(s.stage.root(), "tile");
    std::vector<std::int64_t> cardPresses;
    Handle load, slide, done;
    tile.onRelease = [&] {
        load = s.scheduler.after(0, [&] {  // ready in the next step, as a module is
            auto& layer = s.stage.root().add<Node>("topic");
            auto& card = fullStage(layer, "card");
            card.onPress = [&] {
                cardPresses.push_back(s.scheduler.now());
                done = s.scheduler.after(50, [&] { s.app.exit(); });
            };
            slide = transition(s, layer, Prop::X, -400, 0, 150);
        });
    };
    Clicker clicker(s.app, {300, 420, 1000});  // a double click 120 ms apart, then a click
    Handle wake = wakeOnce(s, clicker, 100);
    Handle guard = s.scheduler.after(4000, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);

    ASSERT_EQ(clicker.pushed().size(), 3u);
    ASSERT_EQ(cardPresses.size(), 1u) << "the double click's second press went to the card";
    EXPECT_GE(cardPresses[0], clicker.pushed()[2]) << "the card took the double click's second press";
}

// A round that ends on a tap: the results open under the finger and settle first.
TEST_F(PlatformTest, TapsOnAScreenThatOpenedUnderThemWaitUntilItHasSettled) {
    Services& s = platform->services();
    auto& tile = fullStage(s.stage.root(), "tile");
    std::vector<std::int64_t> resultPresses;
    Handle settling, done;
    std::int64_t openedAt = -1;
    tile.onPress = [&] {
        openedAt = s.scheduler.now();
        s.stage.root().removeChild(tile);
        auto& results = fullStage(s.stage.root(), "results");
        results.onPress = [&] {
            resultPresses.push_back(s.scheduler.now());
            done = s.scheduler.after(50, [&] { s.app.exit(); });
        };
        settling = s.stage.settle();
    };
    Clicker clicker(s.app, {300, 800, 1600});  // taps half a second apart, then one aimed
    Handle wake = wakeOnce(s, clicker, 100);
    Handle guard = s.scheduler.after(5000, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);

    ASSERT_EQ(clicker.pushed().size(), 3u);
    ASSERT_EQ(resultPresses.size(), 1u) << "a tap half a second after the opening went through";
    EXPECT_NEAR(static_cast<double>(openedAt - clicker.pushed()[0]), 0, 20) << "timed from the tap";
    EXPECT_GE(resultPresses[0], clicker.pushed()[2]);
}

TEST_F(PlatformTest, TheGamesClockStandsWhileTheAppIsInTheBackground) {
    Services& s = platform->services();
    int ticks = 0;
    Handle tick = s.scheduler.every(100, [&] { ++ticks; });
    auto windowEvent = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&e);
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Real time passes in the background; the system then brings the app back.
    std::thread back([&] {
        SDL_Delay(700);
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    Handle stop;
    s.app.setHandlers({{}, [&] { stop = s.scheduler.after(150, [&] { s.app.exit(); }); }, {}});
    Handle guard = s.scheduler.after(3000, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);
    back.join();
    EXPECT_LE(ticks, 1) << "no timer ran, nor caught up, for the time in the background";
    EXPECT_LT(s.app.millisSinceStart(), 400);
}

// A new screen's first frame draws its shapes directly; once the screen has stood still a
// moment, a frame of its own cuts their pictures (and shows them), so that the first press
// on the screen does not make the player wait for it.
TEST(PlatformFrames, ANewScreensPicturesAreCutInAFrameOfItsOwnOnceItStandsStill) {
    useHeadlessDrivers();
    lx::testing::TempFolder home;
    SDL_setenv("XDG_DATA_HOME", home.path().string().c_str(), 1);
    std::filesystem::path trace = home.path() / "trace";
    SDL_setenv("LEXIMBA_TRACE", trace.string().c_str(), 1);
    std::string error;
    auto platform = SdlPlatform::create({}, &error);
    SDL_setenv("LEXIMBA_TRACE", "", 1);
    ASSERT_TRUE(platform) << error;
    Services& s = platform->services();
    long long shownNs = 0;
    Handle screen = s.scheduler.after(100, [&] {
        fullStage(s.stage.root(), "screen");
        auto& card = s.stage.root().add<Shape>("card");
        card.roundRect(20.5f, 100.25f, 200, 120, 14, Colour::rgb(0x2E4A7D));
        shownNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    });
    Handle stop = s.scheduler.after(700, [&] { s.app.exit(); });
    EXPECT_EQ(platform->run(), 0);

    struct Frame {
        long long start = 0, end = 0;
        std::size_t pixels = 0;
    };
    std::vector<Frame> frames;  // from the new screen's first on
    std::ifstream in(trace);
    for (std::string word; in >> word;) {
        Frame f;
        if (word == "frame" && in >> f.start >> f.end >> f.pixels && f.start >= shownNs) frames.push_back(f);
    }
    ASSERT_EQ(frames.size(), 2u) << "the screen's first frame, and the one that cuts its pictures";
    EXPECT_GT(frames[0].pixels, 0u);
    EXPECT_GE(frames[1].start - frames[0].end, 150'000'000) << "once the screen stood still";
    EXPECT_GT(frames[1].pixels, 0u) << "the pictures shown where the shapes were drawn";
}

}  // namespace
}  // namespace lx::sdl
