// Start-up: the profile's defaults, damaged files, the intro, saving scores.

#include <filesystem>
#include <fstream>

#include "shell/tests/shell_fixture.h"

namespace lx::testing {
namespace {

using nlohmann::json;

TEST_F(ShellTest, FirstLaunchWritesTheDefaultProfileAndMarksTheNoticeShown) {
    startShell(false);
    json p = profile();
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
    EXPECT_EQ(d.pressable("menu/mcUpdate/btnClose"), "");
}

struct StoredProfileCase {
    const char* name;
    const char* file;
    json expected;  // the keys start-up must leave (update2 aside)
};

class StoredProfile : public ShellTest, public ::testing::WithParamInterface<StoredProfileCase> {};

TEST_P(StoredProfile, StartUpKeepsWhatIsUsableAndFillsTheRest) {
    writeProfile(GetParam().file);
    startShell();
    json p = profile();
    p.erase("update2");
    EXPECT_EQ(p, GetParam().expected);
    EXPECT_EQ(shell->nick, GetParam().expected["nick"]);
}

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
        StoredProfileCase{"NickOfTheWrongTypeIsAFirstStart",
                          R"({"nick":7,"score":40,"mute":1})",
                          {{"nick", "GUEST"}, {"score", 0}, {"best", 0}, {"consent", 0}, {"rated", 0}, {"mute", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AnUnreadableProfileIsKeptAsideAndTheGameStartsFresh) {
    for (const char* broken : {"{\"nick\":\"ZOE\",\"score\":12", "not json at all", ""}) {
        SCOPED_TRACE(broken);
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
            if (n.rfind("leximbaSssss.unreadable", 0) == 0) {
                ++kept;
                std::ifstream in(e.path());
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
    d.advance(Shell::introMs - 1);
    EXPECT_EQ(d.screen(), "intro");
    d.advance(1);
    EXPECT_EQ(d.screen(), "menu");
    EXPECT_LE(Shell::introMs, 2000);
}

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
