// A second copy of the game says the game is already running and leaves, writing nothing.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/testing/driver.h"
#include "shell/already_running.h"

namespace lx::testing {
namespace {

// Adds the screen to a bare driver, with no Shell, and sends press and release apart to show that
// only the release leaves; the store folder is read last, so that a write made on the way out
// would be caught as well.
TEST(AlreadyRunning, SaysSoPlainlyAndLeavesOnOkWritingNothing) {
    Driver d;
    auto& screen = d.root().add<AlreadyRunning>(d.services());
    EXPECT_TRUE(screen.notice().visible);
    EXPECT_EQ(d.text("alreadyRunning/mcRunning/tf_title"), "ALREADY RUNNING");
    EXPECT_NE(d.text("alreadyRunning/mcRunning/tf_body").find("ALREADY OPEN"), std::string::npos);
    EXPECT_EQ(d.pressableControls("alreadyRunning"),
              std::vector<std::string>{"alreadyRunning/mcRunning/btnOk"});
    d.press("alreadyRunning/mcRunning/btnOk");
    EXPECT_FALSE(d.app().exited()) << "on release";
    d.release("alreadyRunning/mcRunning/btnOk");
    EXPECT_TRUE(d.app().exited());
    EXPECT_TRUE(std::filesystem::is_empty(d.storeFolder()));
}

TEST(AlreadyRunning, TheBackKeyLeavesToo) {
    Driver d;
    d.root().add<AlreadyRunning>(d.services());
    d.key(Key::Back);
    // Here the system's own handling of the key ends the app, unlike on the menu, where the shell
    // suppresses the key and exits by itself.
    EXPECT_TRUE(d.app().leftByBack());
}

}  // namespace
}  // namespace lx::testing
