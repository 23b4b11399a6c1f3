// One copy of the game per profile folder.

#include "platform/sdl/instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "platform/testing/temp_folder.h"

namespace lx::sdl {
namespace {

TEST(SingleInstance, TheFirstCopyHoldsTheFolderAndALaterOneBringsItForward) {
    lx::testing::TempFolder dir;
    std::mutex m;
    std::condition_variable cv;
    int wakes = 0;
    {
        SingleInstance first(dir.path());
        ASSERT_TRUE(first.first());
        first.listen([&] {
            std::lock_guard lock(m);
            ++wakes;
            cv.notify_all();
        });
        SingleInstance second(dir.path());
        EXPECT_FALSE(second.first());
        EXPECT_TRUE(second.askFirstForward());
        std::unique_lock lock(m);
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return wakes == 1; }));
    }
    // Once the first copy has gone, the next one is first, and finds no one to ask.
    SingleInstance next(dir.path());
    EXPECT_TRUE(next.first());
    EXPECT_FALSE(next.askFirstForward());
}

TEST(SingleInstance, AKilledCopyLetsTheFolderGo) {
    lx::testing::TempFolder dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance holder(dir.path());
        char ok = holder.first() ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    EXPECT_FALSE(SingleInstance(dir.path()).first());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(SingleInstance(dir.path()).first());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(SingleInstance, AFolderWhereNoLockCanBeMadeNeverKeepsTheGameFromStarting) {
    lx::testing::TempFolder dir;
    std::ofstream(dir.path() / "file") << "x";
    SingleInstance copy(dir.path() / "file");  // a file where the folder should be
    EXPECT_TRUE(copy.first());
    copy.listen([] {});
}

}  // namespace
}  // namespace lx::sdl
