// The embedded store: one SQLite file in WAL mode. One connection writes (the group commit
// thread), every worker thread reads through a connection of its own.

#include <sqlite3.h>

#include <string_view>
#include <utility>

#include "server/score_store.h"

namespace lx::server {
namespace {

constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS best (
    game     INTEGER NOT NULL,
    mode     INTEGER NOT NULL,
    day      INTEGER NOT NULL,
    nick_key TEXT    NOT NULL,
    nick     TEXT    NOT NULL,
    score    INTEGER NOT NULL,
    reached  INTEGER NOT NULL,
    PRIMARY KEY (game, mode, day, nick_key)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS best_rank ON best (game, mode, day, score DESC, reached);
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT OR IGNORE INTO counters VALUES ('reached', 0);
)sql";

// A nickname's best on one list. The first spelling stays; `reached` orders ties by who got
// there first, so it moves only when the score rises.
constexpr const char* upsertQuery = R"sql(
INSERT INTO best (game, mode, day, nick_key, nick, score, reached) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)
ON CONFLICT (game, mode, day, nick_key) DO UPDATE SET score = excluded.score, reached = excluded.reached
WHERE excluded.score > best.score
)sql";

constexpr const char* topQuery =
    "SELECT nick, score FROM best WHERE game = ?1 AND mode = ?2 AND day = ?3 "
    "ORDER BY score DESC, reached ASC LIMIT ?4";

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }
    bool prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* get() const { return stmt_; }
    // Resets on every exit so that a read never holds its snapshot open.
    struct Use {
        sqlite3_stmt* s;
        ~Use() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    };

private:
    sqlite3_stmt* stmt_ = nullptr;
};

struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db); }

    bool open(const std::string& path, int flags, std::string& error) {
        if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : "out of memory";
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 5000);
        return true;
    }
    bool exec(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
};

class SqliteReader final : public ListReader {
public:
    bool open(const std::string& path, std::string& error) {
        return conn_.open(path, SQLITE_OPEN_READWRITE, error) && top_.prepare(conn_.db, topQuery) &&
               version_.prepare(conn_.db, "PRAGMA data_version");
    }

    std::optional<std::uint64_t> dataVersion() override {
        Statement::Use use{version_.get()};
        if (sqlite3_step(version_.get()) != SQLITE_ROW) return std::nullopt;
        return static_cast<std::uint64_t>(sqlite3_column_int64(version_.get(), 0));
    }

    std::optional<std::vector<Row>> top(Board board, std::int64_t day, int limit) override {
        sqlite3_stmt* s = top_.get();
        Statement::Use use{s};
        sqlite3_bind_int(s, 1, board.game);
        sqlite3_bind_int(s, 2, board.mode);
        sqlite3_bind_int64(s, 3, day);
        sqlite3_bind_int(s, 4, limit);
        std::vector<Row> rows;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            auto* nick = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            rows.push_back({nick ? nick : "", sqlite3_column_int64(s, 1)});
        }
        if (rc != SQLITE_DONE) return std::nullopt;
        return rows;
    }

private:
    Connection conn_;
    Statement top_, version_;
};

class SqliteStore final : public ScoreStore {
public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}

    bool open(std::string& error) {
        if (!conn_.open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) return false;
        // Readers and the writer must not block each other; SQLite falls back to another
        // journal silently where WAL cannot work (some network file systems), so check.
        {
            Statement wal;
            if (!wal.prepare(conn_.db, "PRAGMA journal_mode = WAL")) {
                error = sqlite3_errmsg(conn_.db);
                return false;
            }
            Statement::Use use{wal.get()};
            const unsigned char* mode =
                sqlite3_step(wal.get()) == SQLITE_ROW ? sqlite3_column_text(wal.get(), 0) : nullptr;
            if (!mode || std::string_view(reinterpret_cast<const char*>(mode)) != "wal") {
                error = "the database cannot be put in WAL mode";
                return false;
            }
        }
        // FULL makes every commit reach the disk before it returns; the answer waits for it.
        if (!conn_.exec("PRAGMA synchronous = FULL;", error)) return false;
        if (!conn_.exec(schema, error)) return false;
        if (!begin_.prepare(conn_.db, "BEGIN IMMEDIATE") || !commit_.prepare(conn_.db, "COMMIT") ||
            !upsert_.prepare(conn_.db, upsertQuery) ||
            !readCounter_.prepare(conn_.db, "SELECT value FROM counters WHERE name = 'reached'") ||
            !writeCounter_.prepare(conn_.db, "UPDATE counters SET value = ?1 WHERE name = 'reached'")) {
            error = sqlite3_errmsg(conn_.db);
            return false;
        }
        return true;
    }

    CommitResult commit(std::span<const Send> sends) override {
        CommitResult result;
        if (!step(begin_)) return fail(result);
        // The counter is read inside the write lock, so several processes on one file agree.
        std::int64_t reached = 0;
        {
            Statement::Use use{readCounter_.get()};
            if (sqlite3_step(readCounter_.get()) != SQLITE_ROW) return rollback(result);
            reached = sqlite3_column_int64(readCounter_.get(), 0);
        }
        result.outcomes.reserve(sends.size());
        std::string key;
        for (const Send& send : sends) {
            key = send.nickname;
            for (char& c : key)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            ++reached;
            bool improved = false;
            for (std::int64_t day : {allTime, send.day}) {
                sqlite3_stmt* s = upsert_.get();
                Statement::Use use{s};
                sqlite3_bind_int(s, 1, send.board.game);
                sqlite3_bind_int(s, 2, send.board.mode);
                sqlite3_bind_int64(s, 3, day);
                sqlite3_bind_text(s, 4, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                sqlite3_bind_text(s, 5, send.nickname.data(), static_cast<int>(send.nickname.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_int64(s, 6, send.score);
                sqlite3_bind_int64(s, 7, reached);
                if (sqlite3_step(s) != SQLITE_DONE) return rollback(result);
                improved |= sqlite3_changes(conn_.db) > 0;
            }
            result.outcomes.push_back(improved ? SendOutcome::Stored : SendOutcome::Kept);
        }
        {
            Statement::Use use{writeCounter_.get()};
            sqlite3_bind_int64(writeCounter_.get(), 1, reached);
            if (sqlite3_step(writeCounter_.get()) != SQLITE_DONE) return rollback(result);
        }
        if (!step(commit_)) return rollback(result);
        result.ok = true;
        return result;
    }

    std::unique_ptr<ListReader> openReader() override {
        auto reader = std::make_unique<SqliteReader>();
        std::string error;
        if (!reader->open(path_, error)) return nullptr;
        return reader;
    }

private:
    bool step(Statement& st) {
        Statement::Use use{st.get()};
        return sqlite3_step(st.get()) == SQLITE_DONE;
    }
    CommitResult& fail(CommitResult& result) {
        result.ok = false;
        result.outcomes.clear();
        result.error = sqlite3_errmsg(conn_.db);
        return result;
    }
    CommitResult& rollback(CommitResult& result) {
        fail(result);
        if (!sqlite3_get_autocommit(conn_.db)) {
            std::string ignored;
            conn_.exec("ROLLBACK", ignored);
        }
        return result;
    }

    std::string path_;
    Connection conn_;
    Statement begin_, commit_, upsert_, readCounter_, writeCounter_;
};

}  // namespace

std::unique_ptr<ScoreStore> openSqliteStore(const std::string& path, std::string& error) {
    auto store = std::make_unique<SqliteStore>(path);
    if (!store->open(error)) return nullptr;
    return store;
}

}  // namespace lx::server
