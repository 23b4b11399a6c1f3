// The service's parts on their own, without sockets or a database server: the list and send rules,
// the routes, the kept answers, the writer's removal of old days, client addresses and the
// connection caps, the bytes of an answer, and the SQLite store's sync of its log.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "platform/testing/temp_folder.h"
#include "server/addresses.h"
#include "server/board_routes.h"
#include "server/commit_notice.h"
#include "server/connection_caps.h"
#include "server/group_commit.h"
#include "server/list_answers.h"
#include "server/options.h"
#include "server/reply.h"
#include "server/routes.h"
#include "server/score_store.h"

namespace lx::server {
namespace {

class FixedClock final : public Clock {
public:
    std::optional<std::int64_t> now() override { return seconds; }
    std::optional<std::int64_t> seconds = 20'000 * 86400 + 3600;  // an hour into day 20000
};

struct Parts {
    std::ostringstream logText;
    Log log{logText};
    FixedClock clock;
    DayZone zone = *DayZone::parse("UTC");
    Calendar calendar{clock, zone};
};

TEST(BoardRules, ASendsFormBecomesASendOrItsRefusal) {
    Parts p;
    auto send = std::get<Send>(parseSend("nickname=Kim2&score=640&gameid=293&gameMode=1", p.log));
    EXPECT_EQ(send.board, (Board{293, 1}));
    EXPECT_EQ(send.nickname, "Kim2");
    EXPECT_EQ(send.score, 640);
    struct Case {
        const char* body;
        int status;
    };
    const Case refused[] = {
        {"nickname=Kim&score=-0&gameid=293&gameMode=1", 400},
        {"nickname=Kim&score=%2B5&gameid=293&gameMode=1", 400},
        {"nickname=Kim&score=5&gameid=293&gameMode=-1", 400},
        {"nickname=Kim&score=5&gameid=293", 400},
        {"nickname=K%20m&score=5&gameid=293&gameMode=1", 400},
        {"nickname=Kim&score=1001&gameid=293&gameMode=1", 400},
        {"nickname=Kim&score=5&gameid=293&gameMode=1&%zz", 400},
    };
    for (const Case& c : refused) {
        auto result = parseSend(c.body, p.log);
        ASSERT_TRUE(std::holds_alternative<Reply>(result)) << c.body;
        EXPECT_EQ(std::get<Reply>(result).status, c.status) << c.body;
    }
    // Leading zeros are still a plain decimal number.
    EXPECT_EQ(std::get<Send>(parseSend("nickname=Kim&score=007&gameid=293&gameMode=1", p.log)).score, 7);
}

TEST(BoardRules, AListQueryNamesABoardAndItsDay) {
    Parts p;
    struct Case {
        const char* query;
        std::optional<ListKey> list;  // nothing: refused
        int status;
    };
    const Case cases[] = {
        {"gameid=304&mod=100", ListKey{{304, 100}, allTime}, 200},
        {"gameid=304&mod=100&datum=1", ListKey{{304, 100}, 20000}, 200},
        {"gameid=304&mod=100&datum=2", ListKey{{304, 100}, 19999}, 200},
        {"gameid=304&mod=100&datum=3", std::nullopt, 400},
        {"gameid=304&mod=1", std::nullopt, 400},
        {"gameid=304", std::nullopt, 400},
    };
    for (const Case& c : cases) {
        auto result = parseListRequest(c.query, p.calendar, p.log);
        if (c.list) {
            ASSERT_TRUE(std::holds_alternative<ListKey>(result)) << c.query;
            EXPECT_EQ(std::get<ListKey>(result), *c.list) << c.query;
        } else {
            ASSERT_TRUE(std::holds_alternative<Reply>(result)) << c.query;
            EXPECT_EQ(std::get<Reply>(result).status, c.status) << c.query;
        }
    }
    // Without a clock the daily lists are unavailable; all time is not.
    p.clock.seconds.reset();
    EXPECT_EQ(std::get<Reply>(parseListRequest("gameid=304&mod=100&datum=1", p.calendar, p.log)).status, 503);
    EXPECT_TRUE(std::holds_alternative<ListKey>(parseListRequest("gameid=304&mod=100", p.calendar, p.log)));
}

class Collect final : public Responder {
public:
    void reply(Reply r) override { replies.push_back(std::move(r)); }
    std::function<void(Reply)> later() override {
        return [this](Reply r) { replies.push_back(std::move(r)); };
    }
    std::vector<Reply> replies;
};

TEST(RoutesTable, PathsAndMethodsFindTheirHandlerOrA404Or405) {
    Parts p;
    Routes routes(p.log);
    std::vector<std::string> called;
    routes.add("list", Method::Get, [&](const Request&, Responder& out) {
        called.push_back("list");
        out.reply({});
    });
    routes.add("send", Method::Post, [&](const Request&, Responder& out) {
        called.push_back("send");
        out.reply({});
    });
    struct Case {
        Method method;
        const char* path;
        int status;
        const char* handler;  // nullptr: none
        const char* allow;
    };
    const Case cases[] = {
        {Method::Get, "list", 200, "list", ""},      {Method::Head, "list", 200, "list", ""},
        {Method::Post, "send", 200, "send", ""},     {Method::Post, "list", 405, nullptr, "GET, HEAD"},
        {Method::Get, "send", 405, nullptr, "POST"}, {Method::Other, "send", 405, nullptr, "POST"},
        {Method::Get, "other", 404, nullptr, ""},
    };
    for (const Case& c : cases) {
        called.clear();
        Collect out;
        Request r;
        r.method = c.method;
        r.path = c.path;
        routes.dispatch(r, out);
        ASSERT_EQ(out.replies.size(), 1u) << c.path;
        EXPECT_EQ(out.replies[0].status, c.status) << c.path;
        EXPECT_EQ(out.replies[0].allow, c.allow) << c.path;
        EXPECT_EQ(called, c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{})
            << c.path;
    }
}

// Lists as a map, read through the reader interface; a reader can be told to fail.
struct FakeLists {
    std::map<ListKey, std::vector<Row>> rows;
    int reads = 0;
};

class FakeReader final : public ListReader {
public:
    explicit FakeReader(FakeLists& lists) : lists_(lists) {}
    std::optional<std::vector<Row>> top(ListKey list, int) override {
        ++lists_.reads;
        if (duringRead) duringRead();
        if (failing) return std::nullopt;
        return lists_.rows[list];
    }
    bool failing = false;
    std::function<void()> duringRead;

private:
    FakeLists& lists_;
};

std::string bodyOf(const std::shared_ptr<const PreparedReply>& answer) {
    return answer ? answer->body : "(none)";
}

TEST(KeptAnswers, ReadOnceKeptUntilAChangeAndNeverKeptStale) {
    FakeLists lists;
    FakeReader reader(lists);
    ListAnswers answers(100);
    ListAnswers::View view;
    const ListKey overall{{304, 100}, allTime};
    lists.rows[overall] = {{"Ann", 5}};

    EXPECT_EQ(answers.find(view, overall), nullptr);
    EXPECT_EQ(bodyOf(answers.load(overall, reader)), "cant=1&nick0=Ann&score0=5");
    EXPECT_EQ(bodyOf(answers.find(view, overall)), "cant=1&nick0=Ann&score0=5");
    int readsSoFar = lists.reads;
    for (int i = 0; i < 3; ++i) answers.find(view, overall);
    EXPECT_EQ(lists.reads, readsSoFar) << "kept answers are not read again";

    // A change the writer reports is read again and seen at once.
    lists.rows[overall] = {{"Bob", 9}, {"Ann", 5}};
    const ListKey changed[] = {overall};
    EXPECT_TRUE(answers.refresh(changed, reader));
    EXPECT_EQ(bodyOf(answers.find(view, overall)), "cant=2&nick0=Bob&score0=9&nick1=Ann&score1=5");

    // A list that cannot be read again is dropped, not left as it was.
    reader.failing = true;
    EXPECT_FALSE(answers.refresh(changed, reader));
    EXPECT_EQ(answers.find(view, overall), nullptr);

    // A read that a failed refresh overtook serves its own request but is not kept.
    reader.failing = false;
    FakeReader failingReader(lists);
    failingReader.failing = true;
    reader.duringRead = [&] { answers.refresh(changed, failingReader); };
    EXPECT_NE(answers.load(overall, reader), nullptr);
    reader.duringRead = nullptr;
    EXPECT_EQ(answers.find(view, overall), nullptr);
}

TEST(KeptAnswers, ACommitsRowsMergeIntoTheKeptListsAsTheStoreWouldRankThem) {
    FakeLists lists;
    FakeReader reader(lists);
    ListAnswers answers(3);
    ListAnswers::View view;
    const ListKey list{{293, 1}, allTime};
    lists.rows[list] = {{"Ann", 50, 1}, {"Bob", 40, 2}, {"Cid", 30, 3}};
    answers.load(list, reader);
    int reads = lists.reads;
    const ListRow commit[] = {
        {list, {"Dee", 40, 7}},      // ties with Bob, who got there first
        {list, {"Cid", 60, 8}},      // rises to the top, as first spelt
        {list, {"Eve", 10, 9}},      // below the three shown
        {{293, 3}, {"Ann", 5, 10}},  // a list not kept: nothing to merge into
    };
    answers.apply(commit);
    EXPECT_EQ(bodyOf(answers.find(view, list)),
              "cant=3&nick0=Cid&score0=60&nick1=Ann&score1=50&nick2=Bob&score2=40");
    EXPECT_EQ(lists.reads, reads) << "merging reads nothing";
    EXPECT_EQ(answers.find(view, {{293, 3}, allTime}), nullptr);
    // An older row of the same nickname, merged again, lowers nothing.
    const ListRow older[] = {{list, {"CID", 30, 3}}};
    answers.apply(older);
    EXPECT_EQ(bodyOf(answers.find(view, list)),
              "cant=3&nick0=Cid&score0=60&nick1=Ann&score1=50&nick2=Bob&score2=40");
    // At the full list's edge: a tie reached later stays out, one reached earlier goes in.
    const ListRow edge[] = {{list, {"Fay", 40, 11}}, {list, {"Gus", 39, 12}}};
    answers.apply(edge);
    EXPECT_EQ(bodyOf(answers.find(view, list)),
              "cant=3&nick0=Cid&score0=60&nick1=Ann&score1=50&nick2=Bob&score2=40");
    const ListRow earlier[] = {{list, {"Fay", 39, 12}}, {list, {"Hal", 40, 0}}};
    answers.apply(earlier);
    EXPECT_EQ(bodyOf(answers.find(view, list)),
              "cant=3&nick0=Cid&score0=60&nick1=Ann&score1=50&nick2=Hal&score2=40");
}

TEST(KeptAnswers, AReadOvertakenByACommitIsNotKept) {
    FakeLists lists;
    FakeReader reader(lists);
    ListAnswers answers(100);
    ListAnswers::View view;
    const ListKey list{{304, 100}, allTime};
    // The read sees the store from before a commit that is merged while the read goes on.
    reader.duringRead = [&] {
        const ListRow commit[] = {{list, {"Ann", 50, 1}}};
        answers.apply(commit);
    };
    EXPECT_EQ(bodyOf(answers.load(list, reader)), "cant=0");
    reader.duringRead = nullptr;
    EXPECT_EQ(answers.find(view, list), nullptr);
    lists.rows[list] = {{"Ann", 50, 1}};
    EXPECT_EQ(bodyOf(answers.load(list, reader)), "cant=1&nick0=Ann&score0=50");
}

TEST(KeptAnswers, ARefreshThatReadBeforeACommitKeepsTheCommitsRows) {
    FakeLists lists;
    FakeReader reader(lists);
    ListAnswers answers(100);
    ListAnswers::View view;
    const ListKey list{{304, 100}, allTime};
    lists.rows[list] = {{"Ann", 5, 1}};
    answers.load(list, reader);
    // Another instance's notice has the list read again; the read sees the store as it was
    // before this instance's own commit, which is merged meanwhile.
    reader.duringRead = [&] {
        const ListRow commit[] = {{list, {"Bob", 9, 2}}};
        answers.apply(commit);
    };
    const ListKey changed[] = {list};
    EXPECT_TRUE(answers.refresh(changed, reader));
    EXPECT_EQ(bodyOf(answers.find(view, list)), "cant=2&nick0=Bob&score0=9&nick1=Ann&score1=5");
}

TEST(KeptAnswers, OnlyTodayYesterdayAndAllTimeAreKept) {
    FakeLists lists;
    FakeReader reader(lists);
    ListAnswers answers(100);
    ListAnswers::View view;
    for (std::int64_t day : {allTime, std::int64_t{10}, std::int64_t{11}, std::int64_t{12}})
        answers.load({{304, 100}, day}, reader);
    EXPECT_EQ(answers.find(view, {{304, 100}, 10}), nullptr);
    for (std::int64_t day : {allTime, std::int64_t{11}, std::int64_t{12}})
        EXPECT_NE(answers.find(view, {{304, 100}, day}), nullptr) << day;
}

// Holds the threads that reach it until the test lets them on, one by one or many at once.
class Gate {
public:
    // Which arrival this was, from 1.
    int pass() {
        std::unique_lock lock(mutex_);
        int mine = ++reached_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return allowed_ >= mine || single_.count(mine); });
        return mine;
    }
    void allow(int more) {
        std::lock_guard lock(mutex_);
        allowed_ += more;
        changed_.notify_all();
    }
    // Lets on one arrival, ahead of those before it.
    void allowOnly(int arrival) {
        std::lock_guard lock(mutex_);
        single_.insert(arrival);
        changed_.notify_all();
    }
    void waitReached(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return reached_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int reached_ = 0, allowed_ = 0;
    std::set<int> single_;
};

// A store in memory that counts rows of old days and records what was asked of it.
class FakeStore final : public ScoreStore {
public:
    explicit FakeStore(FakeLists& lists) : lists_(lists) {}
    CommitResult commit(std::span<const Send> sends) override {
        if (commitGate) commitGate->pass();
        batches.push_back(sends.size());
        CommitResult r;
        if (failCommits) {
            r.mayHaveLanded = true;
            return r;
        }
        r.ok = true;
        for (const Send& s : sends) {
            Row row{s.nickname, s.score, ++reached_};
            lists_.rows[{s.board, allTime}] = {row};
            r.outcomes.push_back(SendOutcome::Stored);
            r.changed.push_back({{s.board, allTime}, row});
        }
        return r;
    }
    bool sync(std::string&) override {
        int call = syncGate ? syncGate->pass() : 0;
        ++syncs;
        return !failSyncs.count(call);
    }
    int syncsAtOnce() const override { return lanes; }
    std::optional<int> removeDaysBefore(Board board, std::int64_t day, int limit) override {
        calls.push_back({board, day});
        ++callCount;
        int& rows = oldRows[board];
        int removed = std::min(rows, limit);
        rows -= removed;
        return removed;
    }
    std::unique_ptr<ListReader> openReader() override { return std::make_unique<FakeReader>(lists_); }
    ListReader& writerReader() override { return writerReader_; }
    bool watchOthers(OnOutsideChange, std::string&) override { return true; }
    std::string describe() const override { return "memory"; }

    std::map<Board, int> oldRows;  // rows of days before the cut, per board
    std::vector<ListKey> calls;    // removals asked for: board and the day before which
    std::atomic<std::size_t> callCount{0};
    bool failCommits = false;
    Gate* commitGate = nullptr;        // when set, each commit waits there
    Gate* syncGate = nullptr;          // and each sync
    std::set<int> failSyncs;           // the syncs that fail, by their arrival at syncGate
    int lanes = 1;                     // syncs at once
    std::vector<std::size_t> batches;  // the sends of each commit (the writer's thread only)
    std::atomic<int> syncs{0};         // syncs done

private:
    FakeLists& lists_;
    FakeReader writerReader_{lists_};
    std::int64_t reached_ = 0;
};

TEST(Writer, ASendIsInTheKeptAnswersBeforeItIsAnswered) {
    Parts p;
    FakeLists lists;
    FakeStore store(lists);
    ListAnswers answers(100);
    ListAnswers::View view;
    const ListKey overall{{304, 100}, allTime};
    answers.load(overall, *store.openReader());
    GroupCommitter committer(store, answers, p.calendar, Retention{}, 16, p.log);
    std::promise<std::string> seen;
    committer.submit(Send{{304, 100}, "Ann", 50, 20000}, [&](std::optional<SendOutcome> outcome) {
        EXPECT_EQ(outcome, SendOutcome::Stored);
        seen.set_value(bodyOf(answers.find(view, overall)));
    });
    EXPECT_EQ(seen.get_future().get(), "cant=1&nick0=Ann&score0=50");
}

TEST(Writer, SendsShareACommitAndCommitsShareASyncThatComesBeforeTheirAnswers) {
    Parts p;
    FakeLists lists;
    FakeStore store(lists);
    Gate commits, syncs;
    store.commitGate = &commits;
    store.syncGate = &syncs;
    ListAnswers answers(100);
    GroupCommitter committer(store, answers, p.calendar, Retention{}, 16, p.log);
    std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, int> syncsBeforeAnswer;
    auto send = [&](std::string nickname) {
        committer.submit(Send{{304, 100}, nickname, 50, 20000}, [&, nickname](std::optional<SendOutcome> o) {
            EXPECT_EQ(o, SendOutcome::Stored) << nickname;
            std::lock_guard lock(mutex);
            syncsBeforeAnswer[nickname] = store.syncs;
            answered.notify_all();
        });
    };
    // Answers come on a thread of their own, which a later sync does not wait for.
    auto waitAnswers = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return syncsBeforeAnswer.size() >= count; });
    };
    // Five sends arrive while the first is being committed, three while those five are.
    send("a");
    commits.waitReached(1);
    for (const char* n : {"b1", "b2", "b3", "b4", "b5"}) send(n);
    commits.allow(1);
    syncs.waitReached(1);  // the sync of the first commit waits for the disk
    commits.waitReached(2);
    for (const char* n : {"c1", "c2", "c3"}) send(n);
    commits.allow(1);
    commits.waitReached(3);
    send("d");
    commits.allow(1);
    commits.waitReached(4);  // so the third commit is written
    // The second and the third commit were written during the first sync: the next serves both.
    syncs.allow(1);
    waitAnswers(1);
    syncs.waitReached(2);
    commits.allow(1);
    syncs.allow(1);
    waitAnswers(9);
    syncs.allow(1);
    waitAnswers(10);
    committer.stop();
    EXPECT_EQ(store.batches, (std::vector<std::size_t>{1, 5, 3, 1}));
    EXPECT_EQ(store.syncs, 3);
    std::lock_guard lock(mutex);
    EXPECT_EQ(syncsBeforeAnswer, (std::map<std::string, int>{{"a", 1},
                                                             {"b1", 2},
                                                             {"b2", 2},
                                                             {"b3", 2},
                                                             {"b4", 2},
                                                             {"b5", 2},
                                                             {"c1", 2},
                                                             {"c2", 2},
                                                             {"c3", 2},
                                                             {"d", 3}}));
}

TEST(Writer, SyncsAtOnceEachAnswerTheirOwnCommitsWhicheverReturnsFirst) {
    Parts p;
    FakeLists lists;
    FakeStore store(lists);
    Gate syncs;
    store.syncGate = &syncs;
    store.lanes = 2;
    store.failSyncs = {1};
    ListAnswers answers(100);
    GroupCommitter committer(store, answers, p.calendar, Retention{}, 16, p.log);
    std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, std::optional<SendOutcome>> outcomes;
    auto send = [&](std::string nickname) {
        committer.submit(Send{{304, 100}, nickname, 50, 20000}, [&, nickname](std::optional<SendOutcome> o) {
            std::lock_guard lock(mutex);
            outcomes[nickname] = o;
            answered.notify_all();
        });
    };
    auto waitAnswers = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return answered.wait_for(lock, std::chrono::seconds(10), [&] { return outcomes.size() >= count; });
    };
    send("a");
    syncs.waitReached(1);  // a's sync waits for the disk
    send("b");
    syncs.waitReached(2);  // and b's beside it
    syncs.allowOnly(2);
    ASSERT_TRUE(waitAnswers(1)) << "b waits for a's sync";
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(outcomes, (std::map<std::string, std::optional<SendOutcome>>{{"b", SendOutcome::Stored}}));
    }
    // The first sync fails after the second returned: only its own send is said not stored.
    syncs.allowOnly(1);
    ASSERT_TRUE(waitAnswers(2));
    committer.stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(outcomes, (std::map<std::string, std::optional<SendOutcome>>{{"a", std::nullopt},
                                                                           {"b", SendOutcome::Stored}}));
}

TEST(Writer, AFailedCommitIsReportedAndItsListsAreReadAgain) {
    Parts p;
    FakeLists lists;
    FakeStore store(lists);
    store.failCommits = true;
    ListAnswers answers(100);
    ListAnswers::View view;
    const ListKey overall{{304, 100}, allTime};
    lists.rows[overall] = {{"Old", 1}};
    answers.load(overall, *store.openReader());
    // The commit may have landed before the link broke: what the store holds now is read.
    lists.rows[overall] = {{"Ann", 50, 2}, {"Old", 1, 1}};
    GroupCommitter committer(store, answers, p.calendar, Retention{}, 16, p.log);
    std::promise<std::optional<SendOutcome>> outcome;
    committer.submit(Send{{304, 100}, "Ann", 50, 20000},
                     [&](std::optional<SendOutcome> o) { outcome.set_value(o); });
    EXPECT_EQ(outcome.get_future().get(), std::nullopt);
    EXPECT_EQ(bodyOf(answers.find(view, overall)), "cant=2&nick0=Ann&score0=50&nick1=Old&score1=1");
    committer.stop();
    EXPECT_NE(p.logText.str().find("store failed"), std::string::npos);
}

TEST(Writer, OldDaysGoBoardByBoardInSmallBatches) {
    Parts p;
    FakeLists lists;
    FakeStore store(lists);
    const Board busy{293, 1}, quiet{304, 100};
    store.oldRows[busy] = 7;
    store.oldRows[quiet] = 2;
    ListAnswers answers(100);
    Retention retention;
    retention.days = 8;
    retention.batchRows = 3;
    {
        GroupCommitter committer(store, answers, p.calendar, retention, 16, p.log);
        // At its start it looks at the date; an idle writer goes through every board.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (store.callCount < allBoards().size() + 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(store.oldRows[busy], 0);
    EXPECT_EQ(store.oldRows[quiet], 0);
    int busyCalls = 0;
    for (const ListKey& call : store.calls) {
        EXPECT_EQ(call.day, 20000 - 8);
        busyCalls += call.board == busy;
    }
    EXPECT_EQ(busyCalls, 3) << "3 + 3 + 1 rows";
    EXPECT_EQ(store.calls.size(), allBoards().size() + 2)
        << "once more for the busy board, whose batches were full";
}

TEST(CommitNotice, RowsGoAcrossAndTooManyOfThemBecomeTheirLists) {
    const std::vector<ListRow> few = {{{{304, 100}, allTime}, {"Ann", 50, 4097}},
                                      {{{304, 100}, 20000}, {"Ann", 50, 4097}}};
    OutsideChange change;
    readNotice(noticeOf(few), change);
    ASSERT_EQ(change.rows.size(), 2u);
    EXPECT_EQ(change.rows[1].list, (ListKey{{304, 100}, 20000}));
    EXPECT_EQ(change.rows[1].row.nickname, "Ann");
    EXPECT_EQ(change.rows[1].row.score, 50);
    EXPECT_EQ(change.rows[1].row.reached, 4097);
    EXPECT_TRUE(change.lists.empty());

    std::vector<ListRow> many;
    for (int i = 0; i < 400; ++i)
        many.push_back({{{293, i % 2 ? 1 : 3}, allTime}, {"p" + std::to_string(i), i, i}});
    std::string notice = noticeOf(many);
    EXPECT_LE(notice.size(), noticeLimit);
    OutsideChange lists;
    readNotice(notice, lists);
    EXPECT_TRUE(lists.rows.empty());
    EXPECT_EQ(lists.lists, (std::vector<ListKey>{{{293, 1}, allTime}, {{293, 3}, allTime}}));

    // Whatever else a notice holds names nothing.
    OutsideChange odd;
    readNotice("304 100 -1 5 1 Ann Lee,999 1 -1,293 2 -1,304 100 x,304 100 -1 5 1 A%20n,,304 100 -1 5 1",
               odd);
    EXPECT_TRUE(odd.rows.empty());
    EXPECT_TRUE(odd.lists.empty());
}

TEST(Addresses, ThePlayerIsTheTrustedProxysLastForwardedAddress) {
    auto ip = [](const char* text) { return boost::asio::ip::make_address(text); };
    const std::vector<boost::asio::ip::address> proxies{ip("10.1.1.1")};
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* player;
    };
    const Case cases[] = {
        {"10.1.1.1", "203.0.113.5", "203.0.113.5"},
        {"10.1.1.1", "198.51.100.7, 203.0.113.5", "203.0.113.5"},
        {"10.1.1.1", " 2001:db8::1 ", "2001:db8::1"},
        {"10.1.1.1", "", "10.1.1.1"},
        {"10.1.1.1", "not an address", "10.1.1.1"},
        {"192.0.2.9", "203.0.113.5", "192.0.2.9"},  // not a proxy: the header is ignored
        {"10.1.1.1", "::ffff:203.0.113.5", "203.0.113.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clientAddress(ip(c.peer), c.forwardedFor, proxies), ip(c.player))
            << c.peer << " " << c.forwardedFor;
    EXPECT_EQ(plainAddress(ip("::ffff:192.0.2.1")), ip("192.0.2.1"));
}

TEST(Caps, AddressesAndTheTotalAreCappedAndTicketsGiveBack) {
    auto ip = [](const char* text) { return boost::asio::ip::make_address(text); };
    ConnectionCaps caps(4, 2, {ip("10.1.1.1")});
    using V = ConnectionCaps::Verdict;
    std::vector<ConnectionCaps::Ticket> held(6);
    EXPECT_EQ(caps.admit(ip("192.0.2.1"), held[0]), V::Admitted);
    EXPECT_EQ(caps.admit(ip("192.0.2.1"), held[1]), V::Admitted);
    ConnectionCaps::Ticket refused;
    EXPECT_EQ(caps.admit(ip("192.0.2.1"), refused), V::TooManyFromAddress);
    EXPECT_EQ(caps.admit(ip("10.1.1.1"), held[2]), V::Admitted);  // the proxy: the total alone
    EXPECT_EQ(caps.admit(ip("10.1.1.1"), held[3]), V::Admitted);
    EXPECT_EQ(caps.admit(ip("192.0.2.2"), refused), V::TooManyInAll);
    held[0] = ConnectionCaps::Ticket{};
    EXPECT_EQ(caps.admit(ip("192.0.2.1"), held[4]), V::Admitted);
    // The caps stay below what the open-file limit leaves once the service has its own.
    EXPECT_EQ(connectionsWithin(1024, 2, 0), 1024u - 44);
    EXPECT_EQ(connectionsWithin(1024, 2, 100), 100u);
    EXPECT_EQ(connectionsWithin(1024, 2, 5000), 1024u - 44);
}

TEST(CommandLine, DefaultsAndTheValuesThatAreRefused) {
    ParsedOptions plain = parseOptions({"--database", "x.db"});
    ASSERT_TRUE(plain.options) << plain.error;
    EXPECT_EQ(plain.options->retentionDays, 8u);
    EXPECT_EQ(plain.options->maxConnectionsPerAddress, 64u);
    EXPECT_EQ(plain.options->maxConnections, 0u);  // as many as the open-file limit allows
    EXPECT_TRUE(plain.options->trustedProxies.empty());
    EXPECT_FALSE(plain.options->proxyProtocol);
    ASSERT_TRUE(parseOptions({"--database", "x.db", "--retention-days", "36500"}).options);
    // A value left out is not taken from the option after it.
    for (std::vector<std::string> args : {std::vector<std::string>{"--database", "--help"},
                                          {"--database", "--print-port", "--port", "0"},
                                          {"--database", "x.db", "--day-zone", "--threads", "2"}}) {
        ParsedOptions p = parseOptions(args);
        EXPECT_FALSE(p.options) << args[1];
        EXPECT_NE(p.error.find("needs a value"), std::string::npos) << args[1] << ": " << p.error;
    }
    ParsedOptions inlineValue = parseOptions({"--database=--odd.db"});
    ASSERT_TRUE(inlineValue.options) << inlineValue.error;
    EXPECT_EQ(inlineValue.options->database, "--odd.db");
    // Counted back from today, these would wrap round and remove today's rows.
    for (const char* days : {"0", "36501", "2147483648", "4294967295"}) {
        ParsedOptions p = parseOptions({"--database", "x.db", "--retention-days", days});
        EXPECT_FALSE(p.options) << days;
        EXPECT_NE(p.error.find("--retention-days"), std::string::npos) << days << ": " << p.error;
    }
}

TEST(AnswerBytes, HeadKeepsTheLengthAndTheConnectionHeaderFollowsTheExchange) {
    auto prepared = prepareReply(200, "cant=0");
    EXPECT_EQ(prepared->wire.substr(prepared->headSize), "cant=0");
    std::string head = formatReply(Reply::of(prepared), Persistence::KeepAlive, true);
    EXPECT_EQ(head, prepared->wire.substr(0, prepared->headSize));
    EXPECT_NE(head.find("Content-Length: 6\r\n"), std::string::npos);
    EXPECT_EQ(head.find("Connection:"), std::string::npos);
    EXPECT_NE(formatReply(Reply::of(prepared), Persistence::Close, false).find("Connection: close\r\n"),
              std::string::npos);
    EXPECT_NE(formatReply(Reply::of(prepared), Persistence::KeepAliveHttp10, false)
                  .find("Connection: keep-alive\r\n"),
              std::string::npos);
    Reply closing;
    closing.status = 501;
    closing.close = true;
    EXPECT_EQ(
        formatReply(closing, Persistence::KeepAlive, false).rfind("HTTP/1.1 501 Not Implemented\r\n", 0), 0u);
}

// The log's sync as the disk would do it, failing at its first call (a page the system could
// not write back), as a test gives it to the store.
std::atomic<int> logSyncs{0};
int failFirstLogSync(int descriptor) {
    if (logSyncs++ == 0) {
        errno = EIO;
        return -1;
    }
    return ::fsync(descriptor);
}

TEST(SqliteLog, AfterASyncFailedNoLaterSyncVouchesForASend) {
    testing::TempFolder folder;
    std::string error;
    auto store = openSqliteStore((folder.path() / "boards.db").string(), error, &failFirstLogSync);
    ASSERT_TRUE(store) << error;
    const Send ann{{304, 100}, "Ann", 50, 20000}, bob{{304, 100}, "Bob", 60, 20000};
    ASSERT_TRUE(store->commit(std::span(&ann, 1)).ok);
    EXPECT_FALSE(store->sync(error));
    EXPECT_NE(error.find("cannot sync the write-ahead log"), std::string::npos) << error;
    // The disk's next sync would return well, but what failed before may be missing under the
    // frames it writes: a commit after the failure is not called durable either.
    ASSERT_TRUE(store->commit(std::span(&bob, 1)).ok);
    error.clear();
    EXPECT_FALSE(store->sync(error));
    EXPECT_NE(error.find("until the service is restarted"), std::string::npos) << error;
    EXPECT_EQ(logSyncs, 1) << "no sync after the failure is asked of the disk";
}

}  // namespace
}  // namespace lx::server
