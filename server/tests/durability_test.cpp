// An answered send is on disk: killing the service, or the database under it, loses nothing;
// and instances on one database see each other's sends.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "platform/url_vars.h"

#include "service_harness.h"
#include "sqlite_file.h"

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

// Senders on connections of their own, each raising its nickname's score one by one on board
// 304/100 for as long as it runs, noting the highest score acknowledged.
class Senders {
public:
    Senders(unsigned short port, int count) : acknowledged_(count) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this, port, i] {
                std::optional<HttpClient> client;
                for (int score = 1; !stop_; ++score) {
                    // A connection that broke (the service was killed) is made again.
                    if (!client) {
                        try {
                            client.emplace(port);
                        } catch (const std::exception&) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                            continue;
                        }
                    }
                    Answer a = client->post(
                        "/submitAir.php", sendForm("w" + std::to_string(i), std::to_string(score), 304, 100));
                    if (a.status == 200) {
                        acknowledged_[i] = score;
                        ++total_;
                    }
                    if (a.status == 0) client.reset();
                }
            });
        }
    }
    ~Senders() { stop(); }
    void stop() {
        stop_ = true;
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }
    // Blocks until this many more sends were acknowledged (or five seconds passed).
    bool waitFor(int more) {
        int goal = total_ + more;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (total_ < goal && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return total_ >= goal;
    }
    // Each sender's row on the list answer holds at least what it was told was stored.
    void expectAllIn(const std::string& listAnswer) const {
        auto vars = UrlVars::decode(listAnswer);
        ASSERT_TRUE(vars) << listAnswer;
        for (std::size_t i = 0; i < acknowledged_.size(); ++i) {
            std::int64_t best = -1;
            for (int row = 0; row < 100; ++row)
                if (vars->get("nick" + std::to_string(row)) == "w" + std::to_string(i))
                    best = std::stoll(vars->get("score" + std::to_string(row)));
            EXPECT_GE(best, acknowledged_[i].load()) << "sender " << i << " in " << listAnswer;
        }
    }

private:
    std::vector<std::atomic<std::int64_t>> acknowledged_;
    std::atomic<int> total_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

TEST_P(DurabilityTest, KillingAnInstanceUnderLoadLosesNoAcknowledgedSend) {
    ServiceProcess& service = start();
    Senders senders(service.port(), 8);
    ASSERT_TRUE(senders.waitFor(100));
    service.killHard();
    senders.stop();
    start();
    senders.expectAllIn(list(304, 100));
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

// On a full list, a send that ranks after its last row changes nothing anywhere, and one just
// above it, or a row of the list rising, shows through the other instance as through its own.
TEST_P(DurabilityTest, InstancesAgreeAtTheEdgeOfAFullList) {
    ServiceProcess& a = start();
    ServiceProcess& b = start();
    HttpClient toA(a.port()), toB(b.port());
    const std::string target = "/loadAir.php?gameid=316&mod=3";
    const std::string markers = "/loadAir.php?gameid=304&mod=100";
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(
            toA.post("/submitAir.php", sendForm("p" + std::to_string(i), std::to_string(1000 + i), 316, 3))
                .status,
            200);
    std::string before = toA.get(target).body;
    ASSERT_NE(before.find("&nick99=p0&score99=1000"), std::string::npos) << before;
    ASSERT_EQ(toB.get(target).body, before);  // B holds the full list from now on
    // A PostgreSQL instance reads a list's last row again once a second at the most, after the
    // commit that finds what it read too old: the pauses have it read that row after "Below"
    // (p0's) and after "Edge" (which is then the list's last row itself).
    struct Case {
        const char* nickname;
        int score;
        bool shows;
        bool pauseBefore;
    };
    const Case cases[] = {{"Below", 999, false, true},
                          {"Tie", 1000, false, false},
                          {"Edge", 1001, true, true},
                          {"p1", 5000, true, false},
                          {"Late", 1001, false, false}};
    std::string marker = "cant=0";
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        if (c.pauseBefore) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        ASSERT_EQ(toA.post("/submitAir.php", sendForm(c.nickname, std::to_string(c.score), 316, 3)).status,
                  200);
        std::string afterA = toA.get(target).body;
        EXPECT_EQ(afterA != before, c.shows) << c.nickname << ": " << afterA;
        // Once B shows A's next send, on another board, it has heard of everything before it.
        ASSERT_EQ(toA.post("/submitAir.php", sendForm("Marker", std::to_string(100 + i), 304, 100)).status,
                  200);
        marker = changedList(toB, markers, marker);
        ASSERT_EQ(marker, "cant=1&nick0=Marker&score0=" + std::to_string(100 + i));
        EXPECT_EQ(toB.get(target).body, afterA) << c.nickname;
        before = afterA;
    }
}

// An instance that commits all the time still hears of another's commits.
TEST_P(DurabilityTest, AnInstanceThatKeepsSendingSeesAnothersSends) {
    ServiceProcess& a = start();
    ServiceProcess& b = start();
    Senders senders(a.port(), 4);
    ASSERT_TRUE(senders.waitFor(50));
    HttpClient toA(a.port()), toB(b.port());
    const std::string target = "/loadAir.php?gameid=316&mod=3";
    std::string before = toA.get(target).body;
    for (int score : {300, 400}) {
        EXPECT_EQ(toB.post("/submitAir.php", sendForm("Ann", std::to_string(score), 316, 3)).status, 200);
        std::string seen = changedList(toA, target, before);
        EXPECT_EQ(seen, "cant=1&nick0=Ann&score0=" + std::to_string(score));
        before = seen;
    }
    EXPECT_TRUE(senders.waitFor(50));  // A was sending all along
}

BOTH_STORES(DurabilityTest);

class PostgresInstancesTest : public ServiceTest {
protected:
    StoreKind storeKind() const override { return StoreKind::Postgres; }
};

// Batches that two instances commit at once, over the same nicknames arriving in opposite
// orders, take their rows in the key's order and so never wait on each other in a circle: the
// database finds no deadlock, and each nickname keeps its best.
TEST_F(PostgresInstancesTest, BatchesCommittedAtOnceOverTheSameRowsFindNoDeadlock) {
    ServiceProcess* services[] = {&start({"--threads", "4"}), &start({"--threads", "4"})};
    constexpr int senderCount = 32, nicknames = 12, rounds = 25;
    // The senders to one instance go up the nicknames, those to the other down; every score is
    // sent once.
    auto nicknameOf = [](int sender, int round) {
        int n = (sender + round) % nicknames;
        return sender % 2 ? nicknames - 1 - n : n;
    };
    auto scoreOf = [](int sender, int round) { return 1 + round * senderCount + sender; };
    std::atomic<int> failed{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < senderCount; ++i)
        senders.emplace_back([&, i] {
            HttpClient client(services[i % 2]->port());
            for (int r = 0; r < rounds; ++r)
                failed += client
                              .post("/submitAir.php", sendForm("n" + std::to_string(nicknameOf(i, r)),
                                                               std::to_string(scoreOf(i, r)), 304, 100))
                              .status != 200;
        });
    for (auto& t : senders) t.join();
    EXPECT_EQ(failed, 0);
    // Each nickname's best.
    std::vector<std::pair<int, int>> best;  // score, nickname
    for (int n = 0; n < nicknames; ++n) best.push_back({0, n});
    for (int i = 0; i < senderCount; ++i)
        for (int r = 0; r < rounds; ++r) {
            int& top = best[nicknameOf(i, r)].first;
            top = std::max(top, scoreOf(i, r));
        }
    std::sort(best.rbegin(), best.rend());
    std::string expected = "cant=" + std::to_string(nicknames);
    for (int row = 0; row < nicknames; ++row)
        expected += "&nick" + std::to_string(row) + "=n" + std::to_string(best[row].second) + "&score" +
                    std::to_string(row) + "=" + std::to_string(best[row].first);
    EXPECT_EQ(list(304, 100), expected);
    // The writers' server processes report what they found as they end.
    for (ServiceProcess* service : services) EXPECT_EQ(service->stop(), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(runSql("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()"), 0);
}

// A notice that failed (its server process ended before it ran) is sent again, and the
// notice of the next commit still reaches the other instances.
TEST_F(PostgresInstancesTest, TheNoticeAfterOneThatFailedStillGoesOut) {
    ServiceProcess& a = start();
    ServiceProcess& b = start();
    HttpClient toA(a.port()), toB(b.port());
    const std::string target = "/loadAir.php?gameid=316&mod=3";
    EXPECT_EQ(toB.get(target).body, "cant=0");
    ASSERT_EQ(toA.post("/submitAir.php", sendForm("Ann", "300", 316, 3)).status, 200);
    std::string seen = changedList(toB, target, "cant=0");
    ASSERT_EQ(seen, "cant=1&nick0=Ann&score0=300");
    // A's notices go through a server process of their own (only A has sent).
    std::optional<std::int64_t> notifier = runSql(
        "SELECT coalesce(max(pid), 0) FROM pg_stat_activity WHERE datname = current_database() "
        "AND query LIKE '%pg_' || 'notify%' AND pid <> pg_backend_pid()");
    ASSERT_TRUE(notifier && *notifier > 0);
    auto pid = static_cast<pid_t>(*notifier);
    // Held still while the next notice reaches it, and ended before it runs that notice.
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    EXPECT_EQ(toA.post("/submitAir.php", sendForm("Bob", "200", 316, 3)).status, 200);
    EXPECT_EQ(runSql("SELECT pg_terminate_backend(" + std::to_string(pid) + ")::int"), 1);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    EXPECT_EQ(toA.post("/submitAir.php", sendForm("Cid", "100", 316, 3)).status, 200);
    const std::string all = "cant=3&nick0=Ann&score0=300&nick1=Bob&score1=200&nick2=Cid&score2=100";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do seen = toB.get(target).body;
    while (seen != all && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(seen, all);
}

// A table that an earlier build made, with the day ahead of the nickname in its key, keeps every
// row and every rule once this build has laid it out again, its old days removed as before.
TEST_F(PostgresInstancesTest, ATableOfTheEarlierKeyKeepsItsRows) {
    const std::int64_t now = utc(2026, 3, 10, 12);
    const std::int64_t today = now / 86400;
    ASSERT_TRUE(runSql(R"sql(
        CREATE TABLE leximba_best (game integer NOT NULL, mode integer NOT NULL, day bigint NOT NULL,
            nick_key text COLLATE "C" NOT NULL, nick text NOT NULL, score bigint NOT NULL,
            reached bigint NOT NULL, PRIMARY KEY (game, mode, day, nick_key));
        CREATE INDEX leximba_best_top ON leximba_best (game, mode, day, score DESC, reached) INCLUDE (nick);
        CREATE SEQUENCE leximba_batch;
        SELECT setval('leximba_batch', 1);
        INSERT INTO leximba_best VALUES (293, 1, -1, 'ann', 'Ann', 50, 1), (293, 1, -1, 'bob', 'Bob', 50, 2),
            (293, 1, -1, 'cid', 'Cid', 70, 3), (293, 1, )sql" +
                       std::to_string(today) + R"sql(, 'bob', 'Bob', 50, 2),
            (293, 1, )sql" +
                       std::to_string(today - 5) + R"sql(, 'ann', 'Ann', 50, 1), (293, 1, )sql" +
                       std::to_string(today - 5) +
                       R"sql(, 'cid', 'Cid', 70, 3);
    )sql"));
    setClock(now);
    start({"--retention-days", "2"});
    EXPECT_EQ(list(293, 1), "cant=3&nick0=Cid&score0=70&nick1=Ann&score1=50&nick2=Bob&score2=50");
    EXPECT_EQ(list(293, 1, "1"), "cant=1&nick0=Bob&score0=50");
    // The first spelling stays, only a higher score counts, and new rows rank after the old.
    EXPECT_EQ(send("ANN", 40, 293, 1).body, "result=stored");
    EXPECT_EQ(send("BOB", 60, 293, 1).body, "result=stored");
    EXPECT_EQ(send("Dan", 50, 293, 1).body, "result=stored");
    EXPECT_EQ(send("Cid", 60, 293, 1).body, "result=stored");  // today's row only
    const std::string old = "day >= 0 AND day < " + std::to_string(today - 2);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (countRows(old) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(countRows(old), 0) << log();
    services_.back()->stop();
    EXPECT_EQ(
        runSql("SELECT (array_position(conkey, (SELECT attnum FROM pg_attribute WHERE attrelid = conrelid "
               "AND attname = 'nick_key')) * 10 + array_position(conkey, (SELECT attnum FROM pg_attribute "
               "WHERE attrelid = conrelid AND attname = 'day')))::bigint FROM pg_constraint "
               "WHERE conrelid = 'leximba_best'::regclass AND contype = 'p'"),
        34);  // game, mode, nick_key, day
    // Read by a fresh service from the table alone.
    start({"--retention-days", "2"});
    EXPECT_EQ(list(293, 1),
              "cant=4&nick0=Cid&score0=70&nick1=Bob&score1=60&nick2=Ann&score2=50&nick3=Dan&score3=50");
    EXPECT_EQ(list(293, 1, "1"),
              "cant=4&nick0=Bob&score0=60&nick1=Cid&score1=60&nick2=Dan&score2=50&nick3=ANN&score3=40");
}

// A table of the service's name that it did not make is refused at the start, and left as it is.
TEST_F(PostgresInstancesTest, ATableOfItsNameThatTheServiceDidNotMakeIsRefused) {
    ASSERT_TRUE(runSql("CREATE TABLE leximba_best (nick_key text PRIMARY KEY, day bigint)"));
    std::string output;
    EXPECT_EQ(runToExit({"--database", database(), "--port", "0"}, &output), 1) << output;
    EXPECT_NE(output.find("cannot open the database"), std::string::npos) << output;
    EXPECT_EQ(runSql("SELECT count(*) FROM information_schema.columns WHERE table_name = 'leximba_best'"), 2);
}

// The service's columns without its key (or with another) would take every send and fail it:
// the start is refused instead, with the reason, and the table left as it is.
TEST_F(PostgresInstancesTest, ATableOfItsColumnsWithoutItsKeyIsRefused) {
    const std::string columns =
        "game integer NOT NULL, mode integer NOT NULL, day bigint NOT NULL, nick_key text COLLATE \"C\" NOT "
        "NULL, nick text NOT NULL, score bigint NOT NULL, reached bigint NOT NULL";
    for (const std::string& key : {std::string(), std::string(", PRIMARY KEY (nick_key, day)")}) {
        SCOPED_TRACE(key.empty() ? "no key" : key);
        ASSERT_TRUE(
            runSql("DROP TABLE IF EXISTS leximba_best; CREATE TABLE leximba_best (" + columns + key + ")"));
        std::string output;
        EXPECT_EQ(runToExit({"--database", database(), "--port", "0"}, &output), 1) << output;
        EXPECT_NE(output.find("without the key this service gives it"), std::string::npos) << output;
        EXPECT_EQ(runSql("SELECT count(*) FROM pg_constraint WHERE conrelid = 'leximba_best'::regclass AND "
                         "contype = 'p'"),
                  key.empty() ? 0 : 1);
    }
}

// A file that an earlier build made, with the day ahead of the nickname in the table's key,
// keeps every row and every rule once this build has laid it out again.
TEST_F(ServiceTest, AFileOfTheEarlierLayoutKeepsItsRows) {
    const std::int64_t today = utc(2026, 3, 10) / 86400;
    onFile(database(), R"sql(
        CREATE TABLE best (game INTEGER NOT NULL, mode INTEGER NOT NULL, day INTEGER NOT NULL,
            nick_key TEXT NOT NULL, nick TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT NULL,
            PRIMARY KEY (game, mode, day, nick_key)) WITHOUT ROWID;
        CREATE INDEX best_rank ON best (game, mode, day, score DESC, reached);
        CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
        INSERT INTO counters VALUES ('reached', 3);
        INSERT INTO best VALUES (293, 1, -1, 'ann', 'Ann', 50, 1), (293, 1, -1, 'bob', 'Bob', 50, 2),
            (293, 1, -1, 'cid', 'Cid', 70, 3), (293, 1, )sql" +
                           std::to_string(today) +
                           R"sql(, 'bob', 'Bob', 50, 2);
    )sql");
    start();
    EXPECT_EQ(list(293, 1), "cant=3&nick0=Cid&score0=70&nick1=Ann&score1=50&nick2=Bob&score2=50");
    EXPECT_EQ(list(293, 1, "1"), "cant=1&nick0=Bob&score0=50");
    // The first spelling stays, only a higher score counts, and new rows rank after the old.
    EXPECT_EQ(send("ANN", 40, 293, 1).body, "result=stored");
    EXPECT_EQ(send("BOB", 60, 293, 1).body, "result=stored");
    EXPECT_EQ(send("Dan", 50, 293, 1).body, "result=stored");
    services_.back()->stop();
    EXPECT_EQ(onFile(database(),
                     "SELECT group_concat(name || ':' || pk) FROM pragma_table_info('best') WHERE pk > 0"),
              "game:1,mode:2,day:4,nick_key:3");
    // Read by a fresh service from the file alone.
    start();
    EXPECT_EQ(list(293, 1),
              "cant=4&nick0=Cid&score0=70&nick1=Bob&score1=60&nick2=Ann&score2=50&nick3=Dan&score3=50");
    EXPECT_EQ(list(293, 1, "1"), "cant=3&nick0=Bob&score0=60&nick1=Dan&score1=50&nick2=ANN&score2=40");
}

// A table of the same name that this service did not make is left alone.
TEST_F(ServiceTest, AFileWithAnotherTableNamedBestIsRefused) {
    onFile(database(), "CREATE TABLE best (nick_key TEXT PRIMARY KEY, day INTEGER) WITHOUT ROWID;");
    std::string output;
    EXPECT_NE(runToExit({"--database", database(), "--port", "0"}, &output), 0);
    EXPECT_NE(output.find("not as this service makes it"), std::string::npos) << output;
}

// The database itself dies (every process of it at once) while sends arrive, and comes back.
TEST_F(ServiceTest, KillingPostgresUnderLoadLosesNoAcknowledgedSend) {
    std::string error;
    auto cluster = PostgresCluster::create(error);
    ASSERT_TRUE(cluster) << error;
    ASSERT_TRUE(cluster->start(error)) << error;
    ASSERT_TRUE(cluster->createDatabase("crash", error)) << error;
    ServiceProcess& service = start({"--database", cluster->address("crash")});
    HttpClient reader(service.port());
    // The instance keeps the answer from before the crash, to be read again after it.
    EXPECT_EQ(reader.get("/loadAir.php?gameid=304&mod=100").body, "cant=0");
    Senders senders(service.port(), 8);
    ASSERT_TRUE(senders.waitFor(100));
    cluster->killHard();
    // No send goes on past the crash: a later, higher score of the same nickname would hide
    // one that the database lost.
    senders.stop();
    ASSERT_TRUE(cluster->start(error)) << error;
    // An instance that never saw the crash reads what the database kept.
    ServiceProcess& fresh = start({"--database", cluster->address("crash")});
    senders.expectAllIn(HttpClient(fresh.port()).get("/loadAir.php?gameid=304&mod=100").body);
    // The instance finds the database again by itself, and reads its list again.
    Senders after(service.port(), 8);
    EXPECT_TRUE(after.waitFor(100));
    after.stop();
    senders.expectAllIn(reader.get("/loadAir.php?gameid=304&mod=100").body);
    if (HasFailure()) ADD_FAILURE() << log();
}

}  // namespace
}  // namespace lx::server
