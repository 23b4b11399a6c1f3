// The boards' lists: periods across the day boundary, ranking, one row per nickname, the
// top-100 cut, and the promo answer.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/url_vars.h"
#include "service_harness.h"

namespace lx::server {
namespace {

using ListsTest = BothStores;

TEST_P(ListsTest, AllTimeTodayAndYesterdayAcrossMidnightInTheDayZone) {
    start({"--day-zone", "+02:00"});
    // 23:30 on 10 March in the zone.
    setClock(utc(2026, 3, 10, 21, 30));
    ASSERT_EQ(send("Ann", 50, 293, 1).status, 200);
    ASSERT_EQ(send("Bob", 20, 293, 1).status, 200);
    EXPECT_EQ(list(293, 1, "1"), "cant=2&nick0=Ann&score0=50&nick1=Bob&score1=20");
    EXPECT_EQ(list(293, 1, "2"), "cant=0");

    // 00:30 on 11 March: a new day, while in UTC it is still the 10th.
    setClock(utc(2026, 3, 10, 22, 30));
    EXPECT_EQ(list(293, 1, "1"), "cant=0");
    ASSERT_EQ(send("Bob", 40, 293, 1).status, 200);
    ASSERT_EQ(send("Ann", 30, 293, 1).status, 200);
    EXPECT_EQ(list(293, 1), "cant=2&nick0=Ann&score0=50&nick1=Bob&score1=40");
    EXPECT_EQ(list(293, 1, "1"), "cant=2&nick0=Bob&score0=40&nick1=Ann&score1=30");
    EXPECT_EQ(list(293, 1, "2"), "cant=2&nick0=Ann&score0=50&nick1=Bob&score1=20");

    // 12 March: the 11th becomes yesterday and no longer changes; the 10th is gone.
    setClock(utc(2026, 3, 11, 22, 30));
    ASSERT_EQ(send("Cid", 90, 293, 1).status, 200);
    EXPECT_EQ(list(293, 1, "1"), "cant=1&nick0=Cid&score0=90");
    EXPECT_EQ(list(293, 1, "2"), "cant=2&nick0=Bob&score0=40&nick1=Ann&score1=30");
    EXPECT_EQ(list(293, 1), "cant=3&nick0=Cid&score0=90&nick1=Ann&score1=50&nick2=Bob&score2=40");
    // Other boards are untouched.
    EXPECT_EQ(list(293, 3), "cant=0");
    EXPECT_EQ(list(259, 1), "cant=0");
}

TEST_P(ListsTest, DayBoundaryFollowsTheZone) {
    struct Case {
        const char* zone;
        std::int64_t sentAt, readAt;
        bool sameDay;
    };
    const Case cases[] = {
        {"UTC", utc(2026, 3, 10, 0, 0, 0), utc(2026, 3, 10, 23, 59, 59), true},
        {"UTC", utc(2026, 3, 10, 23, 59, 59), utc(2026, 3, 11, 0, 0, 0), false},
        {"+02:00", utc(2026, 3, 10, 21, 59, 59), utc(2026, 3, 10, 22, 0, 0), false},
        {"+02:00", utc(2026, 3, 9, 22, 0, 0), utc(2026, 3, 10, 21, 59, 59), true},
        {"-0530", utc(2026, 3, 11, 5, 29, 59), utc(2026, 3, 11, 5, 30, 0), false},
        // Summer time: midnight in Berlin is 22:00 UTC; in winter it is 23:00 UTC.
        {"Europe/Berlin", utc(2026, 7, 1, 21, 59, 59), utc(2026, 7, 1, 22, 0, 0), false},
        {"Europe/Berlin", utc(2026, 1, 15, 22, 0, 0), utc(2026, 1, 15, 22, 59, 59), true},
    };
    int game = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.zone << " sent " << c.sentAt << " read " << c.readAt);
        // Started on the day of the send: the cases go back and forth in time, and a service that
        // started in July would take January's rows for old days.
        setClock(c.sentAt);
        ServiceProcess& service = start({"--day-zone", c.zone});
        // Each case on a board of its own, so that the cases share one database.
        const int games[] = {293, 259, 299, 298, 316, 317, 290};
        int g = games[game++];
        ASSERT_EQ(send("Ann", 10, g, 1).status, 200);
        setClock(c.readAt);
        std::string row = "cant=1&nick0=Ann&score0=10";
        EXPECT_EQ(list(g, 1, "1"), c.sameDay ? row : "cant=0");
        EXPECT_EQ(list(g, 1, "2"), c.sameDay ? "cant=0" : row);
        service.stop();
    }
}

TEST_P(ListsTest, OneRowPerNicknameAndTiesByWhoReachedTheScoreFirst) {
    start();
    struct Step {
        const char* nickname;
        int score;
        const char* result;
    };
    const Step steps[] = {
        {"Ann", 50, "result=stored"}, {"Bob", 50, "result=stored"},
        {"Cid", 50, "result=stored"}, {"Bob", 50, "result=kept"},  // the same score again keeps Bob's place
        {"ann", 40, "result=kept"},  // the same nickname in other letters, lower
        {"CID", 70, "result=stored"}, {"Ann", 70, "result=stored"},  // reaches 70 after Cid did
    };
    for (const Step& s : steps) {
        Answer a = send(s.nickname, s.score, 237, 5);
        EXPECT_EQ(a.status, 200) << s.nickname;
        EXPECT_EQ(a.body, s.result) << s.nickname << " " << s.score;
    }
    // Listed as first sent: "Cid", not "CID".
    std::string expected = "cant=3&nick0=Cid&score0=70&nick1=Ann&score1=70&nick2=Bob&score2=50";
    EXPECT_EQ(list(237, 5), expected);
    EXPECT_EQ(list(237, 5, "1"), expected);
}

TEST_P(ListsTest, ASendShowsInTheVeryNextRead) {
    start();
    // One connection, so one worker and its kept answers; each read follows its send at once.
    HttpClient client(services_.back()->port());
    for (int score = 1; score <= 20; ++score) {
        ASSERT_EQ(client.post("/submitAir.php", sendForm("Ann", std::to_string(score), 299, 3)).status, 200);
        EXPECT_EQ(client.get("/loadAir.php?gameid=299&mod=3").body,
                  "cant=1&nick0=Ann&score0=" + std::to_string(score));
    }
}

TEST_P(ListsTest, ListsAreTheTopHundred) {
    start();
    HttpClient client(services_.back()->port());
    for (int i = 1; i <= 105; ++i)
        ASSERT_EQ(
            client.post("/submitAir.php", sendForm("p" + std::to_string(i), std::to_string(i), 304, 100))
                .status,
            200);
    std::string expected = "cant=100";
    for (int row = 0; row < 100; ++row) {
        std::string n = std::to_string(105 - row), r = std::to_string(row);
        expected += "&nick" + r + "=p" + n + "&score" + r + "=" + n;
    }
    EXPECT_EQ(list(304, 100), expected);
    EXPECT_EQ(list(304, 100, "1"), expected);
}

TEST_P(ListsTest, RequestsAreServedAtTheRootAndUnderTheBasePath) {
    start({"--base-path", "/leximba"});
    HttpClient client(services_.back()->port());
    EXPECT_EQ(client.post("/leximba/submitAir.php", sendForm("Ann", "5", 248, 2)).status, 200);
    EXPECT_EQ(client.post("/submitAir.php", sendForm("Bob", "4", 248, 2)).status, 200);
    EXPECT_EQ(client.get("/leximba/loadAir.php?gameid=248&mod=2").body,
              "cant=2&nick0=Ann&score0=5&nick1=Bob&score1=4");
    EXPECT_EQ(client.get("/other/loadAir.php?gameid=248&mod=2").status, 404);
}

TEST_P(ListsTest, PromoAnswerCarriesTheOperatorsImageAndLink) {
    start({"--promo-image", "https://example.org/icon.png", "--promo-link", "market://details?id=app.other"});
    HttpClient client(services_.back()->port());
    Answer a = client.get("/promo/loadAndroidIcon.php?num0.73517");
    EXPECT_EQ(a.status, 200);
    auto vars = lx::UrlVars::decode(a.body);
    ASSERT_TRUE(vars);
    EXPECT_EQ(vars->get("image"), "https://example.org/icon.png");
    EXPECT_EQ(vars->get("link"), "market://details?id=app.other");

    services_.back()->stop();
    start();
    Answer none = HttpClient(services_.back()->port()).get("/promo/loadAndroidIcon.php?num0.1");
    EXPECT_EQ(none.status, 200);
    auto empty = lx::UrlVars::decode(none.body);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->has("image"));
}

TEST_P(ListsTest, DaysOlderThanTheRetentionAreRemovedAndAllTimeStays) {
    // A send on each of five days, the last on day 4 (counted from the first).
    const std::int64_t first = utc(2026, 3, 1, 12);
    const std::int64_t day0 = first / 86400;
    setClock(first);
    start({"--retention-days", "2"});
    for (int d = 0; d < 5; ++d) {
        setClock(first + d * 86400);
        ASSERT_EQ(send("p" + std::to_string(d), 10 + d, 293, 1).status, 200);
    }
    // On day 4, days 0 and 1 are older than two days; the service removes them soon after.
    const std::string old = "day >= 0 AND day < " + std::to_string(day0 + 2);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (countRows(old) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(countRows(old), 0) << log();
    EXPECT_EQ(countRows("day >= " + std::to_string(day0 + 2)), 3);
    EXPECT_EQ(countRows("day = -1"), 5);
    EXPECT_EQ(list(293, 1),
              "cant=5&nick0=p4&score0=14&nick1=p3&score1=13&nick2=p2&score2=12&nick3=p1&score3=11&nick4=p0&"
              "score4=10");
    EXPECT_EQ(list(293, 1, "2"), "cant=1&nick0=p3&score0=13");
}

TEST_P(ListsTest, ManyRowsOfOldDaysGoInBatchesOnEveryBoardWhileSendsAreServed) {
    const std::int64_t first = utc(2026, 3, 1, 12);
    const std::int64_t day0 = first / 86400;
    // Rows put straight into the store: many nicknames on a day, more than one batch of them.
    auto seed = [&](int game, std::int64_t day, int nicknames) {
        std::string sql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                          std::to_string(nicknames - 1) + ") INSERT INTO " + table() +
                          " (game, mode, day, nick_key, nick, score, reached) SELECT " +
                          std::to_string(game) + ", 1, " + std::to_string(day) +
                          ", 'n' || i, 'n' || i, i, i FROM n";
        ASSERT_TRUE(runSql(sql)) << sql;
    };
    auto waitForNone = [&](const std::string& condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (countRows(condition) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(countRows(condition), 0) << condition << "\n" << log();
    };
    setClock(first);
    start({"--retention-days", "2"});
    services_.back()->stop();
    for (std::int64_t d = 0; d < 4; ++d) seed(293, day0 + d, 1200);
    seed(293, -1, 1200);  // all time
    seed(259, day0, 700);

    // On day 4 the first send of the day starts the removal of days 0 and 1; sends go on.
    setClock(first + 4 * 86400);
    start({"--retention-days", "2"});
    ASSERT_EQ(send("Zed", 50, 293, 1).status, 200);
    ASSERT_EQ(send("Yan", 40, 293, 1).status, 200);
    EXPECT_EQ(list(293, 1, "1"), "cant=2&nick0=Zed&score0=50&nick1=Yan&score1=40");
    waitForNone("day >= 0 AND day < " + std::to_string(day0 + 2));
    EXPECT_EQ(countRows("game = 293 AND day IN (" + std::to_string(day0 + 2) + ", " +
                        std::to_string(day0 + 3) + ")"),
              2400);
    EXPECT_EQ(countRows("game = 293 AND day = -1"), 1202);
    EXPECT_EQ(countRows("game = 259"), 0);

    // Rows of an old day that come in later go with the next day's removal, with the day that
    // turned old.
    services_.back()->stop();
    seed(293, day0 + 1, 600);
    setClock(first + 5 * 86400);
    start({"--retention-days", "2"});
    ASSERT_EQ(send("Zed", 60, 293, 1).status, 200);
    waitForNone("day >= 0 AND day < " + std::to_string(day0 + 3));
    EXPECT_EQ(countRows("day = " + std::to_string(day0 + 3)), 1200);
    EXPECT_EQ(countRows("day >= " + std::to_string(day0 + 4)), 3);
    EXPECT_EQ(list(293, 1, "2"), "cant=2&nick0=Zed&score0=50&nick1=Yan&score1=40");
}

BOTH_STORES(ListsTest);

}  // namespace
}  // namespace lx::server
