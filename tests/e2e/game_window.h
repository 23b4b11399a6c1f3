#pragma once
// The real game in a window of an Xvfb display of its own, with a home folder of its own,
// clicked with xdotool: what the end-to-end tests share.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/e2e/xvfb_display.h"

namespace lx::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// The window opens at 450 x 770 pixels; the 390 x 667 stage is scaled to fit it.
constexpr float windowW = 450, windowH = 770;
const float scale = std::min(windowW / 390.f, windowH / 667.f);
inline int px(float stageX) {
    return static_cast<int>(std::lround(stageX * scale + (windowW - 390 * scale) / 2));
}
inline int py(float stageY) {
    return static_cast<int>(std::lround(stageY * scale + (windowH - 667 * scale) / 2));
}

template <class F>
inline bool waitFor(F done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

inline json readJson(const fs::path& p) {
    std::ifstream in(p);
    if (!in) return nullptr;
    return json::parse(in, nullptr, false);
}

struct Ppm {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    std::array<int, 3> at(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline Ppm readPpm(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    Ppm img;
    std::string magic;
    int maxv = 0;
    in >> magic >> img.w >> img.h >> maxv;
    in.get();
    if (magic != "P6" || maxv != 255) return {};
    img.rgb.resize(static_cast<std::size_t>(img.w) * img.h * 3);
    in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    return img;
}

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("leximba-e2e-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        xvfb = std::make_unique<XvfbDisplay>((home / "xvfb.log").string());
        ASSERT_TRUE(xvfb->ready()) << "Xvfb did not start";
        display = xvfb->name();
    }
    void TearDown() override {
        game.reset();
        xvfb.reset();
        if (!HasFailure()) fs::remove_all(home);
    }

    std::map<std::string, std::string> env() const {
        return {{"DISPLAY", display}, {"HOME", home.string()}, {"XDG_DATA_HOME", ""}};
    }
    Output xdo(std::vector<std::string> args) { return xvfb->xdo(std::move(args)); }
    fs::path profileFile() const { return home / ".local/share/leximba/leximbaSssss.json"; }
    fs::path storeFile(const std::string& name) const {
        return home / ".local/share/leximba" / (name + ".json");
    }

    // Starts the game and waits for its menu; the game's window id, empty if it never came.
    std::string launch() {
        auto vars = env();
        vars.erase("XDG_DATA_HOME");
        game = std::make_unique<Process>(std::vector<std::string>{LEXIMBA_BINARY}, vars,
                                         (home / "game.log").string());
        // The menu has been entered once the notice is marked as shown.
        bool menu = waitFor(
            [&] {
                json p = readJson(profileFile());
                return p.is_object() && p.value("update2", 0) == 1;
            },
            30s);
        EXPECT_TRUE(menu) << "the menu never came up; see " << (home / "game.log");
        if (!menu) return {};
        Output found = xdo({"search", "--sync", "--name", "Leximba"});
        EXPECT_EQ(found.code, 0) << found.out;
        return found.code == 0 ? found.out.substr(0, found.out.find('\n')) : std::string();
    }
    // Clicks at a point of the stage, `times` times `gapMs` apart, and lets the game answer.
    void click(const std::string& window, float sx, float sy, int times = 1, int gapMs = 0) {
        Output o = xdo({"mousemove", "--window", window, std::to_string(px(sx)), std::to_string(py(sy)),
                        "click", "--repeat", std::to_string(times), "--delay", std::to_string(gapMs), "1"});
        ASSERT_EQ(o.code, 0) << o.out;
        std::this_thread::sleep_for(300ms);
    }

    fs::path home;
    std::string display;
    std::unique_ptr<XvfbDisplay> xvfb;
    std::unique_ptr<Process> game;
};

}  // namespace lx::e2e
