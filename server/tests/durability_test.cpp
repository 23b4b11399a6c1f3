// An answered send is on disk: killing the process at once loses nothing, and a second
// process on the same database sees it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "service_harness.h"

namespace lx::server {
namespace {

using DurabilityTest = BothStores;

TEST_P(DurabilityTest, KillRightAfterAnsweredSendsLosesNothing) {
    ServiceProcess& service = start({"--threads", "4"});
    // Many connections at once, so that sends share commits.
    constexpr int senderCount = 24;
    std::vector<int> status(senderCount);
    std::vector<std::thread> senders;
    for (int i = 0; i < senderCount; ++i) {
        senders.emplace_back([&, i] {
            HttpClient client(service.port());
            status[i] = client
                            .post("/submitAir.php",
                                  sendForm("p" + std::to_string(i), std::to_string(100 + i), 304, 100))
                            .status;
        });
    }
    for (auto& t : senders) t.join();
    // And one more, after which the process dies without a chance to tidy up.
    HttpClient client(service.port());
    ASSERT_EQ(client.post("/submitAir.php", sendForm("last", "1", 304, 100)).status, 200);
    service.killHard();
    for (int i = 0; i < senderCount; ++i) ASSERT_EQ(status[i], 200) << i;

    start();
    std::string expected = "cant=" + std::to_string(senderCount + 1);
    for (int row = 0; row < senderCount; ++row) {
        std::string r = std::to_string(row);
        expected += "&nick" + r + "=p" + std::to_string(senderCount - 1 - row) + "&score" + r + "=" +
                    std::to_string(100 + senderCount - 1 - row);
    }
    expected += "&nick" + std::to_string(senderCount) + "=last&score" + std::to_string(senderCount) + "=1";
    EXPECT_EQ(list(304, 100), expected);
    EXPECT_EQ(list(304, 100, "1"), expected);
}

// Polls the list through the client until it differs from `before`, for at most five seconds.
std::string changedList(HttpClient& client, const std::string& target, const std::string& before) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string body;
    do body = client.get(target).body;
    while (body == before && std::chrono::steady_clock::now() < deadline);
    return body;
}

TEST_P(DurabilityTest, InstancesOnOneDatabaseSeeEachOthersSends) {
    ServiceProcess& a = start();
    ServiceProcess& b = start();
    HttpClient toA(a.port()), toB(b.port());
    const std::string target = "/loadAir.php?gameid=316&mod=3";
    // B answers the list first, so it holds that answer when A's send arrives.
    EXPECT_EQ(toB.get(target).body, "cant=0");
    EXPECT_EQ(toA.post("/submitAir.php", sendForm("Ann", "300", 316, 3)).status, 200);
    EXPECT_EQ(changedList(toB, target, "cant=0"), "cant=1&nick0=Ann&score0=300");
    EXPECT_EQ(toB.post("/submitAir.php", sendForm("ANN", "400", 316, 3)).status, 200);
    EXPECT_EQ(changedList(toA, target, "cant=1&nick0=Ann&score0=300"), "cant=1&nick0=Ann&score0=400");
}

BOTH_STORES(DurabilityTest);

}  // namespace
}  // namespace lx::server
