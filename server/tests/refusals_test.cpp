// Bad input gets a 4xx answer and stores nothing; sends are rate-limited; idle connections
// close; the log counts refusals without player data; the command line.

#include <gtest/gtest.h>

#include "service_harness.h"

namespace lx::server {
namespace {

using RefusalsTest = BothStores;
using CommandLineTest = ServiceTest;

std::string form(const std::string& nickname, const std::string& score, const std::string& game,
                 const std::string& mode) {
    return "nickname=" + nickname + "&score=" + score + "&gameid=" + game + "&gameMode=" + mode;
}

TEST_P(RefusalsTest, BadSendsAreRefusedAndStoreNothing) {
    start();
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"nickname with a space", form("Ann+Lee", "5", "293", "1")},
        {"nickname with a dash", form("Ann-Lee", "5", "293", "1")},
        {"nickname with an accent", form("Ren%C3%A9", "5", "293", "1")},
        {"nickname of 21", form("abcdefghijklmnopqrstu", "5", "293", "1")},
        {"empty nickname", form("", "5", "293", "1")},
        {"no nickname", "score=5&gameid=293&gameMode=1"},
        {"no score", "nickname=Ann&gameid=293&gameMode=1"},
        {"empty score", form("Ann", "", "293", "1")},
        {"score with letters", form("Ann", "12a", "293", "1")},
        {"fractional score", form("Ann", "1.5", "293", "1")},
        {"score with a plus", form("Ann", "%2B5", "293", "1")},
        {"negative score", form("Ann", "-1", "293", "1")},
        {"zero with a sign", form("Ann", "-0", "293", "1")},
        {"mode with a sign", form("Ann", "5", "293", "%2B1")},
        {"score above the mode's ceiling", form("Ann", "1001", "293", "1")},
        {"total above 2^31-1", form("Ann", "2147483648", "304", "100")},
        {"huge score", form("Ann", "99999999999999999999999", "304", "100")},
        {"unknown game", form("Ann", "5", "999", "1")},
        {"mode the topic lacks", form("Ann", "5", "293", "2")},
        {"overall with a mode", form("Ann", "5", "304", "1")},
        {"no mode", "nickname=Ann&score=5&gameid=293"},
        {"game not a number", form("Ann", "5", "abc", "1")},
        {"not URL-encoded", form("Ann", "5", "293", "1") + "&x=%zz"},
        {"control character", form("Ann%00", "5", "293", "1")},
    };
    HttpClient client(services_.back()->port());
    for (const Case& c : cases) {
        Answer a = client.post("/submitAir.php", c.body);
        EXPECT_EQ(a.status, 400) << c.what;
        EXPECT_FALSE(a.body.empty()) << c.what;
    }
    for (auto [game, mode] : {std::pair{293, 1}, {304, 100}})
        EXPECT_EQ(list(game, mode), "cant=0") << game << " " << mode;

    // The edges themselves are accepted.
    EXPECT_EQ(client.post("/submitAir.php", form("abcdefghijklmnopqrst", "1000", "293", "1")).status, 200);
    EXPECT_EQ(client.post("/submitAir.php", form("Z9", "0", "293", "3")).status, 200);
    EXPECT_EQ(client.post("/submitAir.php", form("Ann", "2147483647", "304", "100")).status, 200);
    EXPECT_EQ(list(293, 1), "cant=1&nick0=abcdefghijklmnopqrst&score0=1000");
}

TEST_P(RefusalsTest, BadRequestsAndOversizeRequestsGet4xx) {
    start();
    struct Case {
        const char* what;
        std::string method, target, body, header;
        int status;
    };
    const std::string send = form("Ann", "5", "293", "1");
    const Case cases[] = {
        {"list of an unknown board", "GET", "/loadAir.php?gameid=293&mod=7", "", "", 400},
        {"list without a mode", "GET", "/loadAir.php?gameid=293", "", "", 400},
        {"list of another period", "GET", "/loadAir.php?gameid=293&mod=1&datum=3", "", "", 400},
        {"list query not URL-encoded", "GET", "/loadAir.php?gameid=293&mod=1&%zz", "", "", 400},
        {"send by GET", "GET", "/submitAir.php?" + send, "", "", 405},
        {"list by POST", "POST", "/loadAir.php?gameid=293&mod=1", send, "", 405},
        {"unknown path", "GET", "/admin.php", "", "", 404},
        {"body over 4 KiB", "POST", "/submitAir.php", send + "&pad=" + std::string(4200, 'x'), "", 413},
        {"target over its limit", "GET", "/loadAir.php?gameid=293&mod=1&pad=" + std::string(3000, 'x'), "",
         "", 414},
        {"header over its limit", "GET", "/loadAir.php?gameid=293&mod=1", "",
         "X-Pad: " + std::string(9000, 'x'), 431},
    };
    for (const Case& c : cases) {
        HttpClient client(services_.back()->port());
        EXPECT_EQ(client.request(c.method, c.target, c.body, c.header).status, c.status) << c.what;
    }
    HttpClient client(services_.back()->port());
    EXPECT_EQ(client.raw("NOT HTTP AT ALL\r\n\r\n").status, 400);
    EXPECT_EQ(list(293, 1), "cant=0");
}

TEST_P(RefusalsTest, SendsAreLimitedPerAddressUnlessTurnedOff) {
    struct Case {
        const char* rate;
        const char* burst;
        int sends, accepted;
    };
    // A rate of one send in 1000 s cannot refill during the test.
    const Case cases[] = {{"0.001", "3", 5, 3}, {"0", "1", 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rate " << c.rate << " burst " << c.burst);
        freshDatabase();
        ServiceProcess& service = start({"--send-rate", c.rate, "--send-burst", c.burst});
        HttpClient client(service.port());
        int accepted = 0;
        for (int i = 0; i < c.sends; ++i) {
            Answer a = client.post("/submitAir.php", form("p" + std::to_string(i), "5", "267", "4"));
            if (a.status == 200)
                ++accepted;
            else
                EXPECT_EQ(a.status, 429);
        }
        EXPECT_EQ(accepted, c.accepted);
        // Reads are not limited, and the refused sends stored nothing.
        Answer a = client.get("/loadAir.php?gameid=267&mod=4");
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body.substr(0, a.body.find('&')), "cant=" + std::to_string(c.accepted));
        service.stop();
    }
}

TEST_P(RefusalsTest, IdleAndSlowConnectionsAreClosed) {
    start({"--idle-timeout-ms", "200"});
    HttpClient idle(services_.back()->port());
    EXPECT_TRUE(idle.waitForClose());

    // Half a request, never finished.
    HttpClient slow(services_.back()->port());
    EXPECT_EQ(slow.raw("GET /loadAir.php?gameid=304&mod=100 HTTP/1.1\r\nHost: x\r\n").status, 0);
    EXPECT_TRUE(slow.waitForClose());
}

TEST_P(RefusalsTest, LogHasStartStopAndRefusalCountsButNoPlayerData) {
    ServiceProcess& service = start({"--promo-link", "market://details?id=app.other"});
    ASSERT_EQ(send("Zelda", 777, 290, 1).status, 200);
    ASSERT_EQ(send("Ann Lee", 5, 290, 1).status, 400);
    ASSERT_EQ(send("Ann-Lee", 5, 290, 1).status, 400);
    ASSERT_EQ(send("Zelda", -3, 290, 1).status, 400);
    EXPECT_EQ(list(290, 1), "cant=1&nick0=Zelda&score0=777");
    EXPECT_EQ(service.stop(), 0);
    std::string text = log();
    EXPECT_NE(text.find("started on 127.0.0.1:"), std::string::npos) << text;
    EXPECT_NE(text.find("refused 2 x 400 bad nickname"), std::string::npos) << text;
    EXPECT_NE(text.find("refused 1 x 400 bad score"), std::string::npos) << text;
    EXPECT_NE(text.find("stopped"), std::string::npos) << text;
    for (const char* secret : {"Zelda", "777", "Ann"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(CommandLineTest, BadOptionsAndDatabasesStopTheStart) {
    std::string out;
    EXPECT_EQ(runToExit({"--help"}, &out), 0);
    EXPECT_NE(out.find("--database ADDRESS"), std::string::npos);
    EXPECT_NE(out.find("--day-zone"), std::string::npos);
    const std::vector<std::vector<std::string>> bad{
        {},  // no database
        {"--database", (dir_ / "x.db").string(), "--bogus"},
        {"--database", (dir_ / "x.db").string(), "--port", "70000"},
        {"--database", (dir_ / "x.db").string(), "--day-zone", "Mars/Olympus"},
        {"--database", (dir_ / "x.db").string(), "--day-zone", "../../etc/passwd"},
        {"--database", (dir_ / "x.db").string(), "--send-rate", "fast"},
    };
    for (const auto& args : bad) EXPECT_EQ(runToExit(args), 2) << (args.empty() ? "" : args.back());
    EXPECT_EQ(runToExit({"--database", (dir_ / "no/such/folder/x.db").string()}), 1);
    EXPECT_EQ(runToExit({"--database", "postgresql:///none?host=" + (dir_ / "no-server").string()}), 1);
}

BOTH_STORES(RefusalsTest);

}  // namespace
}  // namespace lx::server
