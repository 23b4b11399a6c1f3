#pragma once
// Storage of the boards behind one interface: an embedded SQLite file, or a PostgreSQL database
// that several instances share. Writes come in batches so that one durable commit serves many
// sends; each store tells of commits made by other writers, so that kept answers follow them.

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server/boards.h"

namespace lx::server {

// The day of a daily list: days since 1970-01-01 of the calendar date in the service's day
// zone. The all-time list is kept under its own key.
inline constexpr std::int64_t allTime = -1;

// The rows of a list answer, and as many as a list is read to. A PostgreSQL instance tells the
// others only of rows that can enter a list this long.
inline constexpr int listLength = 100;

// One list: a board's rows for one day, or for all time.
struct ListKey {
    Board board;
    std::int64_t day = allTime;
    friend auto operator<=>(const ListKey&, const ListKey&) = default;
};

struct Send {
    Board board;
    std::string nickname;  // already valid
    std::int64_t score = 0;
    std::int64_t day = 0;  // the day the send counts for
};

enum class SendOutcome {
    Stored,  // a new best of this nickname for the day or for all time
    Kept,    // no better than what the nickname already has
};

struct Row {
    std::string nickname;  // as first sent
    std::int64_t score = 0;
    std::int64_t reached = 0;  // orders equal scores: the lower reached the score first
};

// Whether `a` stands above `b` on a list: the higher score, or of equal scores the one that
// reached it first.
inline bool ranksBefore(const Row& a, const Row& b) {
    return a.score != b.score ? a.score > b.score : a.reached < b.reached;
}

// A row as a commit left it.
struct ListRow {
    ListKey list;
    Row row;
};

struct CommitResult {
    bool ok = false;
    std::vector<SendOutcome> outcomes;  // one per send, in order; empty when !ok
    std::vector<ListRow> changed;       // every row the commit raised or made
    std::string error;                  // for the log; no player data in it
    bool mayHaveLanded = false;         // when !ok: the commit's fate is unknown (the link broke)
};

// Reads lists; each reader serves one thread at a time.
class ListReader {
public:
    virtual ~ListReader() = default;
    // The list's first `limit` rows, best first, ties in the order the score was reached;
    // nothing when the store failed. Lists are read up to listLength rows, `limit` at most that:
    // the SQLite store keeps no more of a list than it shows.
    virtual std::optional<std::vector<Row>> top(ListKey list, int limit) = 0;
};

// Commits by other writers on the same database: the rows they raised, the lists they changed
// (when the rows are not told), or that any list may have changed (when a store cannot tell
// which, or may have missed some).
struct OutsideChange {
    std::vector<ListRow> rows;
    std::vector<ListKey> lists;
    bool any = false;
};

class ScoreStore {
public:
    using OnOutsideChange = std::function<void(const OutsideChange&)>;
    virtual ~ScoreStore() = default;

    // Applies every send to its day's list and to the all-time list, each list keeping one row
    // per nickname that only ever rises, in one transaction. Once this returns ok the
    // transaction stands (short of the machine failing) and is durable when a sync() begun
    // after it returns true. Called from one thread at a time, as is removeDaysBefore.
    virtual CommitResult commit(std::span<const Send> sends) = 0;
    // Makes every commit that returned before it durable, one wait for the disk for all of
    // them; false and a reason when that cannot be known. Runs on a thread of its own, while
    // the writer goes on committing. A store whose commits are durable as they return has
    // nothing to do.
    virtual bool sync(std::string& error) {
        (void)error;
        return true;
    }
    // How many threads may be in sync() at once, each making durable what was written before
    // its own call began.
    virtual int syncsAtOnce() const { return 1; }
    // Removes at most `limit` rows of the board's daily lists of days before `day`; all-time
    // rows stay. How many went, or nothing when the store failed.
    virtual std::optional<int> removeDaysBefore(Board board, std::int64_t day, int limit) = 0;
    virtual std::unique_ptr<ListReader> openReader() = 0;
    // Reads through the writer's own connection, which has just seen its commit: for the
    // writer's thread, between its commits.
    virtual ListReader& writerReader() = 0;
    // From now until the store is destroyed, reports other writers' commits to onChange, on a
    // thread of the store's own. Called once; false and a reason when it cannot watch.
    virtual bool watchOthers(OnOutsideChange onChange, std::string& error) = 0;
    // Its kind and place, for the log; never a password.
    virtual std::string describe() const = 0;
};

// The store an address names: "postgresql://..." or "postgres://..." a PostgreSQL database
// (libpq's connection URI), anything else an SQLite file, created if missing. Nothing and a
// reason on failure.
std::unique_ptr<ScoreStore> openStore(const std::string& address, std::string& error);
// The call that makes the SQLite store's write-ahead log durable (fdatasync where there is
// one); a test gives its own.
using LogSync = int (*)(int descriptor);
std::unique_ptr<ScoreStore> openSqliteStore(const std::string& path, std::string& error,
                                            LogSync logSync = nullptr);
std::unique_ptr<ScoreStore> openPostgresStore(const std::string& address, std::string& error);
bool isPostgresAddress(const std::string& address);

}  // namespace lx::server
