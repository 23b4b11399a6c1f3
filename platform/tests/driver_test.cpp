// The test driver and the doubles: the other tests of the app trust them to behave as the
// device does, so their own contract is pinned here.
#include "platform/testing/driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>

namespace lx::testing {
namespace {

using State = ScriptedHttp::State;

TEST(DriverClockTest, FramesAtSixtyPerSecondWithTimersAtTheirExactTimes) {
    Driver d;
    std::vector<std::string> log;
    Handle frames = d.scheduler().eachFrame([&] { log.push_back("frame@" + std::to_string(d.now())); });
    Handle timer = d.scheduler().after(20, [&] { log.push_back("timer@" + std::to_string(d.now())); });
    d.advance(40);
    EXPECT_EQ(log, (std::vector<std::string>{"frame@16", "timer@20", "frame@33"}));
    EXPECT_EQ(d.now(), 40);
    log.clear();
    d.advance(960);
    EXPECT_EQ(log.size(), 58u);  // frames 3 .. 60 of the first second
    EXPECT_EQ(log.back(), "frame@1000");
    d.advance(0);
    EXPECT_EQ(log.size(), 58u);
    EXPECT_EQ(d.app().millisSinceStart(), 1000);
}

TEST(DriverClockTest, TheClockNeverGoesBack) {
    Driver d;
    d.advance(10);
    EXPECT_NONFATAL_FAILURE(d.advance(-5), "cannot go back");
    EXPECT_EQ(d.now(), 10);
}

// A node in the tree (the shell, a loaded module) may still use the services while it is
// destroyed with the driver.
class UsesServicesToTheEnd : public Node {
public:
    explicit UsesServicesToTheEnd(Services& s) : s_(s), timer_(s.scheduler.every(10, [] {})) {}
    ~UsesServicesToTheEnd() override {
        s_.sound.stopAll();
        s_.app.setHandlers({});
        s_.stores.flushAll();
    }

private:
    Services& s_;
    Handle timer_;
};

TEST(DriverLifetimeTest, TheTreeGoesBeforeTheServices) {
    auto d = std::make_unique<Driver>();
    d->root().add<UsesServicesToTheEnd>(d->services());
    d->advance(100);
    d.reset();
}

TEST(DriverStoreTest, StoresLiveInTheDriversFolderAndSurviveARestartOnIt) {
    TempFolder home;
    {
        Driver first(Driver::Options{home.path()});
        EXPECT_EQ(first.storeFolder(), home.path());
        EXPECT_TRUE(first.storeJson("profile").is_null());
        Store& s = first.stores().open("profile");
        s.set("score", 7);
        EXPECT_TRUE(first.storeJson("profile").is_null());
        s.flush();
        EXPECT_EQ(first.storeJson("profile"), (nlohmann::json{{"score", 7}}));
    }
    Driver again(Driver::Options{home.path()});
    EXPECT_EQ(again.stores().open("profile").number("score"), 7);

    std::filesystem::path temp;
    {
        Driver own;
        temp = own.storeFolder();
        own.stores().open("x").set("a", 1);
        own.stores().flushAll();
        EXPECT_TRUE(std::filesystem::exists(own.storeFile("x")));
    }
    EXPECT_FALSE(std::filesystem::exists(temp));  // a folder of its own goes with the driver
}

TEST(DriverStoreTest, AFileThatIsNotJsonFailsTheTest) {
    Driver d;
    std::ofstream(d.storeFile("bad")) << "{oops";
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(d.storeJson("bad").is_null()), "not JSON");
}

TEST(DriverRandomTest, SeedFixesTheOrder) {
    Driver a, b;
    a.seed(5);
    b.seed(5);
    std::vector<int> x{1, 2, 3, 4, 5, 6, 7, 8}, y = x;
    a.services().random.shuffle(x);
    b.services().random.shuffle(y);
    EXPECT_EQ(x, y);
}

TEST(DriverTextTest, FixedMetricsByDefaultOrTheOnesGiven) {
    FixedTextMetrics wide(1.0f);
    Driver d(Driver::Options{std::nullopt, &wide});
    auto& tf = d.root().add<TextField>(d.services().metrics, "tf_score");
    tf.size = 10;
    tf.setText("123");
    EXPECT_FLOAT_EQ(tf.textWidth(), 30);
    EXPECT_EQ(d.text("tf_score"), "123");
    d.root().add<Node>("plain");
    EXPECT_NONFATAL_FAILURE(d.text("plain"), "not a text field");
    EXPECT_NONFATAL_FAILURE(d.text("none"), "no text field");
}

TEST(DriverScreenTest, ScreenComesFromTheProbe) {
    Driver d;
    EXPECT_NONFATAL_FAILURE(d.screen(), "no screen probe");
    std::string label = "menu";
    d.setScreenProbe([&] { return label; });
    EXPECT_EQ(d.screen(), "menu");
    label = "game";
    EXPECT_EQ(d.screen(), "game");
}

// ---- HTTP ----

class ScriptedHttpTest : public ::testing::Test {
protected:
    Driver d;
    std::vector<std::string> got;
    Http::Done record(std::string name) {
        return [this, name](const HttpResult& r) {
            got.push_back(name + ":" + (r.ok ? "ok:" : "fail:") + r.body + r.error);
        };
    }
};

TEST_F(ScriptedHttpTest, RequestsAreRecordedAndAnsweredOnTheNextStep) {
    Handle g = d.http().get("http://h/loadAir.php?mode=1", record("get"));
    Handle p =
        d.http().post("http://h/submitAir.php", UrlVars{{"nick", "GUEST"}, {"score", "10"}}, record("post"));
    ASSERT_EQ(d.requests().size(), 2u);
    EXPECT_EQ(d.http().request(0).method, "GET");
    EXPECT_EQ(d.http().request(1).method, "POST");
    EXPECT_EQ(d.http().request(1).url, "http://h/submitAir.php");
    EXPECT_EQ(d.http().request(1).form.get("nick"), "GUEST");
    EXPECT_EQ(d.http().waiting(), 2u);

    d.advance(5000);  // unanswered requests wait as long as it takes
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(d.http().answer(1, ScriptedHttp::failure("timed out")));
    EXPECT_TRUE(got.empty());  // never inside answer()
    d.step();
    EXPECT_EQ(got, std::vector<std::string>{"post:fail:timed out"});
    EXPECT_FALSE(d.http().answer(1, ScriptedHttp::ok("again")));  // one answer per request
    EXPECT_EQ(d.http().answerAll(ScriptedHttp::ok(UrlVars{{"rank", "1"}})), 1u);
    d.step();
    EXPECT_EQ(got.back(), "get:ok:rank=1");
    EXPECT_EQ(d.http().request(0).state, State::Delivered);
    EXPECT_EQ(d.http().last("loadAir")->url, "http://h/loadAir.php?mode=1");
    EXPECT_EQ(d.http().last("nothing"), nullptr);
}

TEST_F(ScriptedHttpTest, RulesAnswerByUrlButNeverInsideTheCall) {
    d.http().rule("loadAir.php", [](const ScriptedHttp::Request& r) -> std::optional<HttpResult> {
        if (r.url.find("mode=9") != std::string::npos) return std::nullopt;  // left waiting
        return ScriptedHttp::ok("n=" + std::to_string(r.url.size()));
    });
    Handle a = d.http().get("http://h/loadAir.php?mode=1", record("a"));
    Handle b = d.http().get("http://h/loadAir.php?mode=9", record("b"));
    Handle c = d.http().get("http://h/other", record("c"));
    EXPECT_TRUE(got.empty());
    d.step();
    EXPECT_EQ(got, std::vector<std::string>{"a:ok:n=27"});
    EXPECT_EQ(d.http().request(1).state, State::Waiting);
    // A rule given later answers requests already waiting too.
    d.http().rule("other", [](const ScriptedHttp::Request&) { return std::optional(ScriptedHttp::ok("x")); });
    d.step();
    EXPECT_EQ(got.back(), "c:ok:x");
}

TEST_F(ScriptedHttpTest, ACancelledRequestNeverCallsBack) {
    Handle a = d.http().get("http://h/a", record("a"));
    Handle b = d.http().get("http://h/b", record("b"));
    d.http().answerAll(ScriptedHttp::ok("1"));
    a.cancel();                                                 // answered, not yet delivered
    { Handle gone = d.http().get("http://h/c", record("c")); }  // dropped handle cancels
    EXPECT_FALSE(d.http().answer(2, ScriptedHttp::ok("late")));
    Handle never = d.http().get("http://h/d", record("d"));
    never.cancel();
    d.advance(100);
    EXPECT_EQ(d.http().request(3).state, State::Cancelled);
    EXPECT_EQ(got, std::vector<std::string>{"b:ok:1"});
    EXPECT_EQ(d.http().request(0).state, State::Dropped);
    EXPECT_EQ(d.http().request(2).state, State::Dropped);
    EXPECT_EQ(d.http().waiting(), 0u);
}

TEST_F(ScriptedHttpTest, ACallbackMayMakeTheNextRequest) {
    Handle second;
    Handle first = d.http().get("http://h/1", [&](const HttpResult&) {
        got.push_back("first");
        second = d.http().get("http://h/2", record("second"));
        first.cancel();  // the finished request's handle, cancelled inside its own callback
    });
    d.http().rule("/2", [](const ScriptedHttp::Request&) { return std::optional(ScriptedHttp::ok("z")); });
    d.http().answer(0, ScriptedHttp::ok(""));
    d.step();
    EXPECT_EQ(got, std::vector<std::string>{"first"});
    d.step();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second:ok:z"}));
}

// ---- sound, links, application ----

TEST(HeadlessSoundTest, RecordsPlaysAndWhatIsStillSounding) {
    Driver d;
    d.sound().setDuration("clickSound", 100);
    d.advance(50);
    Handle click = d.sound().play("clickSound", 2, 1, 30);
    Handle music = d.sound().play("endSound");
    ASSERT_EQ(d.sounds().size(), 2u);
    const auto& p = d.sounds()[0];
    EXPECT_EQ(p.effect, "clickSound");
    EXPECT_EQ(p.volume, 2);
    EXPECT_EQ(p.furtherPlays, 1);
    EXPECT_EQ(p.startMs, 30);
    EXPECT_EQ(p.at, 50);
    EXPECT_EQ(d.sound().soundingEffects(), (std::vector<std::string>{"clickSound", "endSound"}));
    d.advance(170);  // two passes of 100 less the 30 skipped: over at 220
    EXPECT_EQ(d.sound().soundingEffects(), std::vector<std::string>{"endSound"});
    music.cancel();
    EXPECT_TRUE(d.sound().soundingEffects().empty());

    Handle again = d.sound().play("wrong");
    d.sound().stopAll();
    EXPECT_FALSE(d.sound().sounding(2));
    EXPECT_EQ(d.sound().stopAllCount(), 1);
    d.sound().setGlobalVolume(0);
    d.sound().setGlobalVolume(1);
    EXPECT_EQ(d.sound().volumeHistory(), (std::vector<double>{0, 1}));
    EXPECT_EQ(d.sound().effects(), (std::vector<std::string>{"clickSound", "endSound", "wrong"}));
}

TEST(RecordingLinksTest, RecordsAddressesAndShares) {
    Driver d;
    d.services().links.open("market://details?id=x");
    d.services().links.share("short", std::string("pic.png"), "long");
    d.services().links.share("s2", std::nullopt, "l2");
    EXPECT_EQ(d.opened(), std::vector<std::string>{"market://details?id=x"});
    ASSERT_EQ(d.links().shares().size(), 2u);
    EXPECT_EQ(d.links().shares()[0].picture, "pic.png");
    EXPECT_FALSE(d.links().shares()[1].picture);
}

class HeadlessApplicationTest : public ::testing::Test {
protected:
    Driver d;
    std::vector<std::string> log;
    Store& profile = d.stores().open("profile");
    void SetUp() override {
        d.services().app.setHandlers({
            [this] {
                log.push_back("deactivate");
                profile.set("seen", 1);  // written by the handler, saved by the flush after it
            },
            [this] { log.push_back("activate"); },
            [this](KeyEvent& e) {
                log.push_back("key");
                if (e.key != Key::Back || suppressBack) e.suppressSystem = true;
            },
        });
    }
    bool suppressBack = true;
};

TEST_F(HeadlessApplicationTest, BackgroundFlushesPendingWritesAfterTheHandler) {
    profile.set("mute", 1);  // without a flush
    d.background();
    d.background();  // the system reports each change once
    EXPECT_EQ(log, std::vector<std::string>{"deactivate"});
    EXPECT_EQ(d.storeJson("profile"), (nlohmann::json{{"mute", 1}, {"seen", 1}}));
    d.foreground();
    d.foreground();
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));
    EXPECT_FALSE(d.app().exited());
}

TEST_F(HeadlessApplicationTest, KeysReportWhetherTheSystemWasKeptFromItsHandling) {
    EXPECT_TRUE(d.key(Key::Menu).suppressSystem);
    EXPECT_TRUE(d.key(Key::Back).suppressSystem);
    EXPECT_FALSE(d.app().exited());
    profile.set("mute", 1);
    suppressBack = false;
    KeyEvent e = d.key(Key::Back);
    EXPECT_FALSE(e.suppressSystem);
    EXPECT_TRUE(d.app().exited());  // left to the system, Back leaves the app
    EXPECT_TRUE(d.app().leftByBack());
    EXPECT_EQ(d.storeJson("profile"), (nlohmann::json{{"mute", 1}}));
}

TEST_F(HeadlessApplicationTest, ExitFlushesAtTheEndOfTheStep) {
    auto& quit = d.root().add<Shape>("btnQuit");
    quit.rect(0, 0, 50, 50, Colour{});
    quit.onPress = [this] {
        d.services().app.exit();
        profile.set("last", 2);  // still in the same step: saved too
    };
    d.tap("btnQuit");
    EXPECT_TRUE(d.app().exited());
    EXPECT_FALSE(d.app().leftByBack());
    EXPECT_EQ(d.storeJson("profile"), (nlohmann::json{{"last", 2}}));
}

// ---- pressing by name ----

class DriverPressTest : public ::testing::Test {
public:
    Driver d;
    std::vector<std::string> log;
    Node& menu = d.root().add<Node>("menu");
    Node& btn = button(menu, "btnStart", 100, 100);

    Node& button(Node& parent, std::string name, float x, float y) {
        auto& b = parent.add<Node>(name);
        b.x = x;
        b.y = y;
        b.childrenTakeInput = false;
        b.add<Shape>("face").roundRect(0, 0, 120, 40, 8, Colour{});
        b.onPress = [this, name] { log.push_back(name + " press"); };
        b.onRelease = [this, name] { log.push_back(name + " release"); };
        return b;
    }
};

struct Unpressable {
    const char* what;
    std::function<void(DriverPressTest&)> change;
    const char* path;
    const char* reason;  // the start of the reason
};

class DriverUnpressableTest : public DriverPressTest, public ::testing::WithParamInterface<Unpressable> {};

TEST_P(DriverUnpressableTest, SaysWhyAndSendsNothing) {
    const Unpressable& c = GetParam();
    c.change(*this);
    std::string why = d.pressable(c.path);
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << "reason: " << why;
    EXPECT_NONFATAL_FAILURE(d.tap(c.path), c.reason);
    EXPECT_NONFATAL_FAILURE(d.press(c.path), c.reason);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d.stage().pressed(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverUnpressableTest,
    ::testing::Values(Unpressable{"missing", [](DriverPressTest&) {}, "menu/btnNone", "not found"},
                      Unpressable{"invisible", [](DriverPressTest& t) { t.btn.visible = false; },
                                  "menu/btnStart", "not shown: \"menu/btnStart\" is invisible"},
                      Unpressable{"parentInvisible", [](DriverPressTest& t) { t.menu.visible = false; },
                                  "menu/btnStart", "not shown: \"menu\" is invisible"},
                      Unpressable{"otherLook", [](DriverPressTest& t) { t.btn.lookTag = 2; }, "menu/btnStart",
                                  "not shown: \"menu/btnStart\" belongs to look 2"},
                      Unpressable{"noInput",
                                  [](DriverPressTest& t) {
                                      t.btn.takesInput = false;
                                      t.btn.childrenTakeInput = false;
                                  },
                                  "menu/btnStart", "takes no input"},
                      Unpressable{"covered",
                                  [](DriverPressTest& t) {
                                      t.d.root().add<Shape>("kryt").rect(0, 0, Stage::width, Stage::height,
                                                                         Colour{});
                                  },
                                  "menu/btnStart", "covered by \"kryt\""},
                      Unpressable{"offStage", [](DriverPressTest& t) { t.btn.x = 400; }, "menu/btnStart",
                                  "outside the stage"},
                      Unpressable{"partOfAWhole", [](DriverPressTest&) {}, "menu/btnStart/face",
                                  "takes no input: presses on it go to \"menu/btnStart\""},
                      Unpressable{"empty", [](DriverPressTest& t) { t.menu.add<Node>("btnEmpty"); },
                                  "menu/btnEmpty", "takes no input"}),
    [](const ::testing::TestParamInfo<Unpressable>& i) { return std::string(i.param.what); });

TEST_F(DriverPressTest, TapPressesAndReleasesThroughTheStage) {
    EXPECT_EQ(d.pressable("menu/btnStart"), "");
    d.tap("menu/btnStart");
    EXPECT_EQ(log, (std::vector<std::string>{"btnStart press", "btnStart release"}));
    // Found deeper when the first name is not a child of the root.
    log.clear();
    d.tap("btnStart");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DriverPressTest, FindsAPointThatIsNotCovered) {
    // A banner over the left part and the centre: the right end is still free.
    d.root().add<Shape>("banner").rect(0, 0, 200, Stage::height, Colour{});
    EXPECT_EQ(d.pressable("menu/btnStart"), "");
    auto p = d.pressPoint("menu/btnStart");
    ASSERT_TRUE(p);
    EXPECT_GE(p->x, 200);
    d.tap("menu/btnStart");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DriverPressTest, ListsTheControlsAFingerCouldPress) {
    button(menu, "btnOther", 100, 300);
    auto& part = button(btn, "btnPart", 0, 0);  // inside a control that takes presses as a whole
    (void)part;
    EXPECT_EQ(d.pressableControls("menu"), (std::vector<std::string>{"menu/btnStart", "menu/btnOther"}));
    d.root().add<Shape>("kryt").rect(0, 250, Stage::width, 200, Colour{});
    EXPECT_EQ(d.pressableControls("menu"), (std::vector<std::string>{"menu/btnStart"}));
}

TEST_F(DriverPressTest, AnInputTransparentOverlayDoesNotCover) {
    auto& glow = d.root().add<Shape>("glow");
    glow.rect(0, 0, Stage::width, Stage::height, Colour{});
    glow.takesInput = false;
    glow.childrenTakeInput = false;
    d.tap("menu/btnStart");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DriverPressTest, PressAndReleaseApart) {
    auto& other = button(menu, "btnOther", 100, 300);
    (void)other;
    d.press("menu/btnStart");
    EXPECT_EQ(d.stage().pressed(), &btn);
    d.release("menu/btnOther");  // lifted over another control: nothing released
    EXPECT_EQ(log, std::vector<std::string>{"btnStart press"});

    // A press that hides its own control: the finger lifts where it was.
    log.clear();
    btn.onPress = [this] { btn.visible = false; };
    d.press("menu/btnStart");
    d.release("menu/btnStart");
    EXPECT_EQ(d.stage().pressed(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(DriverPressTest, DragMovesTheFingerInSteps) {
    float sx = 0, sy = 0;
    int moves = 0;
    btn.onDrag = [&](float dx, float dy) {
        sx += dx;
        sy += dy;
        ++moves;
    };
    d.drag("menu/btnStart", 40, -30);
    EXPECT_FLOAT_EQ(sx, 40);
    EXPECT_FLOAT_EQ(sy, -30);
    EXPECT_GT(moves, 1);
    EXPECT_EQ(log.front(), "btnStart press");
}

TEST_F(DriverPressTest, TypingGoesToTheFocusedField) {
    EXPECT_NONFATAL_FAILURE(d.type("abc"), "no text field has the focus");
    auto& field = menu.add<TextField>(d.metrics(), "tf_nick");
    field.boxWidth = 200;
    field.y = 400;
    field.editable = true;
    field.restrictTo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    d.tap("menu/tf_nick");
    EXPECT_TRUE(d.app().textInput());
    d.type("AB-C");
    d.backspace();
    EXPECT_EQ(d.text("menu/tf_nick"), "AB");
    field.visible = false;  // a hidden field loses the keyboard's text
    EXPECT_NONFATAL_FAILURE(d.type("D"), "no text field has the focus");
}

}  // namespace
}  // namespace lx::testing
