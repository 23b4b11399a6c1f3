// A round that ends under the player's taps (its last life, its clock, its end button):
// the screen that opens takes none of the taps that were meant for the round, in every
// family of topics, and takes the first tap aimed at it once it has settled.

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/modules.h"
#include "platform/testing/driver.h"
#include "shell/shell.h"
#include "shell/tests/stub_panels.h"
#include "topics/sentence_gap/sentence_topic.h"

namespace lx::testing {
namespace {

class RoundEndTest;

// A topic, the way to its round, and how the round ends.
struct EndCase {
    const char* what;
    const char* module;
    std::vector<std::string> toRound;  // taps from the topic's menu, each followed by a wait
    // Ends the round; true when it ended on a tap of the player's (which is tapped again).
    std::function<bool(RoundEndTest&)> end;
    const char* opens = "over";
    // A control of that screen, and the screen it leads to.
    const char* aimed = "btnExit2";
    const char* aimedOpens = "menu";
};

class RoundEndTest : public ::testing::TestWithParam<EndCase> {
public:
    void SetUp() override {
        registerModules(d.modules(), d.services());
        std::ofstream(d.storeFile(ProfileStore::storeName))
            << R"({"nick":"ZOE","score":0,"best":0,"consent":1,"rated":0,"mute":0,"update2":1})";
        shell = &d.root().add<Shell>(d.services());
        d.setScreenProbe([this] { return shell->module() ? topic().screen() : shell->screen(); });
        shell->start();
        d.advance(Shell::introMs);
        shell->setPanelFactory(stubPanels(&panels));
    }
    TopicCore& topic() const { return *dynamic_cast<TopicCore*>(shell->module()); }
    std::string at(const std::string& path) const { return topic().name() + "/" + path; }

    // The player keeps tapping `path` at a steady pace until the screen changes.
    bool tapOnUntilTheRoundEnds(const std::string& path) {
        std::string round = d.screen();
        for (int k = 0; k < 40 && d.screen() == round; ++k) {
            d.tap(at(round + "/" + path));
            if (d.screen() == round) d.advance(400);
        }
        return true;
    }
    // The player does nothing until the clock ends the round.
    bool waitForTheClock() {
        std::string round = d.screen();
        for (int k = 0; k < 3000 && d.screen() == round; ++k) d.advance(100);
        return false;
    }

    // What a tap may change: the screen, what is shown on it in which look, the panels
    // opened, the links and requests made.
    std::string picture() const {
        std::ostringstream out;
        out << d.screen() << " panels " << panels.size() << " links " << d.opened().size() << " requests "
            << d.requests().size() << "\n";
        std::function<void(const Node&)> walk = [&](const Node& n) {
            out << n.path() << " " << n.visible << " " << n.look() << " " << n.alpha << "\n";
            for (auto& c : n.children()) walk(*c);
        };
        walk(const_cast<Driver&>(d).root());
        return out.str();
    }

    Driver d;
    Shell* shell = nullptr;
    std::vector<OpenedPanel> panels;
};

// The sentence round: a tile that is not the answer.
bool lastLifeOnAWrongTile(RoundEndTest& t) {
    auto& topic = dynamic_cast<SentenceTopic&>(t.topic());
    for (Node* n : topic.tiles()) {
        auto* tf = dynamic_cast<TextField*>(n->find("tf"));
        if (tf && tf->text() != topic.correctA && n->parent()->name() == "holder")
            return t.tapOnUntilTheRoundEnds(n->path().substr(n->path().find("/game/") + 6));
    }
    ADD_FAILURE() << "no wrong tile";
    return false;
}

TEST_P(RoundEndTest, TheScreenThatOpensTakesNoTapMeantForTheRoundAndTheFirstAimedAfter) {
    const EndCase& c = GetParam();
    shell->chooseGame(topicByModule(c.module)->number);
    d.advance(300);
    for (const std::string& path : c.toRound) {
        d.tap(at(path));
        d.advance(800);
    }
    bool byTap = c.end(*this);
    const std::string opened = d.screen();
    ASSERT_EQ(opened, c.opens);

    // Taps at once on every control of the results, again 0.3 s later, and the finger that
    // ended the round coming down again.
    const std::string before = picture();
    std::vector<std::string> controls = d.pressableControls(at(opened));
    ASSERT_GT(controls.size(), 3u);
    auto tapEach = [&] {
        for (const std::string& control : controls) {
            Point p = *d.pressPoint(control);
            d.stage().press(p);
            d.stage().release(p);
        }
    };
    tapEach();
    d.advance(300);
    tapEach();
    if (byTap) {
        d.advance(200);  // half a second after the tap that ended the round, as measured in play
        d.tapAgain();
    }
    EXPECT_EQ(picture(), before);

    d.advance(d.stage().settledAt() - d.now());
    EXPECT_FALSE(d.stage().settling());
    d.tap(at(opened + "/" + c.aimed));
    EXPECT_EQ(d.screen(), c.aimedOpens) << "a tap aimed at it once it has settled";
}

INSTANTIATE_TEST_SUITE_P(
    Families, RoundEndTest,
    ::testing::Values(
        EndCase{"sentenceLastLife", "pronouns", {"menu/b3", "howto/btnStart"}, lastLifeOnAWrongTile},
        EndCase{"sentenceClock",
                "pronouns",
                {"menu/b3", "howto/btnStart"},
                [](RoundEndTest& t) { return t.waitForTheClock(); }},
        EndCase{"sentenceExitButton",
                "articles",
                {"menu/b1", "howto/btnStart"},
                [](RoundEndTest& t) { return t.tapOnUntilTheRoundEnds("btnExit"); }},
        // Practice ends on the topic's menu.
        EndCase{"sentencePracticeExitButton",
                "articles",
                {"menu/b2", "howto/btnStart"},
                [](RoundEndTest& t) { return t.tapOnUntilTheRoundEnds("btnExit"); },
                "menu",
                "b1",
                "howto"},
        // Checking nothing typed loses a life; with none left the button ends the round.
        EndCase{"wordFormEndAfterTheLastLife",
                "english_verbs",
                {"menu/b1", "howto/btnStart"},
                [](RoundEndTest& t) { return t.tapOnUntilTheRoundEnds("btnCheck"); }},
        EndCase{"wordFormClock",
                "plurals",
                {"menu/b1", "howto/btnStart"},
                [](RoundEndTest& t) { return t.waitForTheClock(); }},
        EndCase{"wordPairClock",
                "synonyms",
                {"menu/g1", "howto/h"},
                [](RoundEndTest& t) { return t.waitForTheClock(); }},
        EndCase{"wordPairExitButton",
                "antonyms",
                {"menu/g2", "howto/h"},
                [](RoundEndTest& t) { return t.tapOnUntilTheRoundEnds("btnExit"); }}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace lx::testing
