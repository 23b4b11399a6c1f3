// Telling the player that progress is not being saved: a profile that cannot be read is
// never written over, and writes that fail are told once until one succeeds.

#include <filesystem>

#include "shell/tests/shell_fixture.h"

namespace lx::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const char* const savedProfile =
    R"({"nick":"ZOE","score":900,"best":0,"consent":0,"rated":0,"mute":0,"update2":1})";

std::string noticeText(Driver& d) {
    return d.text("shell/mcSaving/tf_body");
}

struct UnreadableCase {
    const char* name;
    bool folderInItsPlace;  // a real fault whoever runs the test; else a read refused as by permissions
};

class UnreadableProfile : public ShellTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableProfile, ThePlayerIsToldOnceAndTheFileIsNeverWrittenOver) {
    fs::path file = d.storeFile(ProfileStore::storeName);
    if (GetParam().folderInItsPlace) {
        fs::create_directory(file);
    } else {
        writeProfile(savedProfile);
        d.storeFaults().unreadable = {ProfileStore::storeName};
    }
    startShell();
    ASSERT_NE(shell->savingNotice(), nullptr);
    EXPECT_EQ(d.pressable("shell/mcSaving/btnOk"), "");
    EXPECT_NE(noticeText(d).find("CANNOT READ"), std::string::npos) << noticeText(d);
    EXPECT_NE(d.pressable("menu/g1"), "") << "the notice lies above the menu";
    // The game plays on from defaults in memory.
    EXPECT_EQ(d.text("menu/tf_overall"), "OVERALL: 0");
    d.tap("shell/mcSaving/btnOk");
    EXPECT_FALSE(shell->savingNotice()->visible);
    d.tap("menu/mcUpdate/btnClose");  // the store knows of no earlier start
    EXPECT_EQ(d.pressable("menu/g1"), "");

    shell->saveScore(40);
    shell->saveNick("MAX");
    d.background();
    d.foreground();
    EXPECT_FALSE(shell->savingNotice()->visible) << "told once";
    EXPECT_TRUE(shell->profile().store().pending()) << "the writes wait";
    d.key(Key::Back);  // leaves the app, which flushes what is pending
    EXPECT_TRUE(d.app().exited());
    if (GetParam().folderInItsPlace) {
        EXPECT_TRUE(fs::is_directory(file));
    } else {
        EXPECT_EQ(profile(), json::parse(savedProfile)) << "the player's total is still there";
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, UnreadableProfile,
                         ::testing::Values(UnreadableCase{"WithoutReadPermission", false},
                                           UnreadableCase{"AFolderInItsPlace", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, FailingWritesAreToldOnceUntilOneSucceeds) {
    writeProfile(savedProfile);
    startShell();
    EXPECT_EQ(shell->savingNotice(), nullptr) << "nothing to tell";
    d.storeFaults().failWrites = true;
    shell->saveScore(10);
    ASSERT_NE(shell->savingNotice(), nullptr);
    EXPECT_TRUE(shell->savingNotice()->visible);
    EXPECT_NE(noticeText(d).find("KEEPS TRYING"), std::string::npos) << noticeText(d);
    d.key(Key::Back);  // closes the notice, and nothing else
    EXPECT_FALSE(shell->savingNotice()->visible);
    EXPECT_FALSE(d.app().exited());
    shell->saveScore(10);
    d.background();  // a retry that fails too
    d.foreground();
    EXPECT_FALSE(shell->savingNotice()->visible) << "told once";
    EXPECT_EQ(profile()["score"], 900);

    // The disk has room again: the next write saves everything that waited.
    d.storeFaults().failWrites = false;
    shell->saveScore(5);
    EXPECT_EQ(profile()["score"], 925);
    EXPECT_FALSE(shell->savingNotice()->visible);
    // A fault after that is news again.
    d.storeFaults().failWrites = true;
    shell->saveNick("MAX");
    EXPECT_TRUE(shell->savingNotice()->visible);
}

TEST_F(ShellTest, ATopicStoreThatCannotBeReadIsToldOverTheTopic) {
    writeProfile(savedProfile);
    startShell();
    d.storeFaults().unreadable = {"topicstore"};
    d.services().stores.open("topicstore");  // as a topic opens its store when it loads
    ASSERT_NE(shell->savingNotice(), nullptr);
    EXPECT_TRUE(shell->savingNotice()->visible);
    EXPECT_NE(noticeText(d).find("CANNOT READ"), std::string::npos);
}

}  // namespace
}  // namespace lx::testing
