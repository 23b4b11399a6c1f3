// scripts/start-leaderboard: starts the service in the background, waits until it answers
// and prints its pid.

#include <gtest/gtest.h>
#include <signal.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "service_harness.h"

namespace lx::server {
namespace {

using StartScriptTest = ServiceTest;

SpawnOptions withSettings(std::vector<std::string> settings) {
    SpawnOptions options;
    options.settings = std::move(settings);
    return options;
}

unsigned short freePort() {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return probe.local_endpoint().port();
}

TEST_F(StartScriptTest, StartsTheServiceWithItsDatabaseInTheDataFolderAndPrintsThePid) {
    unsigned short port = freePort();
    const std::vector<std::string> settings{"XDG_DATA_HOME=" + dir_.string(),
                                            "LEXIMBA_LEADERBOARD_BIN=" LEADERBOARD_BINARY,
                                            "LEXIMBA_LEADERBOARD_PORT=" + std::to_string(port)};
    std::string output;
    ASSERT_EQ(runCommand({START_SCRIPT}, withSettings(settings), &output), 0) << output;
    pid_t pid = static_cast<pid_t>(std::stol(output));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "leximba" / "leaderboard.db"));
    {
        HttpClient client(port);
        EXPECT_EQ(client.post("/submitAir.php", sendForm("Ann", "5", 304, 100)).status, 200);
        EXPECT_EQ(client.get("/loadAir.php?gameid=304&mod=100").body, "cant=1&nick0=Ann&score0=5");
    }
    // A second start finds the port taken and says so instead of printing a pid.
    std::string second;
    EXPECT_EQ(runCommand({START_SCRIPT}, withSettings(settings), &second), 1);
    EXPECT_NE(second.find("already listens"), std::string::npos) << second;
    EXPECT_EQ(kill(pid, SIGTERM), 0);

    // A database path given on the command line is used as it is.
    unsigned short other = freePort();
    std::filesystem::path given = dir_ / "elsewhere" / "board.db";
    ASSERT_EQ(runCommand({START_SCRIPT, given.string()},
                         withSettings(
                             {settings[0], settings[1], "LEXIMBA_LEADERBOARD_PORT=" + std::to_string(other)}),
                         &output),
              0)
        << output;
    EXPECT_TRUE(std::filesystem::exists(given));
    EXPECT_EQ(kill(static_cast<pid_t>(std::stol(output)), SIGTERM), 0);
}

}  // namespace
}  // namespace lx::server
