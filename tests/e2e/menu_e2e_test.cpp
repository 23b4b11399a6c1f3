// The real game under Xvfb: first launch, the notice closed and the settings popup's mute
// toggle clicked with xdotool, Escape closing the popup and then leaving, the flag saved at
// exit; a double click on a tile.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/process.h"

namespace lx::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// The window opens at 450 x 770 pixels; the 390 x 667 stage is scaled to fit it.
constexpr float windowW = 450, windowH = 770;
const float scale = std::min(windowW / 390.f, windowH / 667.f);
int px(float stageX) { return static_cast<int>(std::lround(stageX * scale + (windowW - 390 * scale) / 2)); }
int py(float stageY) { return static_cast<int>(std::lround(stageY * scale + (windowH - 667 * scale) / 2)); }

template <class F>
bool waitFor(F done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

json readJson(const fs::path& p) {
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

Ppm readPpm(const fs::path& p) {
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
        for (int n = 90 + ::getpid() % 400;; ++n) {
            if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
                display = ":" + std::to_string(n);
                break;
            }
        }
        xvfb = std::make_unique<Process>(
            std::vector<std::string>{"Xvfb", display, "-screen", "0", "600x900x24", "-nolisten", "tcp"},
            std::map<std::string, std::string>{}, (home / "xvfb.log").string());
        ASSERT_TRUE(waitFor([&] { return run({"xdpyinfo", "-display", display}, {}, 5s).code == 0; }, 15s))
            << "Xvfb did not start";
    }
    void TearDown() override {
        game.reset();
        xvfb.reset();
        if (!HasFailure()) fs::remove_all(home);
    }

    std::map<std::string, std::string> env() const {
        return {{"DISPLAY", display}, {"HOME", home.string()}, {"XDG_DATA_HOME", ""}};
    }
    Output xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return run(args, {{"DISPLAY", display}});
    }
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
    std::unique_ptr<Process> xvfb, game;
};

TEST_F(GameWindow, FirstLaunchMuteThenEscapeTwiceLeavesCleanlyWithTheFlagSaved) {
    std::string window = launch();
    ASSERT_FALSE(window.empty());
    json first = readJson(profileFile());
    EXPECT_EQ(first, (json{{"nick", "GUEST"}, {"score", 0}, {"best", 0}, {"consent", 0}, {"rated", 0}, {"mute", 0},
                           {"update2", 1}}));

    // A look at the screen: the notice's ribbon and the menu around it are drawn.
    std::this_thread::sleep_for(300ms);
    fs::path shot = home / "menu.ppm";
    Output grab = run({"import", "-window", "root", "-depth", "8", "ppm:" + shot.string()}, {{"DISPLAY", display}});
    ASSERT_EQ(grab.code, 0) << grab.out;
    Ppm img = readPpm(shot);
    ASSERT_GT(img.w, 0);
    Output geo = xdo({"getwindowgeometry", window});
    int wx = 0, wy = 0;
    if (auto at = geo.out.find("Position: "); at != std::string::npos)
        std::sscanf(geo.out.c_str() + at, "Position: %d,%d", &wx, &wy);
    auto ribbon = img.at(wx + px(60), wy + py(200));
    EXPECT_NEAR(ribbon[0], 0xFF, 12);
    EXPECT_NEAR(ribbon[1], 0xB6, 12);
    EXPECT_NEAR(ribbon[2], 0x27, 12);
    std::set<int> colours;
    for (int y = wy; y < wy + static_cast<int>(windowH) && y < img.h; y += 3)
        for (int x = wx; x < wx + static_cast<int>(windowW) && x < img.w; x += 3) {
            auto c = img.at(x, y);
            colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
        }
    EXPECT_GT(colours.size(), 60u) << "the window looks empty";

    // The notice's button first: while the notice stands, nothing beneath it takes a click.
    click(window, 195, 394);
    ASSERT_TRUE(waitFor(
        [&] {
            json p = readJson(profileFile());
            return p.is_object() && p.value("update1", 0) == 1;
        },
        10s))
        << "the notice did not close";
    // The gear, then the sound row of the popup.
    click(window, 352, 36);
    click(window, 274, 98);

    xdo({"windowfocus", "--sync", window});
    xdo({"key", "--window", window, "Escape"});
    std::this_thread::sleep_for(400ms);
    EXPECT_FALSE(game->wait(0ms)) << "the first Escape only closes the popup";
    xdo({"key", "--window", window, "Escape"});

    auto code = game->wait(15s);
    ASSERT_TRUE(code) << "the game did not leave";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(readJson(profileFile())["mute"], 1);
}

TEST_F(GameWindow, ADoubleClickOnATileOpensTheTopicAndPressesNothingInIt) {
    std::string window = launch();
    ASSERT_FALSE(window.empty());
    click(window, 195, 394);          // the notice's button
    std::this_thread::sleep_for(1s);  // the game sleeps, waiting for the player

    // Two clicks 120 ms apart on the first tile; its first mode's card slides in under them.
    click(window, 102, 153, 2, 120);
    ASSERT_TRUE(waitFor([&] { return fs::exists(storeFile("articles")); }, 10s)) << "the topic never opened";
    std::this_thread::sleep_for(700ms);
    EXPECT_FALSE(readJson(storeFile("articles")).contains("helped")) << "the mode card took the second click";

    // The card itself works, and the check above would have seen it: its how-to marks the hint as seen.
    click(window, 156, 168);
    EXPECT_TRUE(waitFor([&] { return readJson(storeFile("articles")).value("helped", 0) == 1; }, 5s));
}

}  // namespace
}  // namespace lx::e2e
