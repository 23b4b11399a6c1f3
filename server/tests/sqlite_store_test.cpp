// The SQLite store's lists on their own: the rows a list shows, kept as sends make and raise
// rows at the list's edge, old days removed, and files that earlier builds laid out. Each list
// is checked against the best rows themselves, read apart from the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/testing/temp_folder.h"
#include "server/score_store.h"
#include "sqlite_file.h"

namespace lx::server {
namespace {

constexpr Board ourBoard{304, 100};
constexpr std::int64_t ourDay = 20000;

std::string written(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& row : rows)
        text += row.nickname + ":" + std::to_string(row.score) + ":" + std::to_string(row.reached) + " ";
    return text;
}

// The list as its best rows rank, read from the file rather than from what the store shows.
std::string listOfBest(const std::string& path, ListKey list) {
    return onFile(path,
                  "SELECT group_concat(nick || ':' || score || ':' || reached || ' ', '') FROM (SELECT * "
                  "FROM best WHERE game = " +
                      std::to_string(list.board.game) + " AND mode = " + std::to_string(list.board.mode) +
                      " AND day = " + std::to_string(list.day) + " ORDER BY score DESC, reached LIMIT " +
                      std::to_string(listLength) + ")");
}

std::string nick(int i) {
    return "n" + std::to_string(i);
}

class SqliteLists : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    // No store and no file.
    void clear() {
        store_.reset();
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            std::filesystem::remove_all(entry.path());
    }
    void open() {
        store_.reset();
        std::string error;
        store_ = openSqliteStore(path_, error);
        ASSERT_TRUE(store_) << error;
    }
    void commit(const std::vector<Send>& sends) { ASSERT_TRUE(store_->commit(std::span(sends)).ok); }
    void send(const std::string& nickname, std::int64_t score, std::int64_t day = ourDay) {
        commit({{ourBoard, nickname, score, day}});
    }
    std::vector<Row> top(ListKey list) {
        auto rows = store_->writerReader().top(list, listLength);
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<Row>{});
    }
    // The list as the writer and a reader of its own read it, each as its best rows rank.
    void expectAsBest(ListKey list) {
        std::string expected = listOfBest(path_, list);
        EXPECT_EQ(written(top(list)), expected) << "day " << list.day;
        auto reader = store_->openReader();
        ASSERT_TRUE(reader);
        auto read = reader->top(list, listLength);
        ASSERT_TRUE(read);
        EXPECT_EQ(written(*read), expected) << "day " << list.day << ", through a reader";
        // And the store keeps no more of the list than it shows.
        std::string where = " WHERE game = " + std::to_string(list.board.game) +
                            " AND mode = " + std::to_string(list.board.mode) +
                            " AND day = " + std::to_string(list.day);
        EXPECT_EQ(
            onFile(path_, "SELECT count(*) FROM shown" + where),
            onFile(path_, "SELECT min(count(*), " + std::to_string(listLength) + ") FROM best" + where));
    }
    bool shows(ListKey list, const std::string& nickname) {
        for (const Row& row : top(list))
            if (row.nickname == nickname) return true;
        return false;
    }

    testing::TempFolder folder_;
    std::string path_ = (folder_.path() / "boards.db").string();
    std::unique_ptr<ScoreStore> store_;
};

// A list of `rows` nicknames n0, n1, ..., scoring 10 * (rows - i): with 120 rows the list's last
// shown row is n99 at 210, and n100 to n119 (200 down to 10) are below it; then "tie" at 210,
// which ranks after n99 since it reached the score later.
std::vector<Send> listOf(int rows) {
    std::vector<Send> sends;
    for (int i = 0; i < rows; ++i) sends.push_back({ourBoard, nick(i), 10 * (rows - i), ourDay});
    if (rows > listLength) sends.push_back({ourBoard, "tie", 10 * (rows - listLength + 1), ourDay});
    return sends;
}

struct EdgeCase {
    const char* name;
    int rows;                 // in the list before
    std::vector<Send> sends;  // then, each in a commit of its own
    const char* nickname;     // whether it is shown after
    bool shown;
};

TEST_F(SqliteLists, TheRowsShownFollowEverySendAtTheListsEdge) {
    auto at = [](std::string nickname, std::int64_t score) {
        return Send{ourBoard, std::move(nickname), score, ourDay};
    };
    const std::vector<EdgeCase> cases = {
        {"a short list takes a new row", 50, {at("new", 5)}, "new", true},
        {"a short list's row rises", 50, {at(nick(49), 600)}, "n49", true},
        {"a new row below a full list's last", 120, {at("new", 5)}, "new", false},
        {"a new row tied with the last", 120, {at("new", 210)}, "new", false},
        {"a new row just above the last", 120, {at("new", 211)}, "n99", false},
        {"a shown row rises to the top", 120, {at(nick(50), 5000)}, "n99", true},
        {"the last row rises", 120, {at(nick(99), 215)}, "tie", false},
        {"a row outside rises, still below", 120, {at(nick(110), 150)}, "n110", false},
        {"a row outside rises to tie with the last", 120, {at(nick(110), 210)}, "n110", false},
        {"a row outside rises just above the last", 120, {at(nick(110), 211)}, "n99", false},
        {"a row pushed out comes back by rising", 120, {at("new", 211), at(nick(99), 212)}, "n99", true},
        {"a row pushed out rises to the top, the next last leaves",
         120,
         {at("new", 300), at(nick(99), 9000)},
         "n98",
         false},
        {"a lower send changes nothing", 120, {at(nick(10), 1), at(nick(110), 5)}, "n10", true},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        open();
        commit(listOf(c.rows));
        for (const Send& s : c.sends) commit({s});
        const ListKey all{ourBoard, allTime}, day{ourBoard, ourDay};
        expectAsBest(all);
        expectAsBest(day);
        EXPECT_EQ(shows(day, c.nickname), c.shown);
    }
}

// Many nicknames on few scores, so that ties abound, sent in commits of several sends (a
// nickname twice in one of them too), on two days and two boards.
TEST_F(SqliteLists, ListsStayAsTheirBestRowsRankThroughManySends) {
    std::mt19937 random(18);
    const Board other{259, 1};
    for (int batch = 0; batch < 150; ++batch) {
        std::vector<Send> sends;
        int size = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < size; ++i)
            sends.push_back({random() % 4 ? ourBoard : other, "p" + std::to_string(random() % 260),
                             static_cast<std::int64_t>(random() % 60), ourDay - 1 + batch / 75});
        commit(sends);
        if (batch % 10 != 9) continue;
        for (Board b : {ourBoard, other})
            for (std::int64_t d : {allTime, ourDay - 1, ourDay}) expectAsBest({b, d});
        if (HasFailure()) return;
    }
    EXPECT_EQ(top({ourBoard, allTime}).size(), static_cast<std::size_t>(listLength));
}

// Two processes on one file (here two stores) take turns at the same full list: each knows
// the last row it saw, which the other's sends move; what each lets in or leaves out follows the
// list as it is in the file.
TEST_F(SqliteLists, StoresOnOneFileKeepTheListAsItIs) {
    commit(listOf(120));  // the last shown is n99 at 210
    std::string error;
    auto other = openSqliteStore(path_, error);
    ASSERT_TRUE(other) << error;
    auto sendThrough = [](ScoreStore& store, const std::string& nickname, std::int64_t score) {
        const Send s{ourBoard, nickname, score, ourDay};
        EXPECT_TRUE(store.commit(std::span(&s, 1)).ok) << nickname;
    };
    const ListKey day{ourBoard, ourDay};
    sendThrough(*store_, "a", 5);          // below: this store now knows the last row
    sendThrough(*other, "b", 300);         // the other pushes n99 out: the last is n98 at 220
    sendThrough(*store_, "c", 215);        // above what this store saw last, below the list's last
    sendThrough(*other, "d", 1);           // the other now knows the last row too
    sendThrough(*store_, "e", 400);        // this one pushes n98 out
    sendThrough(*other, "f", 225);         // above n98, below the new last (n97 at 230)
    sendThrough(*store_, nick(96), 5000);  // a shown row rises: the last stays
    for (const char* nickname : {"b", "e"}) EXPECT_TRUE(shows(day, nickname)) << nickname;
    for (const char* nickname : {"a", "c", "d", "f", "n98", "n99"})
        EXPECT_FALSE(shows(day, nickname)) << nickname;
    expectAsBest(day);
    expectAsBest({ourBoard, allTime});
}

TEST_F(SqliteLists, RemovedOldDaysLeaveNothingShown) {
    std::vector<Send> sends;
    for (int i = 0; i < 150; ++i) {
        sends.push_back({ourBoard, nick(i), i, ourDay - 2});
        sends.push_back({ourBoard, nick(i), i, ourDay - 1});
    }
    sends.push_back({ourBoard, "now", 7, ourDay});
    commit(sends);
    // Batches smaller than a day: the first takes the old days off their lists at once.
    auto removed = store_->removeDaysBefore(ourBoard, ourDay, 120);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 120);
    EXPECT_TRUE(top({ourBoard, ourDay - 2}).empty());
    EXPECT_TRUE(top({ourBoard, ourDay - 1}).empty());
    while (removed && *removed == 120) removed = store_->removeDaysBefore(ourBoard, ourDay, 120);
    ASSERT_TRUE(removed);
    EXPECT_EQ(onFile(path_, "SELECT count(*) FROM best WHERE day >= 0 AND day < " + std::to_string(ourDay)),
              "0");
    EXPECT_EQ(
        onFile(path_, "SELECT count(*) FROM shown WHERE day <> " + std::to_string(ourDay) + " AND day >= 0"),
        "0");
    expectAsBest({ourBoard, ourDay});
    expectAsBest({ourBoard, allTime});
    EXPECT_EQ(top({ourBoard, allTime}).size(), static_cast<std::size_t>(listLength));
}

// What every earlier build made: the best rows' table under the current key, and the ranking
// index through which it read the lists.
constexpr const char* earlierLayout = R"sql(
CREATE TABLE best (game INTEGER NOT NULL, mode INTEGER NOT NULL, day INTEGER NOT NULL,
    nick_key TEXT NOT NULL, nick TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT NULL,
    PRIMARY KEY (game, mode, nick_key, day)) WITHOUT ROWID;
CREATE INDEX best_rank ON best (game, mode, day, score DESC, reached);
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
)sql";

// The rows an earlier build wrote: 250 on a board's two lists, in ties of five, and a few on
// another board; `reached` from `from` on.
std::string earlierRows(int from) {
    std::string sql = "INSERT INTO best VALUES ";
    for (int i = 0; i < 250; ++i)
        for (std::int64_t day : {allTime, ourDay}) {
            int reached = from + i;
            sql += "(304, 100, " + std::to_string(day) + ", 'e" + std::to_string(from + i) + "', 'E" +
                   std::to_string(from + i) + "', " + std::to_string(1000 - i / 5) + ", " +
                   std::to_string(reached) + "),";
        }
    sql += "(259, 1, -1, 'x" + std::to_string(from) + "', 'X', 5, " + std::to_string(from) + ");";
    sql += "INSERT OR REPLACE INTO counters VALUES ('reached', " + std::to_string(from + 250) + ");";
    return sql;
}

TEST_F(SqliteLists, AFileOfTheEarlierLayoutListsTheSame) {
    clear();
    onFile(path_, std::string("PRAGMA journal_mode = WAL;") + earlierLayout + earlierRows(1));
    std::string before = listOfBest(path_, {ourBoard, ourDay});
    open();
    EXPECT_EQ(written(top({ourBoard, ourDay})), before);
    expectAsBest({ourBoard, allTime});
    expectAsBest({{259, 1}, allTime});
    EXPECT_EQ(onFile(path_, "SELECT count(*) FROM sqlite_master WHERE name = 'best_rank'"), "0");
    EXPECT_EQ(onFile(path_, "PRAGMA page_size"), "4096") << "a file keeps its pages";
    // A row from beyond the list's first hundred rises into it; new rows rank after the old.
    send("e201", 999);
    send("new", 990);
    expectAsBest({ourBoard, ourDay});
    EXPECT_TRUE(shows({ourBoard, ourDay}, "E201"));

    // An earlier build started on the file again and wrote to it: the rows shown are made again.
    store_.reset();
    onFile(path_,
           "CREATE INDEX best_rank ON best (game, mode, day, score DESC, reached);" + earlierRows(1000));
    open();
    for (std::int64_t day : {allTime, ourDay}) expectAsBest({ourBoard, day});
    EXPECT_TRUE(shows({ourBoard, ourDay}, "E1000"));
    expectAsBest({{259, 1}, allTime});
}

// Sends that keep coming, with no pause for the checkpoints: the log starts over from its
// beginning again and again, rather than growing with every commit.
TEST_F(SqliteLists, TheLogStartsOverWhileSendsKeepComing) {
    std::mt19937 random(11);
    int sent = 0;
    for (int commit = 0; commit < 4000; ++commit) {
        std::vector<Send> sends;
        for (int i = 0; i < 10; ++i)
            sends.push_back({ourBoard, nick(sent++), static_cast<std::int64_t>(random() % 100000), ourDay});
        ASSERT_TRUE(store_->commit(std::span(sends)).ok);
    }
    // About twice the frames (of 2 KiB pages) that the log holds before it starts over.
    auto logBytes = std::filesystem::file_size(path_ + "-wal");
    EXPECT_LT(logBytes, 20000u * (2048 + 24)) << "frames in the log: " << logBytes / (2048 + 24);
}

TEST_F(SqliteLists, ANewFileHasSmallPages) {
    send("Ann", 5);
    EXPECT_EQ(onFile(path_, "PRAGMA page_size"), "2048");
}

}  // namespace
}  // namespace lx::server
