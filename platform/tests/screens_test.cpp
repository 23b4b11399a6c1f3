#include "platform/screens.h"

#include <gtest/gtest.h>

#include "platform/scheduler.h"
#include "platform/stage.h"

namespace lx {
namespace {

class ScreensTest : public ::testing::Test {
protected:
    Scheduler scheduler;
    Stage stage{scheduler};
    Screens screens{stage.root()};
    std::vector<std::string> log;
    std::map<std::string, int> builds;

    void SetUp() override {
        screens.add("menu", [this](Node& layer, Scope& scope) {
            ++builds["menu"];
            auto& btn = layer.add<Shape>("btnStart");
            btn.rect(0, 0, 100, 40, Colour{});
            btn.onPress = [this] {
                log.push_back("start pressed");
                screens.go("game");
                log.push_back("handler goes on");
            };
            auto& toggle = layer.add<Node>("btnMute");
            toggle.add<Node>("on").lookTag = 1;
            toggle.add<Node>("off").lookTag = 2;
            scope.keep(scheduler.every(100, [this] { log.push_back("menu tick"); }));
        });
        screens.add("game", [this](Node& layer, Scope&) {
            ++builds["game"];
            layer.add<Node>("mcWords");
        });
        screens.add("restart", [this](Node&, Scope&) {
            ++builds["restart"];
            screens.go("menu");
            log.push_back("restart set-up ends");
        });
    }
};

TEST_F(ScreensTest, GoingToAScreenBuildsItFresh) {
    screens.go("menu");
    EXPECT_EQ(screens.label(), "menu");
    Node* toggle = screens.layer().find("btnMute");
    ASSERT_NE(toggle, nullptr);
    toggle->setLook(2);
    toggle->visible = false;
    NodeRef old(toggle);

    screens.go("menu");
    EXPECT_FALSE(old);  // the old nodes are gone
    Node* fresh = screens.layer().find("btnMute");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->look(), 1);
    EXPECT_TRUE(fresh->visible);
    EXPECT_EQ(builds["menu"], 2);
    EXPECT_EQ(stage.root().children().size(), 1u);  // one screen layer at a time
}

TEST_F(ScreensTest, GoFromAHandlerOfTheOldScreen) {
    screens.go("menu");
    stage.press({10, 10});
    EXPECT_EQ(screens.label(), "game");
    EXPECT_EQ(log, (std::vector<std::string>{"start pressed", "handler goes on"}));
    EXPECT_EQ(stage.pressed(), nullptr);
    stage.release({10, 10});
    ASSERT_NE(screens.layer().find("mcWords"), nullptr);
    scheduler.advanceTo(1000);  // the menu's timer went with the menu
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ScreensTest, GoFromASetUpGoesOnOnceTheSetUpReturns) {
    screens.go("game");
    screens.go("restart");
    EXPECT_EQ(screens.label(), "menu");
    EXPECT_EQ(builds["restart"], 1);
    EXPECT_EQ(builds["menu"], 1);
    EXPECT_EQ(log, std::vector<std::string>{"restart set-up ends"});
    EXPECT_EQ(stage.root().children().size(), 1u);
    EXPECT_NE(screens.layer().find("btnStart"), nullptr);
}

TEST_F(ScreensTest, CloseLeavesNoScreenAndStopsItsWork) {
    screens.go("menu");
    scheduler.advanceTo(100);
    screens.close();
    scheduler.advanceTo(1000);
    EXPECT_EQ(log, std::vector<std::string>{"menu tick"});
    EXPECT_EQ(screens.label(), "");
    EXPECT_TRUE(stage.root().children().empty());
}

TEST_F(ScreensTest, EachScreenIsALayerNamedByItsLabelOnTopOrBeneath) {
    auto& popup = stage.root().add<Node>("popup");
    screens.go("menu");
    EXPECT_EQ(stage.root().children().back()->name(), "menu");
    EXPECT_NE(stage.root().find("menu/btnStart"), nullptr);

    Node host("host");
    auto& overlay = host.add<Node>("overlay");
    Screens under(host, true);
    under.add("game", [](Node& layer, Scope&) { layer.add<Node>("mcWords"); });
    under.add("over", [](Node& layer, Scope&) { layer.add<Node>("btnAgain"); });
    under.go("game");
    under.go("over");  // a new screen stays beneath what was put over the screens
    ASSERT_EQ(host.children().size(), 2u);
    EXPECT_EQ(host.children()[0]->name(), "over");
    EXPECT_EQ(host.children()[1].get(), &overlay);
    (void)popup;
}

}  // namespace
}  // namespace lx
