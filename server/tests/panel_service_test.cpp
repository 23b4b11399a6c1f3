// The game's leaderboard panel over the game's own HTTP client against the real service:
// a score typed in, sent, and read back on the board's lists.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "leaderboard/tests/panel_fixture.h"
#include "platform/sdl/curl_http.h"
#include "service_harness.h"

namespace lx::server {
namespace {

// Drives the leaderboard panel by tapping its buttons while its requests go over a real local
// connection to a service the test starts. A test stores the service's port and fills in the
// host's fields before it opens the panel, because the panel's address is built from that port. A
// tap only begins the work: until() then moves the transport and the driver on together until the
// shown nodes meet a condition.
class PanelOverTheWire : public ServiceTest {
protected:
    // The driver's services with the real transport in place of the scripted one.
    lx::Services services() {
        lx::Services s = d.services();
        return lx::Services{s.stage, s.scheduler, s.tweens, s.sound,   s.stores, http,
                            s.links, s.app,       s.random, s.metrics, s.modules};
    }
    lx::LeaderboardPanel& open(lx::LeaderboardHost::Screen screen, std::int64_t points) {
        // An earlier panel leaves the tree first, so a node path cannot find the old one. The root
        // owns the panel; the pointer kept here does not.
        if (panel) d.root().removeChild(*panel);
        std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
        auto made = lx::makeLeaderboardPanel(svc, host, screen, points, {base, "https://store.test/leximba"});
        panel = static_cast<lx::LeaderboardPanel*>(&d.root().addChild(std::move(made)));
        return *panel;
    }
    // Runs the loop until `done` or five seconds have passed.
    template <class F>
    bool until(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            // The transport has to be polled by hand, or no answer would reach the panel that
            // advance() runs.
            http.poll();
            d.advance(16);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    std::vector<std::string> shownNicks() {
        std::vector<std::string> out;
        lx::Node* holder = d.node("leaderboardMain/results/mcList/holder");
        // A missing holder gives the same empty result as a list without rows.
        if (!holder) return out;
        for (auto& row : holder->children())
            out.push_back(dynamic_cast<lx::TextField*>(row->child("tf_nick"))->text() + " " +
                          dynamic_cast<lx::TextField*>(row->child("tf_score"))->text());
        return out;
    }

    lx::testing::FakeHost host;
    lx::testing::Driver d;
    lx::sdl::CurlHttp http;
    // Built from d and http, so it must stay declared below both: members are initialized in
    // declaration order.
    lx::Services svc = services();
    lx::LeaderboardPanel* panel = nullptr;
    unsigned short port = 0;
};

TEST_F(PanelOverTheWire, ASentScoreShowsOnTheBoardsAllTimeAndTodayLists) {
    port = start().port();
    host.game = 293;
    host.mode = 3;
    host.nick = "zoe";
    open(lx::LeaderboardHost::Screen::Submit, 42);
    d.tap("leaderboardMain/submit/btnSubmit");
    ASSERT_TRUE(until([&] { return !shownNicks().empty(); })) << "the send and the list never came back";
    // The nickname "zoe" is shown in capitals, joined here to its score by a space.
    EXPECT_EQ(shownNicks(), std::vector<std::string>{"ZOE 42"});
    d.tap("leaderboardMain/results/btn2");
    ASSERT_TRUE(until([&] { return !shownNicks().empty(); }));
    EXPECT_EQ(shownNicks(), std::vector<std::string>{"ZOE 42"});
    d.tap("leaderboardMain/results/btn3");
    // An empty list is also what an unfinished load looks like, so the hidden loading sign is
    // awaited instead of rows.
    ASSERT_TRUE(until([&] {
        lx::Node* loading = d.node("leaderboardMain/results/mcLoading");
        return loading && !loading->visible;
    }));
    EXPECT_TRUE(shownNicks().empty()) << "nothing was sent yesterday";
}

TEST_F(PanelOverTheWire, ARefusedSendShowsConnectionFailed) {
    port = start().port();
    host.game = 293;
    host.mode = 3;
    open(lx::LeaderboardHost::Screen::Submit, -7);  // below every board's floor: refused
    d.tap("leaderboardMain/submit/btnSubmit");
    ASSERT_TRUE(until([&] { return d.text("leaderboardMain/submit/tf_info") == "CONNECTION FAILED"; }));
}

}  // namespace
}  // namespace lx::server
