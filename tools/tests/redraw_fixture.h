#pragma once
// The kept picture beside a full redraw, on a renderer of the test's kind: the fixture, and
// the game with the app's own topics played frame by frame through both.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/modules.h"
#include "platform/sdl/tests/frame_compare.h"
#include "platform/testing/driver.h"
#include "shell/shell.h"

namespace lx::gallery {

// The real fonts, and the renderer of the test's kind at the window's starting size.
class Redraw : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string error;
        fonts = sdl::FontSet::load(sdl::FontSet::defaultFolder(), &error);
        ASSERT_TRUE(fonts) << error;
        metricsOwned = std::make_unique<sdl::TtfTextMetrics>(*fonts);
        framesOwned = std::make_unique<sdl::ComparedFrames>(GetParam(), *fonts, 450, 770);
        if (!framesOwned->unavailable().empty()) GTEST_SKIP() << framesOwned->unavailable();
    }
    std::unique_ptr<sdl::FontSet> fonts;
    std::unique_ptr<sdl::TtfTextMetrics> metricsOwned;
    std::unique_ptr<sdl::ComparedFrames> framesOwned;
};

// The game with the app's own topics, played frame by frame at the display's pace, every
// frame shown both ways; playing stops at the first frame that differs.
class Played {
public:
    Played(const sdl::TtfTextMetrics& metrics, sdl::ComparedFrames& frames)
        : d_(optionsWith(metrics)), frames_(frames) {
        registerModules(d_.modules(), d_.services());
        std::ofstream(d_.storeFile(ProfileStore::storeName))
            << R"({"nick":"ZOE","score":120,"best":80,"consent":1,"rated":0,"mute":0,"update1":1,"update2":1})";
        shell_ = &d_.root().add<Shell>(d_.services());
        shell_->start();
    }
    lx::testing::Driver& driver() { return d_; }
    Shell& shell() { return *shell_; }
    int shown() const { return shown_; }

    void play(const char* what, int frameCount) {
        SCOPED_TRACE(what);
        for (int i = 0; i < frameCount && !failed_; ++i) {
            d_.advance(17);
            sdl::PixelDifference diff = frames_.frame(d_.root(), d_.stage().pressed());
            if (frames_.shown.presented) ++shown_;
            if (diff.most != 0) {
                failed_ = true;
                ADD_FAILURE() << "frame " << i << ", at " << diff.x << "," << diff.y;
            }
        }
    }
    // The clock moved on by `ms` with no frame shown: the next frame shows all that changed.
    void skip(std::int64_t ms) { d_.advance(ms); }
    // A tap; with `held`, a press held for a few frames (the control shrinks), then let go.
    void tap(const std::string& path, bool held = false) {
        if (!held) return d_.tap(path);
        d_.press(path);
        play(path.c_str(), 4);
        d_.release(path);
    }
    void tap(Node* n, bool held = false) {
        if (n) return tap(n->path(), held);
        ADD_FAILURE() << "nothing to tap";
        failed_ = true;
    }
    // Through the intro (played, or skipped to the menu's last frames) to the main menu,
    // and into the topic of `module`.
    void openTopic(std::string_view module, bool playIntro = true) {
        if (!playIntro) skip(Shell::introMs);
        play("the intro, then the menu", playIntro ? 130 : 10);
        int tile = 1;
        while (Shell::moduleName(tile) && Shell::moduleName(tile) != module) ++tile;
        ASSERT_NE(Shell::moduleName(tile), nullptr) << module;
        tap(d_.root().findDeep("menu/g" + std::to_string(tile)), true);
        play("the topic's menu coming", 40);
    }
    // From the topic's menu through its rules into a round, the loading bar's `loadingMs`
    // mostly skipped.
    void enterRound(const std::string& topic, const std::string& menuButton, const std::string& startButton,
                    int loadingMs) {
        tap(topic + "/" + menuButton);
        play("the rules coming", 20);
        tap(topic + "/" + startButton);
        play("getting ready", 10);
        skip(loadingMs);
    }
    // Each letter of `letters` typed on the device's keyboard, a few frames apart.
    void typeSlowly(std::string_view letters) {
        for (char c : letters) {
            d_.typeKeys(std::string(1, c));
            play("typing", 2);
        }
    }

private:
    static lx::testing::Driver::Options optionsWith(const sdl::TtfTextMetrics& metrics) {
        lx::testing::Driver::Options options;
        options.metrics = &metrics;
        return options;
    }
    lx::testing::Driver d_;
    sdl::ComparedFrames& frames_;
    Shell* shell_ = nullptr;
    int shown_ = 0;
    bool failed_ = false;
};

}  // namespace lx::gallery
