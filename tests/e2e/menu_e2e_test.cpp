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

#include "tests/e2e/game_window.h"

namespace lx::e2e {
namespace {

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
