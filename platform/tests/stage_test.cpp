/*
 * Feeds presses, moves, releases, wheel turns and keys to a Stage and checks which node hears each
 * of them. The fixture builds a small scene whose handlers append to a shared log, so a test
 * arranges the scene, sends input at a point and compares the log. The table of cases changes one
 * thing in that scene and presses the same point each time. The focus and key tests build a bare
 * Stage of their own and watch callbacks and return values instead.
 */
#include "platform/stage.h"
#include "platform/text_metrics.h"

#include <gtest/gtest.h>

#include <functional>

namespace lx {
namespace {

// A full-stage background that takes presses, and over it a panel holding a button made
// of a face and a label, taken as a whole.
class StageTest : public ::testing::Test {
public:
    // Declared before the stage, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    Scheduler clock;
    Stage stage{clock};
    std::vector<std::string> log;
    // These are references into the stage's tree, not nodes of the fixture. Once a test clears the
    // panel's children, btn, face and label must not be used.
    Shape& bg = stage.root().add<Shape>("bg");
    Node& panel = stage.root().add<Node>("panel");
    Node& btn = panel.add<Node>("btn");
    Shape& face = btn.add<Shape>("face");
    Shape& label = btn.add<Shape>("label");
    // The middle of the button: it stands at 100,100 and its face is 100 x 50, so it spans x
    // 100..200 and y 100..150. The label, at x 140..160 and y 120..130, lies under this point too.
    const Point onButton{150, 125};

    void SetUp() override {
        bg.rect(0, 0, Stage::width, Stage::height, Colour{});
        watch(bg, "bg");
        btn.x = 100;
        btn.y = 100;
        // Makes the button itself the target instead of its face or label, which have no handlers.
        btn.childrenTakeInput = false;
        face.rect(0, 0, 100, 50, Colour{});
        label.rect(40, 20, 20, 10, Colour{});
        watch(btn, "btn");
    }
    void watch(Node& n, std::string name) {
        n.onPress = [this, name] { log.push_back(name + " press"); };
        n.onRelease = [this, name] { log.push_back(name + " release"); };
    }
    // Spans 90..290 both ways in its parent, so it covers the whole button. It has no handlers:
    // unless a test watches it, a press it takes leaves the log empty.
    Shape& shapeOver(Node& parent, std::string name) {
        auto& s = parent.add<Shape>(std::move(name));
        s.rect(90, 90, 200, 200, Colour{});
        return s;
    }
};

struct HitCase {
    const char* what;
    std::function<void(StageTest&)> change;
    const char* pressed;  // the control that gets the press, "" for none
};

// The fixture's members are public because the lambdas in the table change the scene from outside
// the class.
class StageHitTest : public StageTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(StageHitTest, PressGoesToTheRightControl) {
    GetParam().change(*this);
    stage.press(onButton);
    stage.release(onButton);
    std::string want = GetParam().pressed;
    // An empty name means that something without handlers took the press, so neither the button
    // nor the background may appear in the log.
    if (want.empty())
        EXPECT_EQ(log, std::vector<std::string>{});
    else
        EXPECT_EQ(log, (std::vector<std::string>{want + " press", want + " release"}));
}

// Each case's `what` becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageHitTest,
    ::testing::Values(HitCase{"shown", [](StageTest&) {}, "btn"},
                      HitCase{"invisible", [](StageTest& t) { t.btn.visible = false; }, "bg"},
                      HitCase{"parentInvisible", [](StageTest& t) { t.panel.visible = false; }, "bg"},
                      HitCase{"otherLook", [](StageTest& t) { t.btn.lookTag = 2; }, "bg"},
                      HitCase{"parentsOtherLook", [](StageTest& t) { t.panel.lookTag = 3; }, "bg"},
                      HitCase{"inputTransparent",
                              [](StageTest& t) {
                                  t.btn.takesInput = false;
                                  t.btn.childrenTakeInput = false;
                              },
                              "bg"},
                      HitCase{"coveredByInertShape",
                              [](StageTest& t) { t.shapeOver(t.stage.root(), "cover"); }, ""},
                      HitCase{"coveredByTransparentShape",
                              [](StageTest& t) {
                                  auto& c = t.shapeOver(t.stage.root(), "cover");
                                  c.takesInput = false;
                                  c.childrenTakeInput = false;
                              },
                              "btn"},
                      HitCase{"coverBeneath",
                              [](StageTest& t) {
                                  // Added to the root after the panel, the cover starts on top;
                                  // bringing the panel to the front puts the button above it
                                  // again.
                                  t.shapeOver(t.stage.root(), "cover");
                                  t.panel.bringToFront();
                              },
                              "btn"},
                      HitCase{"topmostOfTwo",
                              [](StageTest& t) {
                                  auto& other = t.shapeOver(t.panel, "other");
                                  t.watch(other, "other");
                              },
                              "other"},
                      HitCase{"hitAreaOnAnEmptyNode",
                              [](StageTest& t) {
                                  auto& zone = t.stage.root().add<Node>("zone");
                                  // The node draws nothing, so this area alone makes it hittable:
                                  // x 140..160, y 120..130 holds the pressed point 150,125.
                                  zone.hitArea = {140, 120, 20, 10};
                                  t.watch(zone, "zone");
                              },
                              "zone"},
                      HitCase{"hitAreaElsewhere",
                              [](StageTest& t) {
                                  auto& zone = t.stage.root().add<Node>("zone");
                                  // Reaches only to 20,10, so the zone is on top but not under the
                                  // point, and the press goes to the button below.
                                  zone.hitArea = {0, 0, 20, 10};
                                  t.watch(zone, "zone");
                              },
                              "btn"}),
    [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.what); });

TEST_F(StageTest, AControlTakenAsAWholeIsTheTargetForAnyOfItsParts) {
    // Relative to the button this is 45,25, inside the label's 40..60 by 20..30. The next point is
    // 5,5, which only the face covers.
    EXPECT_EQ(stage.target({145, 125}), &btn);  // on the label
    EXPECT_EQ(stage.target({105, 105}), &btn);  // on the face
    EXPECT_EQ(stage.topmostAt({145, 125}), &label);
    btn.childrenTakeInput = true;
    EXPECT_EQ(stage.target({145, 125}), &label);
    EXPECT_EQ(stage.target({105, 105}), &face);
    // The press still reaches the handler of the control that holds the part.
    stage.press({145, 125});
    // The label is now the target but has no press handler, so the press went up to the button's.
    EXPECT_EQ(log, std::vector<std::string>{"btn press"});
}

TEST_F(StageTest, ANodeWithoutContentIsNotHit) {
    EXPECT_EQ(stage.target({395, 10}), nullptr);  // off the stage
    bg.visible = false;
    EXPECT_EQ(stage.target({10, 10}), nullptr);
    EXPECT_EQ(stage.topmostAt({10, 10}), nullptr);
}

TEST_F(StageTest, ReleaseActsOnlyOnTheControlThatTookThePress) {
    auto& other = panel.add<Shape>("other");
    other.rect(0, 300, 100, 50, Colour{});
    watch(other, "other");

    stage.press(onButton);
    // Neither control hears a release: the button was left, and the other one never took the
    // press.
    stage.release({50, 325});  // lifted over another control
    EXPECT_EQ(log, (std::vector<std::string>{"btn press"}));

    log.clear();
    stage.press({50, 325});
    // Leaving the control does not cancel the press; what counts is where the pointer is lifted.
    stage.move({10, 10});
    stage.move({50, 320});  // slid off and back
    stage.release({50, 320});
    EXPECT_EQ(log, (std::vector<std::string>{"other press", "other release"}));

    log.clear();
    stage.release(onButton);  // nothing pressed
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(StageTest, DragReportsTheMovementToThePressedControl) {
    std::vector<Point> moves;
    btn.onDrag = [&](float dx, float dy) { moves.push_back({dx, dy}); };
    stage.press(onButton);
    // Each drag gives the step since the last position, not since the press: from 150,125 to
    // 160,120 is 10,-5, and from there to 160,140 is 0,20. The release at the same point adds no
    // step.
    stage.move({160, 120});
    stage.move({160, 140});
    stage.release({160, 140});
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_FLOAT_EQ(moves[0].x, 10);
    EXPECT_FLOAT_EQ(moves[0].y, -5);
    EXPECT_FLOAT_EQ(moves[1].x, 0);
    EXPECT_FLOAT_EQ(moves[1].y, 20);
    stage.move({0, 0});  // not pressed any more
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(StageTest, TheWheelTurnsWhatLiesUnderThePointer) {
    // The panel scrolls; its button inside it only takes presses.
    std::vector<std::string> turns;
    panel.onWheel = [&](float notches) { turns.push_back("panel " + std::to_string(notches)); };
    stage.wheel(onButton, 1.5f);  // over the button: the nearest node with a wheel handler
    stage.wheel({5, 5}, -1);      // over the background, which has none
    EXPECT_EQ(turns, (std::vector<std::string>{"panel " + std::to_string(1.5f)}));
    EXPECT_EQ(log, std::vector<std::string>{}) << "a turn of the wheel presses nothing";

    btn.visible = false;  // nothing of the panel under the pointer any more
    // The panel has no content of its own, so with the button hidden the background is hit, and
    // the panel is not among its parents.
    stage.wheel(onButton, 1);
    EXPECT_EQ(turns.size(), 1u);
    btn.visible = true;
    // The cover hangs on the root, beside the panel. The search for a wheel handler goes up from
    // the cover and so does not reach the panel beneath it.
    shapeOver(stage.root(), "cover");  // covered by something that takes presses
    stage.wheel(onButton, 1);
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(StageTest, AControlThatDestroysItselfOnPressIsSafe) {
    // Replaces the logging handler with one that destroys the button while its own press is being
    // delivered. The stage must then forget the pressed node, or the release below would reach a
    // dead one.
    btn.onPress = [this] { panel.clearChildren(); };
    stage.press(onButton);
    EXPECT_EQ(stage.pressed(), nullptr);
    stage.release(onButton);
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(StageTest, AControlScaledToNothingIsHitNowhere) {
    // Scaled to zero (a pop-in animation at its start) it draws nothing, so it takes
    // nothing, neither where it stands nor anywhere else.
    btn.x = 0;
    btn.y = 0;
    // Flattens one axis at a time: 0 x 1, then 1 x 0. Either scale leaves no area and cannot be
    // inverted to map a point into the button, so a point far off and one right by its corner must
    // both fall through to the background.
    for (float sx : {0.f, 1.f}) {
        btn.scaleX = sx;
        btn.scaleY = 1 - sx;
        EXPECT_EQ(stage.target({300, 600}), &bg) << "scale " << sx << " x " << 1 - sx;
        EXPECT_EQ(stage.target({0.5f, 0.5f}), &bg) << "scale " << sx << " x " << 1 - sx;
    }
}

TEST_F(StageTest, RotatedAndScaledControlsAreHitWhereTheyAreDrawn) {
    // A quarter turn takes a local x,y to -y,x, so the face's 100 x 50 becomes 50 wide, to the
    // left of the button's position, and 100 high.
    btn.rotation = 90;  // the face now spans x 50..100, y 100..200
    btn.scaleX = 1;
    EXPECT_EQ(stage.target({75, 150}), &btn);
    EXPECT_EQ(stage.target(onButton), &bg);
    btn.rotation = 0;
    btn.scaleX = 0.5f;  // x 100..150
    EXPECT_EQ(stage.target({140, 110}), &btn);
    EXPECT_EQ(stage.target({160, 110}), &bg);
}

}  // namespace
}  // namespace lx

namespace lx {
namespace {

TEST(StageFocus, AFocusedFieldThatIsDestroyedHandsTheKeyboardBack) {
    FixedTextMetrics m;
    Scheduler clock;
    Stage stage{clock};
    std::vector<bool> keyboard;
    stage.onFocusChange = [&](bool on) { keyboard.push_back(on); };
    auto& panel = stage.root().add<Node>("panel");
    auto& field = panel.add<TextField>(m, "tf_name");
    field.editable = true;
    stage.setFocus(&field);
    stage.checkFocus();
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    // Removes the field along with its parent, without any call to setFocus. The next checkFocus
    // has to notice that and report false; `field` must not be used from here on.
    stage.root().removeChild(panel);
    stage.checkFocus();
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    // With no change since the last check, nothing is reported again.
    stage.checkFocus();
    EXPECT_EQ(keyboard.size(), 2u);
}

TEST(StageKeys, TheLatestListenerHearsKeysUntilAFieldHasTheFocusOrItsHandleEnds) {
    FixedTextMetrics m;
    Scheduler clock;
    Stage stage{clock};
    std::string first, second;
    // The listener writes into the caller's string by reference, so the string must outlive the
    // handle. Keys other than letters are noted as '#'.
    auto letters = [](std::string& into) {
        return [&into](const KeyPress& k) { into += k.kind == KeyPress::Kind::Letter ? k.letter : '#'; };
    };
    EXPECT_FALSE(stage.keyPress({KeyPress::Kind::Letter, 'a'})) << "nobody listens";
    Handle a = stage.listenKeys(letters(first));
    Handle b = stage.listenKeys(letters(second));
    EXPECT_TRUE(stage.keyPress({KeyPress::Kind::Letter, 'q'}));
    EXPECT_TRUE(stage.keyPress({KeyPress::Kind::Erase}));
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "q#");
    // Ending the latest listener gives the keys back to the one before it, which had heard nothing
    // so far.
    b.cancel();
    EXPECT_TRUE(stage.keyPress({KeyPress::Kind::Letter, 'w'}));
    EXPECT_EQ(first, "w");

    // A text field with the focus types through its own route; the listener hears nothing.
    auto& field = stage.root().add<TextField>(m, "tf_name");
    field.editable = true;
    stage.setFocus(&field);
    // False tells the caller that no listener took the key.
    EXPECT_FALSE(stage.keyPress({KeyPress::Kind::Letter, 'e'}));
    stage.setFocus(nullptr);
    {
        // The hold lasts as long as this handle, hence the block. The Enter sent meanwhile is
        // dropped, not delivered later: `first` gains a single '#', from the Enter after the
        // block.
        Handle hold = stage.holdPresses();
        EXPECT_FALSE(stage.keyPress({KeyPress::Kind::Enter})) << "held like a press";
    }
    EXPECT_TRUE(stage.keyPress({KeyPress::Kind::Enter}));
    EXPECT_EQ(first, "w#");
    a.cancel();
    EXPECT_FALSE(stage.keyPress({KeyPress::Kind::Tab}));
}

TEST(StageKeys, AListenerThatEndsItselfWhileHearingIsSafe) {
    Scheduler clock;
    Stage stage{clock};
    int heard = 0;
    // Declared apart from its assignment so that the listener can capture it and cancel its own
    // registration from inside the call. The first key still counts as heard; the second finds
    // nobody.
    Handle h;
    h = stage.listenKeys([&](const KeyPress&) {
        ++heard;
        h.cancel();
    });
    EXPECT_TRUE(stage.keyPress({KeyPress::Kind::Tab}));
    EXPECT_FALSE(stage.keyPress({KeyPress::Kind::Tab}));
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace lx
