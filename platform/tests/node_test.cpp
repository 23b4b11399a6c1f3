#include "platform/node.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

Shape& square(Node& parent, std::string name, float x, float y, float size) {
    auto& s = parent.add<Shape>(std::move(name));
    s.rect(0, 0, size, size, Colour{});
    s.x = x;
    s.y = y;
    return s;
}

TEST(NodeTest, FindByInstanceNames) {
    Node root("stage");
    auto& menu = root.add<Node>("menu");
    auto& panel = menu.add<Node>("mcWords");
    auto& next = panel.add<Node>("btnNext");
    auto& other = root.add<Node>("popup");
    auto& deepNext = other.add<Node>("mcWords").add<Node>("btnNext");

    EXPECT_EQ(root.find("menu/mcWords/btnNext"), &next);
    EXPECT_EQ(root.find("menu"), &menu);
    EXPECT_EQ(root.find("popup/mcWords/btnNext"), &deepNext);
    EXPECT_EQ(menu.find("mcWords/btnNext"), &next);
    EXPECT_EQ(root.find("menu/btnNext"), nullptr);  // only direct children at each step
    EXPECT_EQ(root.find("menu/mcWords/btnNext/more"), nullptr);
    EXPECT_EQ(root.find("nothing"), nullptr);
    EXPECT_EQ(next.path(), "menu/mcWords/btnNext");
    // Deep: the first name may be any descendant, the shallowest that has the rest.
    EXPECT_EQ(root.findDeep("mcWords/btnNext"), &next);
    EXPECT_EQ(root.findDeep("btnNext"), &next);
    EXPECT_EQ(root.findDeep("mcWords/none"), nullptr);
}

TEST(NodeTest, BoundsUniteShownChildrenInTheParentsUnits) {
    Node group("group");
    square(group, "a", 10, 10, 20);
    auto& b = square(group, "b", 50, 0, 10);
    b.scaleX = 2;
    b.scaleY = 3;
    auto& hidden = square(group, "hidden", 500, 500, 10);
    hidden.visible = false;
    auto& otherLook = square(group, "otherLook", -100, -100, 10);
    otherLook.lookTag = 2;

    Rect r = group.bounds();
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.w, 60);  // 10 .. 70
    EXPECT_FLOAT_EQ(r.h, 30);  // 0 .. 30
    group.setLook(2);
    EXPECT_FLOAT_EQ(group.bounds().x, -100);
}

TEST(NodeTest, WidthIsBoundsTimesScaleAndSettingItScales) {
    auto n = std::make_unique<Node>("n");
    square(*n, "a", 0, 0, 40);
    n->scaleX = 0.5f;
    EXPECT_FLOAT_EQ(n->width(), 20);
    n->setWidth(120);
    EXPECT_FLOAT_EQ(n->scaleX, 3);
    EXPECT_FLOAT_EQ(n->width(), 120);
    n->setHeight(20);
    EXPECT_FLOAT_EQ(n->scaleY, 0.5f);

    Node empty;
    empty.setWidth(100);  // nothing to scale: stays as it was
    EXPECT_FLOAT_EQ(empty.scaleX, 1);
    EXPECT_FLOAT_EQ(empty.width(), 0);
}

TEST(NodeTest, WorldBoundsFollowRotationScaleAndParents) {
    Node root;
    auto& parent = root.add<Node>("p");
    parent.x = 100;
    parent.y = 50;
    auto& s = square(parent, "s", 0, 0, 10);
    s.rotation = 90;  // clockwise: the square now lies left of its origin
    s.scaleY = 2;
    Rect w = s.worldBounds();
    EXPECT_NEAR(w.x, 80, 1e-3);
    EXPECT_NEAR(w.y, 50, 1e-3);
    EXPECT_NEAR(w.w, 20, 1e-3);
    EXPECT_NEAR(w.h, 10, 1e-3);
    Point local = s.toLocal({96, 53});
    EXPECT_NEAR(local.x, 3, 1e-3);
    EXPECT_NEAR(local.y, 2, 1e-3);
}

TEST(NodeTest, LooksShowOnlyTheChildrenOfTheCurrentLook) {
    Node control("btnMute");
    auto& common = control.add<Node>("bg");
    auto& on = control.add<Node>("on");
    on.lookTag = 1;
    auto& off = control.add<Node>("off");
    off.lookTag = 2;
    EXPECT_EQ(control.look(), 1);
    EXPECT_TRUE(common.shownInTree());
    EXPECT_TRUE(on.shownInTree());
    EXPECT_FALSE(off.shownInTree());
    control.setLook(2);
    EXPECT_TRUE(common.shownInTree());
    EXPECT_FALSE(on.shownInTree());
    EXPECT_TRUE(off.shownInTree());
    control.setLook(0);  // looks are 1-based
    EXPECT_EQ(control.look(), 1);
    control.visible = false;
    EXPECT_FALSE(on.shownInTree());
}

TEST(NodeTest, ChildrenOrderAndRemoval) {
    Node root;
    auto& a = root.add<Node>("a");
    root.add<Node>("b");
    a.bringToFront();
    EXPECT_EQ(root.children().back().get(), &a);
    NodeRef ref(&a);
    auto taken = root.removeChild(a);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_TRUE(ref);  // still alive while held
    taken.reset();
    EXPECT_FALSE(ref);
    NodeRef b(root.child("b"));
    root.clearChildren();
    EXPECT_FALSE(b);
    EXPECT_TRUE(root.children().empty());
}

TEST(NodeTest, TagsHoldNumbersByKey) {
    Node n;
    EXPECT_EQ(n.tag("num", -1), -1);
    n.setTag("num", 3);
    n.setTag("gameID", 304);
    n.setTag("num", 4);
    EXPECT_EQ(n.tag("num"), 4);
    EXPECT_EQ(n.tag("gameID"), 304);
}

TEST(ColourTest, ParsesHexAndRejectsTheRest) {
    EXPECT_EQ(Colour::parse("#FF8000"), Colour::rgb(0xff8000));
    EXPECT_EQ(Colour::parse("00ff10"), Colour::rgb(0x00ff10));
    for (const char* bad : {"", "#", "#FFF", "GG0000", "#FF80001", "FF 000"})
        EXPECT_FALSE(Colour::parse(bad)) << bad;
}

TEST(ColourTest, ContrastRatioRunsFromOneToTwentyOneEitherWayRound) {
    const Colour white = Colour::rgb(0xFFFFFF), black = Colour::rgb(0x000000);
    EXPECT_NEAR(contrastRatio(white, black), 21, 1e-9);
    EXPECT_NEAR(contrastRatio(black, white), 21, 1e-9);
    EXPECT_NEAR(contrastRatio(white, white), 1, 1e-9);
    // A mid grey stands about 4.5 from white (the usual worked example).
    EXPECT_NEAR(contrastRatio(Colour::rgb(0x767676), white), 4.54, 0.01);
    // The first purple of the tiles fell short of the rule with the dark text on it.
    EXPECT_LT(contrastRatio(Colour::rgb(0x8E7CFF), Colour::rgb(0x1B2A4A)), minTextContrast);
}

}  // namespace
}  // namespace lx
