// scripts/start-leaderboard: starts the service in the background, waits until it answers
// and prints its pid. server/start-instances: several instances on PostgreSQL behind nginx.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>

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

// Stops what a script started in the background, however the test ends.
class Stopper {
public:
    explicit Stopper(std::function<void()> stop) : stop_(std::move(stop)) {}
    ~Stopper() { stop_(); }
    Stopper(const Stopper&) = delete;
    Stopper& operator=(const Stopper&) = delete;

private:
    std::function<void()> stop_;
};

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
    Stopper stopService([pid] { kill(pid, SIGTERM); });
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
    EXPECT_EQ(kill(pid, 0), 0) << "the first service still runs";

    // A database path given on the command line is used as it is.
    unsigned short other = freePort();
    std::filesystem::path given = dir_ / "elsewhere" / "board.db";
    ASSERT_EQ(runCommand({START_SCRIPT, given.string()},
                         withSettings(
                             {settings[0], settings[1], "LEXIMBA_LEADERBOARD_PORT=" + std::to_string(other)}),
                         &output),
              0)
        << output;
    pid_t elsewhere = static_cast<pid_t>(std::stol(output));
    Stopper stopElsewhere([elsewhere] { kill(elsewhere, SIGTERM); });
    EXPECT_TRUE(std::filesystem::exists(given));
    EXPECT_EQ(kill(elsewhere, 0), 0);
}

class InstancesScriptTest : public ServiceTest {
protected:
    StoreKind storeKind() const override { return StoreKind::Postgres; }
};

TEST_F(InstancesScriptTest, StartsInstancesBehindNginxAndStopsThemAll) {
    unsigned short port = freePort();
    std::string folder;
    Stopper stopAll([this] { runCommand({INSTANCES_SCRIPT, "--stop", (dir_ / "run").string()}); });
    ASSERT_EQ(runCommand({INSTANCES_SCRIPT, "--instances", "2", "--port", std::to_string(port), "--folder",
                          (dir_ / "run").string(), database(), "--", "--send-rate", "0", "--threads", "1"},
                         withSettings({"LEXIMBA_LEADERBOARD_BIN=" LEADERBOARD_BINARY}), &folder),
              0)
        << folder;
    {
        const std::string list = "/loadAir.php?gameid=304&mod=100", ann = "cant=1&nick0=Ann&score0=5";
        HttpClient client(port);
        EXPECT_EQ(client.get(list).body, "cant=0");
        EXPECT_EQ(client.post("/submitAir.php", sendForm("Ann", "5", 304, 100)).body, "result=stored");
        // Nothing between the players and the instances keeps an answer (a cache would still
        // hold the empty list just read): nginx passes this connection through to one instance,
        // which stored the send and answers with it at once.
        int withAnn = 0;
        for (int i = 0; i < 4; ++i) withAnn += client.get(list).body == ann;
        EXPECT_GE(withAnn, 1);
        // Every instance answers with the send, the others through the database's notice.
        for (int i = 0; i < 4; ++i) {
            std::string body;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            do body = HttpClient(port).get(list).body;
            while (body == "cant=0" && std::chrono::steady_clock::now() < deadline);
            EXPECT_EQ(body, ann) << i;
        }
    }
    {
        // An instance reached past nginx, without its header, answers nobody.
        std::ifstream portFile(dir_ / "run" / "instance1.port");
        unsigned short instance = 0;
        portFile >> instance;
        HttpClient direct(instance);
        direct.setReadTimeout(5000);
        EXPECT_EQ(direct.get("/loadAir.php?gameid=304&mod=100").status, 0);
    }
    std::vector<pid_t> pids;
    std::ifstream in(dir_ / "run" / "pids");
    for (pid_t pid; in >> pid;) pids.push_back(pid);
    EXPECT_EQ(pids.size(), 3u);
    EXPECT_EQ(runCommand({INSTANCES_SCRIPT, "--stop", (dir_ / "run").string()}), 0);
    for (pid_t pid : pids) EXPECT_NE(kill(pid, 0), 0) << pid << " still runs";
}

}  // namespace
}  // namespace lx::server
