// Start-up: the profile's defaults, damaged files, the intro, saving scores.

#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "platform/points.h"
#include "shell/tests/shell_fixture.h"

namespace lx::testing {
namespace {

using nlohmann::json;

// The profile is looked at twice: after one frame, when the defaults are on disk, and after the
// intro, when the menu has come up with its notice.
TEST_F(ShellTest, FirstLaunchWritesTheDefaultProfileAndMarksTheNoticeShown) {
    startShell(false);
    d.advance(20);  // the first frame: the defaults are written once the first picture is up
    json p = profile();
    // An exact comparison, so a key too many fails as well; update2 in particular must not be
    // there yet.
    EXPECT_EQ(p, (json{{"nick", "GUEST"}, {"score", 0}, {"best", 0}, {"consent", 0}, {"rated", 0}, {"mute", 0}}));
    EXPECT_EQ(shell->nick, "GUEST");
    EXPECT_EQ(shell->gameID, 304);
    EXPECT_EQ(shell->gameMode, 1);

    d.advance(Shell::introMs);
    ASSERT_EQ(d.screen(), "menu");
    p = profile();
    EXPECT_EQ(p["update2"], 1);
    EXPECT_FALSE(p.contains("update1"));
    EXPECT_EQ(d.node("menu/mcUpdate")->x, 0);
    // pressable answers with an empty string when the control can be pressed, and with a non-empty
    // one when it cannot.
    EXPECT_EQ(d.pressable("menu/mcUpdate/btnClose"), "");
}

// One stored profile and what start-up must make of it. The name becomes part of the test's name,
// so it has to be unique and made of letters and digits.
struct StoredProfileCase {
    const char* name;
    // The text written into the store, not a path.
    const char* file;
    json expected;  // the keys start-up must leave (update2 aside)
};

class StoredProfile : public ShellTest, public ::testing::WithParamInterface<StoredProfileCase> {};

TEST_P(StoredProfile, StartUpKeepsWhatIsUsableAndFillsTheRest) {
    writeProfile(GetParam().file);
    startShell();
    json p = profile();
    // No case stores update2, and reaching the menu adds it, so it is taken out before the exact
    // comparison.
    p.erase("update2");
    EXPECT_EQ(p, GetParam().expected);
    EXPECT_EQ(shell->nick, GetParam().expected["nick"]);
    const json& score = GetParam().expected["score"];
    // A score kept as text is joined without its quotes: "40" shows as OVERALL: 40, where dump
    // would add the quotes. A number such as 120 goes through dump.
    EXPECT_EQ(d.text("menu/tf_overall"), "OVERALL: " + (score.is_string() ? score.get<std::string>() : score.dump()));
}

// Keys are judged one by one: with the wrong types, score, best and rated fall back to 0 while
// consent and mute keep their 1. The bounds of a score are 0 and maxPoints, so -40 becomes 0 and
// 1e30, whole but far too large, becomes maxPoints.
INSTANTIATE_TEST_SUITE_P(
    Shell, StoredProfile,
    ::testing::Values(
        StoredProfileCase{"WithoutMuteGainsIt",
                          R"({"nick":"ZOE","score":120,"best":80,"consent":1,"rated":1})",
                          {{"nick", "ZOE"}, {"score", 120}, {"best", 80}, {"consent", 1}, {"rated", 1}, {"mute", 0}}},
        StoredProfileCase{"CompleteIsLeftAlone",
                          R"({"nick":"ZOE","score":5,"best":0,"consent":0,"rated":0,"mute":1})",
                          {{"nick", "ZOE"}, {"score", 5}, {"best", 0}, {"consent", 0}, {"rated", 0}, {"mute", 1}}},
        StoredProfileCase{"WrongTypesTakeTheirDefaults",
                          R"({"nick":"ZOE","score":"lots","best":[1,2],"consent":1,"rated":0.5,"mute":1})",
                          {{"nick", "ZOE"}, {"score", 0}, {"best", 0}, {"consent", 1}, {"rated", 0}, {"mute", 1}}},
        // A nickname that is unusable or missing is the only key that changes.
        StoredProfileCase{"NickAsANumber",
                          R"({"nick":7,"score":40,"best":30,"consent":1,"rated":1,"mute":1})",
                          {{"nick", "GUEST"}, {"score", 40}, {"best", 30}, {"consent", 1}, {"rated", 1}, {"mute", 1}}},
        StoredProfileCase{"NickAsAList",
                          R"({"nick":["ZOE"],"score":40,"best":30,"consent":1,"rated":1,"mute":0})",
                          {{"nick", "GUEST"}, {"score", 40}, {"best", 30}, {"consent", 1}, {"rated", 1}, {"mute", 0}}},
        StoredProfileCase{"NickMissing",
                          R"({"score":40,"best":30,"consent":1,"rated":1,"mute":1})",
                          {{"nick", "GUEST"}, {"score", 40}, {"best", 30}, {"consent", 1}, {"rated", 1}, {"mute", 1}}},
        // A score out of bounds is kept as its nearest bound; one that is not a whole number
        // is unusable and starts again from 0.
        StoredProfileCase{"ScoreBeyondSixtyFourBits",
                          R"({"nick":"ZOE","score":18446744073709551615,"best":1e30})",
                          {{"nick", "ZOE"}, {"score", maxPoints}, {"best", maxPoints}, {"consent", 0}, {"rated", 0},
                           {"mute", 0}}},
        StoredProfileCase{"ScoreAtTheSixtyFourBitLimits",
                          R"({"nick":"ZOE","score":9223372036854775807,"best":-9223372036854775808})",
                          {{"nick", "ZOE"}, {"score", maxPoints}, {"best", 0}, {"consent", 0}, {"rated", 0}, {"mute", 0}}},
        StoredProfileCase{"ScoreNegative",
                          R"({"nick":"ZOE","score":-40,"best":-1,"consent":1})",
                          {{"nick", "ZOE"}, {"score", 0}, {"best", 0}, {"consent", 1}, {"rated", 0}, {"mute", 0}}},
        StoredProfileCase{"ScoreAsAWholeFloat",
                          R"({"nick":"ZOE","score":40.0,"best":30})",
                          {{"nick", "ZOE"}, {"score", 40}, {"best", 30}, {"consent", 0}, {"rated", 0}, {"mute", 0}}},
        StoredProfileCase{"ScoreWithAFraction",
                          R"({"nick":"ZOE","score":40.5,"best":30})",
                          {{"nick", "ZOE"}, {"score", 0}, {"best", 30}, {"consent", 0}, {"rated", 0}, {"mute", 0}}},
        // A whole number written as text is that number, and stays as written until the
        // game next changes it.
        StoredProfileCase{"ScoreAsText",
                          R"({"nick":"ZOE","score":"40","best":"30.0","rated":1})",
                          {{"nick", "ZOE"}, {"score", "40"}, {"best", "30.0"}, {"consent", 0}, {"rated", 1}, {"mute", 0}}},
        StoredProfileCase{"ScoreAsTextThatIsNoNumber",
                          R"({"nick":"ZOE","score":"40 points","best":30,"rated":1})",
                          {{"nick", "ZOE"}, {"score", 0}, {"best", 30}, {"consent", 0}, {"rated", 1}, {"mute", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AnUnreadableProfileIsKeptAsideAndTheGameStartsFresh) {
    // A file cut short, one that is no JSON, and an empty one. The last counts as damaged too, not
    // as a first launch, since a copy of it must be kept.
    for (const char* broken : {"{\"nick\":\"ZOE\",\"score\":12", "not json at all", ""}) {
        SCOPED_TRACE(broken);
        // Each pass needs a store folder of its own, or the copies kept by earlier passes would be
        // counted too.
        Driver fresh;
        std::ofstream(fresh.storeFile(ProfileStore::storeName)) << broken;
        auto& sh = fresh.root().add<Shell>(fresh.services());
        sh.start();
        fresh.advance(Shell::introMs);
        EXPECT_EQ(sh.screen(), "menu");
        EXPECT_EQ(fresh.storeJson(ProfileStore::storeName)["nick"], "GUEST");
        // The damaged file is still there, under a new name, as it was.
        int kept = 0;
        for (auto& e : std::filesystem::directory_iterator(fresh.storeFolder())) {
            std::string n = e.path().filename().string();
            // Matches the start of the name alone, so whatever follows the prefix is free to vary.
            if (n.rfind("leximbaSssss.unreadable", 0) == 0) {
                ++kept;
                std::ifstream in(e.path());
                // Stream buffer iterators take each character as it is; formatted reading would
                // drop the spaces in "not json at all".
                std::string content((std::istreambuf_iterator<char>(in)), {});
                EXPECT_EQ(content, broken);
            }
        }
        EXPECT_EQ(kept, 1);
    }
}

TEST_F(ShellTest, TheIntroTakesNoInputAndEndsOnTheMenuWithinTwoSeconds) {
    startShell(false);
    EXPECT_EQ(d.screen(), "intro");
    EXPECT_NE(d.pressable("intro/tf_title"), "");
    EXPECT_EQ(d.stage().target({195, 333}), nullptr);
    // One millisecond short of introMs must still be the intro and the next one the menu, which
    // pins the change to the exact moment.
    d.advance(Shell::introMs - 1);
    EXPECT_EQ(d.screen(), "intro");
    d.advance(1);
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_LE(Shell::introMs, 2000);
}

// profile() reads the stored file, so 35 + 10 = 45 there shows that the calls add to the stored
// total and write without waiting. The overall held by the shell stays at 0 meanwhile.
TEST_F(ShellTest, SaveScoreAddsAndFlushesWithoutChangingTheShownOverall) {
    startShell();
    shell->saveScore(35);
    shell->saveScore(10);
    EXPECT_EQ(profile()["score"], 45);
    EXPECT_EQ(shell->overall, 0);
    shell->saveNick("MAX");
    shell->saveConsent(1);
    EXPECT_EQ(profile()["nick"], "MAX");
    EXPECT_EQ(profile()["consent"], 1);
}

TEST_F(ShellTest, TheOverallScoreStopsAtTheCeilingAndIsSentBounded) {
    // update2 is already set, so that no notice covers btnSubmit when it is tapped below.
    writeProfile(json{{"nick", "ZOE"}, {"score", maxPoints - 10}, {"best", 0}, {"update2", 1}}.dump());
    startShell();
    shell->saveScore(4);
    EXPECT_EQ(profile()["score"], maxPoints - 6);
    // A plain sum would overflow here; the result has to be the ceiling, not a wrapped, negative
    // number.
    shell->saveScore(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(profile()["score"], maxPoints);
    shell->saveScore(15);
    EXPECT_EQ(profile()["score"], maxPoints);

    std::vector<std::int64_t> opened;
    shell->setPanelFactory([&](LeaderboardHost&, Shell::PanelScreen, std::int64_t points) {
        opened.push_back(points);
        return std::make_unique<Node>("leaderboardMain");
    });
    // Back on the menu: the bounded total is shown and offered, and that is what the panel sends.
    shell->ukonci();
    EXPECT_EQ(d.text("menu/tf_overall"), "OVERALL: " + std::to_string(maxPoints));
    d.tap("menu/btnSubmit");
    shell->saveLastTotal(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(profile()["best"], maxPoints);
    shell->submit(-5, 293, 1);
    shell->submit(std::numeric_limits<std::int64_t>::max(), 293, 100);
    // In order: the tap sends the full total, -5 is raised to 0, and the largest 64-bit value is
    // cut to maxPoints.
    EXPECT_EQ(opened, (std::vector<std::int64_t>{maxPoints, 0, maxPoints}));
}

// origSound still holds 1 while the volume is 0, and after the return both the global volume and
// audio are 1.
TEST_F(ShellTest, BackgroundSilencesAndForegroundRestoresFullVolume) {
    startShell();
    d.background();
    EXPECT_EQ(d.sound().globalVolume(), 0);
    EXPECT_EQ(shell->origSound, 1);
    d.foreground();
    EXPECT_EQ(d.sound().globalVolume(), 1);
    EXPECT_EQ(shell->audio, 1);
}

}  // namespace
}  // namespace lx::testing
