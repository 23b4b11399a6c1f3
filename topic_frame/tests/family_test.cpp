// A new family needs nothing outside its own code, the catalogue and the registry: two
// stand-in families, one on the common frame and one on a frame of its own over the core,
// hosted by the real shell.
#include <gtest/gtest.h>

#include "platform/ui/widgets.h"
#include "topic_frame/tests/topic_fixture.h"

namespace lx::testing {
namespace {

// On the common frame: two modes, the second practice; its round is one button that ends
// it with 30 points, and it adds a switch to the menu.
FrameSettings standInFrame() {
    FrameSettings f;
    f.topic = topicByModule("english_verbs");
    f.modes = {{"TIMED", "AGAINST THE CLOCK", "Type the forms.", "", false, true},
               {"PRACTICE", "NO CLOCK", "At your own pace.", "", true, false}};
    f.tips = {"ONE TIP ONLY."};
    f.progressWhenMissing = true;
    f.progressOnOver = true;
    return f;
}

class StandInTopic : public Topic {
public:
    StandInTopic(Services& s, const FrameSettings& f) : Topic(s, f) {
        addScreen("typing", [this, &s](Node& layer, Scope&) {
            ui::addBackground(layer);
            ui::addButton(layer, s.metrics, "btnDone", "DONE", 100, 300, 190, 60).onPress = [this] {
                endRound(30);
            };
        });
    }
    int switched = 0;

protected:
    std::string roundScreen(int) const override { return "typing"; }
    void extendMenu(Node& layer, Scope&) override {
        ui::addButton(layer, services().metrics, "btnSwitch", "SWITCH", 100, 560, 190, 44).onPress = [this] {
            ++switched;
        };
    }
};

// A frame of its own on the core: a menu with one tile, a round, and a results screen that
// keeps the topic total under `score`.
class OwnFrameTopic : public TopicCore {
public:
    explicit OwnFrameTopic(Services& s)
        : TopicCore(s, *topicByModule("synonyms"), SoundRule{false, false}) {
        addScreen("menu", [this, &s](Node& layer, Scope&) {
            ui::addBackground(layer);
            ui::addButton(layer, s.metrics, "g1", "PLAY", 100, 200, 190, 60).onPress = [this] {
                go("game1");
            };
            ui::addButton(layer, s.metrics, "btnQuit", "QUIT", 100, 300, 190, 60).onPress = [this] {
                hlavni().ukonci();
            };
        });
        addScreen("game1", [this, &s](Node& layer, Scope&) {
            ui::addBackground(layer);
            ui::addButton(layer, s.metrics, "btnExit", "END", 100, 300, 190, 60).onPress = [this] {
                endRound(12);
            };
        });
        addScreen("over", [this, &s](Node& layer, Scope&) {
            ui::addBackground(layer);
            addPoints("score", score);
            store().flush();
            hlavni().saveScore(score);
            ui::addText(layer, s.metrics, "tf_score", std::to_string(score), 195, 100, 40, ui::text,
                        Align::Centre);
        });
    }
    bool isPractice(int) const override { return false; }
    void checkTotal() override {}
    Node* btnPoints() override { return nullptr; }
    void disablePoints() override {}
};

class FamilyTest : public TopicTest {
protected:
    void SetUp() override {
        d.modules().add("english_verbs",
                        [this] { return std::make_unique<StandInTopic>(d.services(), frame); });
        d.modules().add("synonyms", [this] { return std::make_unique<OwnFrameTopic>(d.services()); });
    }
    FrameSettings frame = standInFrame();
};

TEST_F(FamilyTest, AStandInOnTheCommonFramePlaysItsModesThroughTheFramesScreens) {
    startShell();
    auto& t = dynamic_cast<StandInTopic&>(open(5));
    EXPECT_EQ(d.node(at("menu/b3")), nullptr) << "two modes, two buttons";
    d.tap(at("menu/btnSwitch"));
    EXPECT_EQ(t.switched, 1);

    d.tap(at("menu/b1"));
    EXPECT_EQ(d.text(at("howto/btnSubmit/info1/tf_page")), "1/1");
    d.tap(at("howto/btnStart"));
    EXPECT_EQ(d.screen(), "typing");
    d.tap(at("typing/btnDone"));
    EXPECT_EQ(d.screen(), "over");
    EXPECT_EQ(store("verbss")["total"], 30);
    EXPECT_EQ(store("verbss")["progress1"], (nlohmann::json{0, 30}));
    EXPECT_EQ(shell->profile().score(), 30);

    // The practice mode scores nothing and returns to the menu.
    d.tap(at("over/btnExit"));
    d.tap(at("menu/b2"));
    EXPECT_FALSE(d.node(at("howto/btnProgress"))->visible);
    d.tap(at("howto/btnStart"));
    d.tap(at("typing/btnDone"));
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_EQ(store("verbss")["total"], 30);
}

TEST_F(FamilyTest, AStandInOnAFrameOfItsOwnGetsTheHostTheStoreAndTheEndOfARound) {
    startShell();
    shell->chooseGame(7);
    d.advance(200);
    auto* t = dynamic_cast<OwnFrameTopic*>(shell->module());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->hasHost());
    d.tap("synonyms/menu/g1");
    d.tap("synonyms/game1/btnExit");
    EXPECT_EQ(d.text("synonyms/over/tf_score"), "12");
    EXPECT_EQ(store("synonymspremium")["score"], 12);
    EXPECT_EQ(shell->profile().score(), 12);
    d.key(Key::Back);
    EXPECT_EQ(shell->module(), nullptr);
    EXPECT_EQ(d.text("menu/tf_overall"), "OVERALL: 12");
}

}  // namespace
}  // namespace lx::testing
