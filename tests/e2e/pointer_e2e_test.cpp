// The backend's pointer in a real window of an Xvfb display, driven with xdotool. The X
// server sends the window no moves while no button is held, so SDL never learns where the
// pointer went between presses: clicks after such moves, drags, drags off a control, wheel
// turns, a click as soon as the window shows, a click after the pointer left and came back
// and a double click must all still land where the pointer is.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/letterbox.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/testing/temp_folder.h"
#include "tests/e2e/window_moves.h"
#include "tests/e2e/xvfb_display.h"

namespace lx::sdl {
namespace {

using namespace std::chrono_literals;

constexpr int windowW = 450, windowH = 770;  // the window's size, centred on Xvfb's 600 x 900
constexpr int windowLeft = (600 - windowW) / 2, windowTop = (900 - windowH) / 2;
const char* const title = "Pointer test";

// A point of the stage in the window's pixels, as xdotool takes them.
std::vector<std::string> at(Point stage) {
    Point px = Letterbox::fit(windowW, windowH).toPixels(stage);
    return {std::to_string(std::lround(px.x)), std::to_string(std::lround(px.y))};
}

struct Rect {
    float x, y, w, h;
    Point centre() const { return {x + w / 2, y + h / 2}; }
};
const Rect leftTile{20, 60, 160, 120}, rightTile{210, 60, 160, 120}, knobStart{40, 300, 100, 100},
    list{210, 300, 160, 300}, empty{20, 520, 160, 100};

class PointerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = std::make_unique<e2e::XvfbDisplay>((home.path() / "xvfb.log").string());
        ASSERT_TRUE(xvfb->ready()) << "Xvfb did not start";
        ::setenv("DISPLAY", xvfb->name().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        ::setenv("LEXIMBA_TRACE", trace().c_str(), 1);
    }
    void TearDown() override {
        platform.reset();
        ::unsetenv("LEXIMBA_TRACE");
        xvfb.reset();
    }
    std::string trace() const { return (home.path() / "trace").string(); }

    // Opens the window with two tiles that take taps, a knob that follows a drag, a list
    // that takes the wheel, and the pointer's presence over the window followed.
    void open() {
        std::string error;
        SdlPlatform::Options options;
        options.title = title;
        options.windowW = windowW;
        options.windowH = windowH;
        platform = SdlPlatform::create(options, &error);
        ASSERT_TRUE(platform) << error;
        Services& s = platform->services();
        auto& background = s.stage.root().add<Shape>("background");
        background.rect(0, 0, Stage::width, Stage::height, Colour::rgb(0x203040));
        background.takesInput = false;
        auto tile = [&](const char* name, const Rect& r) {
            auto& t = s.stage.root().add<Shape>(name);
            t.rect(r.x, r.y, r.w, r.h, Colour::rgb(0x80a0c0));
            t.onPress = [this, name] { taps.push_back(std::string("press ") + name); };
            t.onRelease = [this, name] { taps.push_back(name); };
        };
        tile("left", leftTile);
        tile("right", rightTile);
        auto& k = s.stage.root().add<Shape>("knob");
        k.rect(knobStart.x, knobStart.y, knobStart.w, knobStart.h, Colour::rgb(0xc08040));
        k.onDrag = [&k](float dx, float dy) {
            k.x += dx;
            k.y += dy;
        };
        knob = &k;
        auto& l = s.stage.root().add<Shape>("list");
        l.rect(list.x, list.y, list.w, list.h, Colour::rgb(0x40c080));
        l.onWheel = [this](float notches) {
            taps.push_back("wheel " + std::to_string(std::lround(notches)));
        };
        presence = s.scheduler.every(10, [this] {
            bool in = SDL_GetMouseFocus() != nullptr;
            if (in != pointerIn) pointerEntries.push_back(in ? "in" : "out");
            pointerIn = in;
        });
    }

    // Runs the loop while `steps` plays on another thread, once the first frame is shown
    // (unless `atOnce`: as soon as the window is on the screen); then the loop ends.
    void play(const std::function<void(const std::string& window)>& steps, bool atOnce = false) {
        std::thread script([&] {
            if (!atOnce) {
                auto end = std::chrono::steady_clock::now() + 20s;
                while (!shown() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
                EXPECT_TRUE(shown()) << "no frame shown";
                std::this_thread::sleep_for(150ms);
            }
            e2e::Output found = xvfb->xdo({"search", "--sync", "--onlyvisible", "--name", title});
            EXPECT_EQ(found.code, 0) << found.out;
            if (found.code == 0) steps(found.out.substr(0, found.out.find('\n')));
            std::this_thread::sleep_for(300ms);  // the loop takes in the last events
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        Handle guard = platform->services().scheduler.after(30000, [&] { platform->services().app.exit(); });
        EXPECT_EQ(platform->run(), 0);
        script.join();
    }
    bool shown() const {
        std::ifstream in(trace());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("first-present") != std::string::npos;
    }

    void xdo(std::vector<std::string> args) {
        e2e::Output o = xvfb->xdo(std::move(args));
        EXPECT_EQ(o.code, 0) << o.out;
    }
    // xdotool's move to a point of the stage over the window.
    static std::vector<std::string> moveTo(const std::string& window, Point stage) {
        std::vector<std::string> a{"mousemove", "--window", window};
        for (auto& c : at(stage)) a.push_back(c);
        return a;
    }
    // Moves the pointer over the window along a zigzag, then to `to`, none of it heard.
    void wander(const std::string& window, Point to) {
        std::vector<std::string> a;
        for (int i = 0; i < 12; ++i) {
            auto m = moveTo(window, {30.f + static_cast<float>((i * 71) % 330),
                                     40.f + static_cast<float>((i * 113) % 580)});
            a.insert(a.end(), m.begin(), m.end());
            a.insert(a.end(), {"sleep", "0.01"});
        }
        auto m = moveTo(window, to);
        a.insert(a.end(), m.begin(), m.end());
        xdo(a);
    }
    void leave() {
        xdo({"mousemove", "5", "5"});  // the screen's corner, outside the window
        std::this_thread::sleep_for(150ms);
    }

    lx::testing::TempFolder home;
    std::unique_ptr<e2e::XvfbDisplay> xvfb;
    std::unique_ptr<SdlPlatform> platform;
    std::vector<std::string> taps;            // presses ("press left") and taps ("left") as they came
    std::vector<std::string> pointerEntries;  // "in" and "out", as SDL saw the pointer's presence
    bool pointerIn = false;
    Shape* knob = nullptr;
    Handle presence;
};

TEST_F(PointerWindow, TheServerSendsNoMovesWithoutAButtonAndClicksAndTheWheelLandUnderThePointer) {
    open();
    play([&](const std::string& window) {
        // Asked of the server itself: no client of it hears the window's free moves.
        e2e::WindowMoves moves = e2e::windowMoves(xvfb->name(), std::stoul(window));
        EXPECT_TRUE(moves.known);
        EXPECT_FALSE(moves.free) << "the window still hears every move";
        EXPECT_TRUE(moves.withButton) << "a drag's moves are not heard";
        wander(window, leftTile.centre());
        xdo({"click", "1"});
        wander(window, rightTile.centre());
        xdo({"click", "1"});
        wander(window, list.centre());
        xdo({"click", "4", "click", "5"});  // the wheel, away and back
        wander(window, empty.centre());
        xdo({"click", "1"});
    });
    EXPECT_EQ(taps, (std::vector<std::string>{"press left", "left", "press right", "right", "wheel 1",
                                              "wheel -1"}));
}

TEST_F(PointerWindow, ADragMovesItsControlAllTheWayAndADragOffATileTapsNothing) {
    open();
    const Point entry{300, 200};
    play([&](const std::string& window) {
        // The pointer comes in at `entry`, the last place SDL is told of, and wanders off
        // unheard; the drag ends right there, where SDL still thinks the pointer is.
        leave();
        xdo(moveTo(window, entry));
        std::this_thread::sleep_for(100ms);
        wander(window, knobStart.centre());
        auto drag = std::vector<std::string>{"mousedown", "1"};
        for (Point p : {Point{120, 380}, Point{200, 300}, entry}) {
            auto m = moveTo(window, p);
            drag.insert(drag.end(), m.begin(), m.end());
            drag.insert(drag.end(), {"sleep", "0.03"});
        }
        drag.insert(drag.end(), {"mouseup", "1"});
        xdo(drag);

        // Pressed on a tile, let go over the other one, and off the window.
        wander(window, leftTile.centre());
        auto off = std::vector<std::string>{"mousedown", "1", "sleep", "0.05"};
        auto m = moveTo(window, rightTile.centre());
        off.insert(off.end(), m.begin(), m.end());
        off.insert(off.end(), {"sleep", "0.05", "mouseup", "1"});
        xdo(off);
        wander(window, rightTile.centre());
        xdo({"mousedown", "1", "sleep", "0.05", "mousemove", "5", "5", "sleep", "0.05", "mouseup", "1"});
    });
    ASSERT_NE(knob, nullptr);
    Point start = knobStart.centre();
    EXPECT_NEAR(knob->x, entry.x - start.x, 1.5f);
    EXPECT_NEAR(knob->y, entry.y - start.y, 1.5f);
    EXPECT_EQ(taps, (std::vector<std::string>{"press left", "press right"}));
}

TEST_F(PointerWindow, AClickAsSoonAsTheWindowShowsAndAfterThePointerLeftAndCameBack) {
    // The pointer waits where the left tile will be; the click comes as the window maps.
    Point px = Letterbox::fit(windowW, windowH).toPixels(leftTile.centre());
    xvfb->xdo({"mousemove", std::to_string(windowLeft + std::lround(px.x)),
               std::to_string(windowTop + std::lround(px.y))});
    open();
    play(
        [&](const std::string& window) {
            xdo({"click", "1"});
            leave();
            // In again over the knob, then unheard to the right tile.
            xdo(moveTo(window, knobStart.centre()));
            std::this_thread::sleep_for(150ms);
            wander(window, rightTile.centre());
            xdo({"click", "1"});
        },
        true);
    EXPECT_EQ(taps, (std::vector<std::string>{"press left", "left", "press right", "right"}));
    EXPECT_EQ(pointerEntries, (std::vector<std::string>{"in", "out", "in"}));
}

TEST_F(PointerWindow, ADoubleClickTapsTheControlUnderThePointerTwice) {
    open();
    play([&](const std::string& window) {
        wander(window, leftTile.centre());
        xdo({"click", "--repeat", "2", "--delay", "80", "1"});
        wander(window, rightTile.centre());
        xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    });
    EXPECT_EQ(taps, (std::vector<std::string>{"press left", "left", "press left", "left", "press right",
                                              "right", "press right", "right"}));
}

}  // namespace
}  // namespace lx::sdl
