#pragma once
// A topic on the real frame with a stand-in round, hosted by the real shell on a
// headless driver.

#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "platform/testing/driver.h"
#include "platform/ui/widgets.h"
#include "shell/shell.h"
#include "shell/tests/stub_panels.h"
#include "topic_frame/topic.h"
#include "topics/sentence_gap/sentence_frames.h"

namespace lx::testing {

// The round: `preload` goes straight to `game`, whose `btnEnd` ends the round with the
// points the test set (practice returns to the menu). It ticks a one-second timer and
// plays a sound, so a test can see both stop.
class FixtureTopic : public Topic {
public:
    FixtureTopic(Services& s, const FrameSettings& f, std::int64_t* points, int* ticks) : Topic(s, f) {
        addScreen("preload", [this](Node&, Scope&) { go("game"); });
        addScreen("game", [this, points, ticks, &s](Node& layer, Scope& scope) {
            ui::addBackground(layer);
            auto& end = ui::addButton(layer, s.metrics, "btnEnd", "END", 100, 300, 190, 60);
            end.onPress = [this, points] {
                score = *points;
                if (getRelax())
                    goMenu();
                else
                    goOver();
            };
            scope.keep(s.scheduler.every(1000, [ticks] { ++*ticks; }));
            playSound("comboSound");
        });
    }

protected:
    void fillReview(Node& content) override { content.add<Node>("reviewed"); }
};

class TopicTest : public ::testing::Test {
protected:
    explicit TopicTest(Driver::Options o = {}) : d(std::move(o)) {}

    void SetUp() override {
        for (const char* name : {"articles", "pronouns", "conditionals"})
            d.modules().add(name, [this, name] {
                return std::make_unique<FixtureTopic>(d.services(), *sentenceFrameFor(name), &points, &ticks);
            });
    }

    // The shell up to its menu, with the update notice already seen.
    void startShell(const char* profile =
                        R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})") {
        std::ofstream(d.storeFile(ProfileStore::storeName)) << profile;
        shell = &d.root().add<Shell>(d.services());
        d.setScreenProbe([this] {
            Topic* t = topic();
            return t ? t->screen() : shell->screen();
        });
        shell->start();
        d.advance(Shell::introMs);
        shell->setPanelFactory(stubPanels(&panels));
    }

    // Chooses the topic on the main menu and lets it slide in.
    Topic& open(int tile) {
        d.tap("menu/g" + std::to_string(tile));
        d.advance(200);
        EXPECT_EQ(shell->hraju, 1);
        return *topic();
    }

    Topic* topic() const { return shell ? dynamic_cast<Topic*>(shell->module()) : nullptr; }

    // A path inside the loaded topic ("menu/b1" becomes "articles/menu/b1").
    std::string at(const std::string& path) const { return topic()->name() + "/" + path; }

    // From the topic's menu through how-to to the end of a round worth `pts`.
    void playRound(int mode, std::int64_t pts) {
        points = pts;
        d.tap(at("menu/b" + std::to_string(mode)));
        d.tap(at("howto/btnStart"));
        d.tap(at("game/btnEnd"));
    }

    nlohmann::json store(const std::string& name) { return d.storeJson(name); }
    void writeStore(const std::string& name, const std::string& content) {
        std::ofstream(d.storeFile(name)) << content;
    }

    using Panel = OpenedPanel;

    Driver d;
    Shell* shell = nullptr;
    std::vector<Panel> panels;
    std::int64_t points = 0;
    int ticks = 0;
};

}  // namespace lx::testing
