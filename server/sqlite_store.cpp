// The embedded store: one SQLite file in WAL mode. One connection writes (the group commit
// thread); readers have connections of their own. Other processes serving the same file are
// noticed by a watcher that wakes when the file is written to, not by polling.

#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/inotify.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "server/score_store.h"
#include "server/sqlite_page_cache.h"

namespace lx::server {
namespace {

constexpr const char* schema = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT OR IGNORE INTO counters VALUES ('reached', 0);
COMMIT;
)sql";

// The table of best rows under a name. Its key puts a nickname's all-time row beside its daily
// rows, so that a send's two rows share a page. (Files made before had the day ahead of the
// nickname in the key: see SqliteStore::layOut.)
std::string bestTable(std::string_view name) {
    return "CREATE TABLE " + std::string(name) + R"sql( (
    game     INTEGER NOT NULL,
    mode     INTEGER NOT NULL,
    day      INTEGER NOT NULL,
    nick_key TEXT    NOT NULL,
    nick     TEXT    NOT NULL,
    score    INTEGER NOT NULL,
    reached  INTEGER NOT NULL,
    PRIMARY KEY (game, mode, nick_key, day)
) WITHOUT ROWID;
)sql";
}
// The rows that the lists show: for each list its first `listLength` rows in the list's order,
// kept with the best rows in the same transaction. A send touches it only when its row can
// enter a list, so its pages are few and stay in memory; the key is the list's order, so a
// list reads its rows in one pass and a full list's last row is at a known place. (nick_key
// ends the key so that no two rows can clash, whatever a file holds.)
constexpr const char* shownTable = R"sql(
CREATE TABLE IF NOT EXISTS shown (
    game     INTEGER NOT NULL,
    mode     INTEGER NOT NULL,
    day      INTEGER NOT NULL,
    score    INTEGER NOT NULL,
    reached  INTEGER NOT NULL,
    nick_key TEXT    NOT NULL,
    nick     TEXT    NOT NULL,
    PRIMARY KEY (game, mode, day, score DESC, reached, nick_key)
) WITHOUT ROWID;
)sql";
// The rows each list shows, made again from the best rows list by list, through the ranking
// index that earlier builds made (made for the while where it is not there): the lists one
// after the other by the index's start, and each list's first rows read from it.
constexpr const char* rankIndex =
    "CREATE INDEX IF NOT EXISTS best_rank ON best (game, mode, day, score DESC, reached);";
constexpr const char* nextListQuery =
    "SELECT game, mode, day FROM best WHERE (game, mode, day) > (?1, ?2, ?3) ORDER BY game, mode, day LIMIT "
    "1";
constexpr const char* fillShownQuery =
    "INSERT INTO shown (game, mode, day, score, reached, nick_key, nick) SELECT game, mode, day, score, "
    "reached, nick_key, nick FROM best WHERE game = ?1 AND mode = ?2 AND day = ?3 "
    "ORDER BY score DESC, reached, nick_key LIMIT ?4";
// Every build before this one ranked the lists through that index, and makes it when it starts:
// where it is, the rows shown may be behind (see SqliteStore::layOut).
constexpr const char* earlierRankIndex = "best_rank";
// The daily rows in the order of their days, for the removal of old days. A new row reached its
// score last, so its entry goes at the end of its day, on a page that every send writes.
constexpr const char* dayIndex =
    "CREATE INDEX IF NOT EXISTS best_day ON best (game, mode, day, reached) WHERE day >= 0;";
// Whether the file holds the table of shown rows, and the earlier ranking index.
constexpr const char* madeQuery =
    "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'shown'), "
    "(SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1)";

// Where nick_key and day stand in the table's key (from 1; nothing when there is no table).
constexpr const char* keyPlacesQuery =
    "SELECT (SELECT pk FROM pragma_table_info('best') WHERE name = 'nick_key'), "
    "(SELECT pk FROM pragma_table_info('best') WHERE name = 'day')";

// A nickname's best on one list: a new row, or the row as it is (its first spelling, which
// stays, and what it holds), then raised when the send beats it. `reached` orders ties by who
// got there first, so it moves only when the score rises. (Apart rather than one upsert with
// RETURNING, which costs about as much again as the write.)
constexpr const char* insertQuery = R"sql(
INSERT INTO best (game, mode, day, nick_key, nick, score, reached) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)
ON CONFLICT (game, mode, day, nick_key) DO NOTHING
)sql";
constexpr const char* currentQuery =
    "SELECT nick, score, reached FROM best WHERE game = ?1 AND mode = ?2 AND day = ?3 AND nick_key = ?4";
constexpr const char* raiseQuery =
    "UPDATE best SET score = ?5, reached = ?6 WHERE game = ?1 AND mode = ?2 AND day = ?3 AND nick_key = ?4";

// The shown rows' upkeep. A best row only rises, and so does a full list's last row, so a row
// that is not shown on a full list can come back only by rising past that last row.
constexpr const char* lastShownQuery =
    "SELECT score, reached, nick_key FROM shown WHERE game = ?1 AND mode = ?2 AND day = ?3 "
    "ORDER BY score DESC, reached, nick_key LIMIT 1 OFFSET ?4";
constexpr const char* showQuery =
    "INSERT INTO shown (game, mode, day, score, reached, nick_key, nick) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* unshowQuery =
    "DELETE FROM shown WHERE game = ?1 AND mode = ?2 AND day = ?3 AND score = ?4 AND reached = ?5 "
    "AND nick_key = ?6";

constexpr const char* topQuery =
    "SELECT nick, score, reached FROM shown WHERE game = ?1 AND mode = ?2 AND day = ?3 "
    "ORDER BY score DESC, reached, nick_key LIMIT ?4";

// The first rows of one board's old days, found through the days' index (whose start is the
// old days' first row: removed rows leave nothing behind in it), then each removed by its whole
// key; and the rows those days showed, all at once (a day being removed shows nothing more).
constexpr const char* removeQuery = R"sql(
DELETE FROM best WHERE game = ?1 AND mode = ?2 AND (nick_key, day) IN (
    SELECT nick_key, day FROM best WHERE game = ?1 AND mode = ?2 AND day >= 0 AND day < ?3 LIMIT ?4)
)sql";
constexpr const char* removeShownQuery =
    "DELETE FROM shown WHERE game = ?1 AND mode = ?2 AND day >= 0 AND day < ?3";

constexpr const char* counterQuery = "SELECT value FROM counters WHERE name = 'reached'";

// Binds a list (or a board and a day) to a statement's first three parameters.
void bindList(sqlite3_stmt* s, ListKey list) {
    sqlite3_bind_int(s, 1, list.board.game);
    sqlite3_bind_int(s, 2, list.board.mode);
    sqlite3_bind_int64(s, 3, list.day);
}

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
    // The first column of the one row it gives; nothing on failure.
    std::optional<std::int64_t> single() {
        Use use{stmt_};
        if (sqlite3_step(stmt_) != SQLITE_ROW) return std::nullopt;
        return sqlite3_column_int64(stmt_, 0);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A file descriptor, closed with its owner.
class FileHandle {
public:
    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle& operator=(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
        return *this;
    }
    operator int() const { return fd_; }

private:
    int fd_ = -1;
};

struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db); }

    bool open(const std::string& path, int flags, std::string& error) {
        // Counting memory takes a lock that every connection shares; the service does not read it.
        static const bool quietMemory = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
        (void)quietMemory;
        useSqlitePageCache();
        if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : "out of memory";
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 5000);
        // The pages every commit uses stay in memory (the tables' inner pages, the rows shown,
        // the end of each day), the rest is read again from the system's cache. No more: a
        // commit's end no longer walks the whole cache (see sqlite_page_cache.h), but 32 and
        // 64 MiB for the writer made sends no faster than 4 MiB, and cost more CPU a send.
        std::string ignored;
        exec("PRAGMA cache_size = -4096", ignored);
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
    // On a connection of its own.
    bool open(const std::string& path, std::string& error) {
        return own_.open(path, SQLITE_OPEN_READWRITE, error) && use(own_.db);
    }
    // On one that another part holds.
    bool use(sqlite3* db) { return top_.prepare(db, topQuery); }

    std::optional<std::vector<Row>> top(ListKey list, int limit) override {
        sqlite3_stmt* s = top_.get();
        Statement::Use use{s};
        bindList(s, list);
        sqlite3_bind_int(s, 4, std::min(limit, listLength));
        std::vector<Row> rows;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            auto* nick = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            rows.push_back({nick ? nick : "", sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)});
        }
        if (rc != SQLITE_DONE) return std::nullopt;
        return rows;
    }

private:
    Connection own_;
    Statement top_;
};

// Every commit with sends raises the `reached` counter. The store knows the values its own
// commits leave there, so a value it did not write is another process's commit.
struct CommitMarks {
    std::atomic<std::int64_t> own{0};         // after this process's last commit
    std::atomic<std::int64_t> committing{0};  // the one this process is committing
    std::atomic<std::int64_t> seen{0};        // the last the watcher accounted for
    bool foreign(std::int64_t value) const { return value != own && value != committing && value != seen; }
};

// Wakes when the database's files are written to and tells of the commits other processes made.
class Watcher {
    using Clock = std::chrono::steady_clock;

public:
    Watcher(std::string path, CommitMarks& marks) : path_(std::move(path)), marks_(marks) {}
    ~Watcher() {
        if (thread_.joinable()) {
            poke('s');
            thread_.join();
        }
        for (int fd : {wake_[0], wake_[1], inotify_})
            if (fd >= 0) ::close(fd);
    }

    bool start(ScoreStore::OnOutsideChange onChange, std::string& error) {
        onChange_ = std::move(onChange);
        if (!conn_.open(path_, SQLITE_OPEN_READWRITE, error) ||
            !version_.prepare(conn_.db, "PRAGMA data_version") || !counter_.prepare(conn_.db, counterQuery)) {
            if (error.empty()) error = sqlite3_errmsg(conn_.db);
            return false;
        }
        if (pipe(wake_) != 0) {
            error = "cannot make a pipe";
            return false;
        }
#ifdef __linux__
        // The folder, not the files: SQLite removes and makes its write-ahead log again.
        std::filesystem::path file(path_);
        folder_ = file.has_parent_path() ? file.parent_path().string() : ".";
        inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        watch();
        names_ = {file.filename().string(), file.filename().string() + "-wal"};
#endif
        lastVersion_ = version_.single();
        thread_ = std::thread([this] { run(); });
        return true;
    }

    // From the writer: its commit found a value it did not expect, so another process has
    // committed since its previous one.
    void foreignCommitSeen() {
        poke('f');
    }

    // From the writer, after each of its commits. While this process commits, the writer's own
    // commits find those of others, so the folder is not watched: every write to a watched
    // folder costs the writer an event. It is watched again once this process stops writing.
    void ownCommit() {
        lastOwnCommit_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        if (watched_.load(std::memory_order_relaxed) && !unwatchAsked_.exchange(true)) poke('w');
    }

private:
    // Watches the folder's files, or gives file events up (and looks ten times a second).
    void watch() {
#ifdef __linux__
        if (inotify_ < 0) return;
        watch_ = inotify_add_watch(inotify_, folder_.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO);
        if (watch_ < 0) {
            ::close(inotify_);
            inotify_ = -1;
            return;
        }
        unwatchAsked_ = false;
        watched_ = true;
#endif
    }
    void unwatch() {
#ifdef __linux__
        watched_ = false;
        inotify_rm_watch(inotify_, watch_);
        drainEvents();
#endif
    }

    void poke(char what) {
        if (wake_[1] >= 0) (void)!write(wake_[1], &what, 1);
    }

    void run() {
        // A write to the log comes a moment before the commit shows in the shared index (which
        // is mapped memory, and tells no one). So a write is looked into a little later, with
        // the writes in between taken together; once they stop, once right away and once more
        // a while after. While nothing is written it does not look at all.
        constexpr auto gather = std::chrono::milliseconds(5);
        constexpr auto confirm = std::chrono::milliseconds(50);
        // Unwatched while this process writes, until it has not committed for this long.
        constexpr auto quiet = std::chrono::milliseconds(20);
        std::optional<Clock::time_point> nextLook, watchAgain;
        bool confirming = false;
        auto lastOwnCommit = [this] {
            return Clock::time_point(Clock::duration(lastOwnCommit_.load(std::memory_order_relaxed)));
        };
        for (;;) {
            // Without file events (another system, or no watch left) it looks ten times a second.
            if (inotify_ < 0 && !nextLook) nextLook = Clock::now() + std::chrono::milliseconds(100);
            int waitMs = -1;
            for (const auto& due : {nextLook, watchAgain}) {
                if (!due) continue;
                auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
                int ms = static_cast<int>(std::max<std::int64_t>(left, 0));
                waitMs = waitMs < 0 ? ms : std::min(waitMs, ms);
            }
            // Events wait in their queue while a look is due anyway.
            std::array<pollfd, 2> fds{pollfd{wake_[0], POLLIN, 0}, pollfd{inotify_, POLLIN, 0}};
            if (poll(fds.data(), !nextLook && watched_ ? 2 : 1, waitMs) < 0) continue;
            bool foreign = false;
            if (fds[0].revents & POLLIN) {
                char what[64];
                ssize_t n = read(wake_[0], what, sizeof what);
                for (ssize_t i = 0; i < n; ++i) {
                    if (what[i] == 's') return;
                    if (what[i] != 'w') {
                        foreign = true;
                    } else if (watched_) {
                        unwatch();
                        watchAgain = lastOwnCommit() + quiet;
                        nextLook.reset();
                        confirming = false;
                    }
                }
            }
            if (watchAgain && Clock::now() >= *watchAgain) {
                if (Clock::now() - lastOwnCommit() < quiet) {
                    watchAgain = lastOwnCommit() + quiet;
                } else {
                    // Whatever another process committed after this one's last commit shows now.
                    watch();
                    watchAgain.reset();
                    nextLook = Clock::now();
                }
            }
            if (!nextLook) {
                if ((fds[1].revents & POLLIN) && drainEvents()) nextLook = Clock::now() + gather;
            } else if (Clock::now() >= *nextLook) {
                bool written = inotify_ >= 0 && drainEvents();
                foreign |= foreignCommitFound();
                if (written || inotify_ < 0) {
                    nextLook = Clock::now() + (inotify_ < 0 ? std::chrono::milliseconds(100) : gather);
                    confirming = false;
                } else if (!confirming) {
                    nextLook = Clock::now() + confirm;
                    confirming = true;
                } else {
                    nextLook.reset();
                    confirming = false;
                }
            }
            if (foreign) onChange_(OutsideChange{{}, {}, true});
        }
    }

    // Whether any event was about the database's own files.
    bool drainEvents() {
        bool ours = false;
#ifdef __linux__
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(inotify_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                std::string_view name = event->len ? std::string_view(event->name) : std::string_view{};
                ours |= name == names_[0] || name == names_[1];
                p += sizeof(inotify_event) + event->len;
            }
        }
#endif
        return ours;
    }

    bool foreignCommitFound() {
        auto version = version_.single();
        if (!version || version == lastVersion_) return false;
        lastVersion_ = version;
        auto value = counter_.single();
        if (!value) return false;
        bool foreign = marks_.foreign(*value);
        marks_.seen = *value;
        return foreign;
    }

    std::string path_;
    CommitMarks& marks_;
    ScoreStore::OnOutsideChange onChange_;
    Connection conn_;
    Statement version_, counter_;
    std::optional<std::int64_t> lastVersion_;
    int wake_[2] = {-1, -1};
    int inotify_ = -1;
    int watch_ = -1;
    std::string folder_;
    std::array<std::string, 2> names_;
    std::atomic<bool> watched_{false}, unwatchAsked_{false};
    std::atomic<Clock::rep> lastOwnCommit_{0};  // of this process's last commit
    std::thread thread_;
};

// Copies the write-ahead log into the database file on a thread and a connection of its own,
// so that the writer never waits for that (nor for the syncs it takes).
class Checkpointer {
public:
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    bool start(const std::string& path, std::string& error) {
        if (!conn_.open(path, SQLITE_OPEN_READWRITE, error)) return false;
        thread_ = std::thread([this] { run(); });
        return true;
    }
    void poke() {
        {
            std::lock_guard lock(mutex_);
            due_ = true;
        }
        wake_.notify_one();
    }

private:
    void run() {
#ifdef __linux__
        // Copying the log can wait: on a busy machine the writer, whose sends wait for it,
        // comes first. (On Linux the niceness is the thread's own.)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || due_; });
            if (stopping_) return;
            due_ = false;
            lock.unlock();
            // Passive: it copies what no reader still needs from the log and waits for no one.
            sqlite3_wal_checkpoint_v2(conn_.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    Connection conn_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

class SqliteStore final : public ScoreStore {
public:
    SqliteStore(std::string path, LogSync logSync) : path_(std::move(path)), logSync_(logSync) {}

    bool open(std::string& error) {
        if (!conn_.open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) return false;
        // A new file's pages: a send writes the pages of its rows to the log, which smaller pages
        // make fewer bytes to sync. Only before the file's first write; a file keeps its own.
        if (!conn_.exec("PRAGMA page_size = 2048;", error)) return false;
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
        // NORMAL keeps the file sound whenever the machine stops, and commits return without
        // waiting for the disk: sync() makes them durable, many commits at once, while the
        // writer goes on. (Nobody hears of a send before that.)
        if (!conn_.exec("PRAGMA synchronous = NORMAL;", error)) return false;
        if (!conn_.exec(schema, error) || !layOut(error)) return false;
        if (!openLog(error)) return false;
        // Checkpoints are the checkpointer's (the writer's commits only tell it the log's size);
        // the log is cut back to this size when it starts over.
        if (!conn_.exec("PRAGMA journal_size_limit = 67108864;", error) || !checkpointer_.start(path_, error))
            return false;
        sqlite3_wal_hook(
            conn_.db,
            [](void* self, sqlite3*, const char*, int frames) {
                static_cast<SqliteStore*>(self)->logFrames_ = frames;
                return SQLITE_OK;
            },
            this);
        if (!begin_.prepare(conn_.db, "BEGIN IMMEDIATE") || !commit_.prepare(conn_.db, "COMMIT") ||
            !insert_.prepare(conn_.db, insertQuery) || !current_.prepare(conn_.db, currentQuery) ||
            !raise_.prepare(conn_.db, raiseQuery) || !lastShown_.prepare(conn_.db, lastShownQuery) ||
            !dataVersion_.prepare(conn_.db, "PRAGMA data_version") || !show_.prepare(conn_.db, showQuery) ||
            !unshow_.prepare(conn_.db, unshowQuery) || !readCounter_.prepare(conn_.db, counterQuery) ||
            !writeCounter_.prepare(conn_.db, "UPDATE counters SET value = ?1 WHERE name = 'reached'") ||
            !remove_.prepare(conn_.db, removeQuery) || !removeShown_.prepare(conn_.db, removeShownQuery) ||
            !writerReader_.use(conn_.db)) {
            error = sqlite3_errmsg(conn_.db);
            return false;
        }
        auto reached = readCounter_.single();
        if (!reached) {
            error = sqlite3_errmsg(conn_.db);
            return false;
        }
        marks_.own = marks_.committing = marks_.seen = *reached;
        return true;
    }

    CommitResult commit(std::span<const Send> sends) override {
        CommitResult result;
        if (!step(begin_)) return fail(result);
        // Inside the write lock: what another connection wrote since this one's last commit.
        auto version = dataVersion_.single();
        if (!version) return rollback(result);
        if (version != lastVersion_) edges_.clear();
        lastVersion_ = version;
        // The counter is read inside the write lock, so several processes on one file agree.
        auto counter = readCounter_.single();
        if (!counter) return rollback(result);
        std::int64_t reached = *counter;
        bool foreign = marks_.foreign(reached);
        result.outcomes.reserve(sends.size());
        for (const Send& send : sends) {
            std::string key = nicknameKey(send.nickname);
            ++reached;
            bool improved = false;
            for (std::int64_t day : {allTime, send.day}) {
                auto row = store(send, key, day, reached);
                if (!row) return rollback(result);
                if (row->score < 0) continue;
                result.changed.push_back({{send.board, day}, std::move(*row)});
                improved = true;
            }
            result.outcomes.push_back(improved ? SendOutcome::Stored : SendOutcome::Kept);
        }
        {
            Statement::Use use{writeCounter_.get()};
            sqlite3_bind_int64(writeCounter_.get(), 1, reached);
            if (sqlite3_step(writeCounter_.get()) != SQLITE_DONE) return rollback(result);
        }
        marks_.committing = reached;
        if (!step(commit_)) {
            marks_.committing = marks_.own.load();
            return rollback(result);
        }
        marks_.own = reached;
        if (watcher_) {
            watcher_->ownCommit();
            if (foreign) watcher_->foreignCommitSeen();
        }
        checkpointIfDue();
        result.ok = true;
        return result;
    }

    bool sync(std::string& error) override {
        // The log of commits is all that holds them until a checkpoint, which syncs itself.
        // Each sync at a time has a descriptor of its own: the system tells a failure to write
        // the file back once on each open descriptor, so every sync that runs while or after
        // pages failed hears of it.
        // Once a sync has failed, no later one vouches for anything: the pages that failed to
        // reach the disk may be gone from it, and the log's frames are chained, so after a
        // crash the commits behind them would be lost with them, answered or not.
        static constexpr std::string_view untilRestart = "; no send is stored until the service is restarted";
        if (logFailed_) {
            error = "an earlier sync of the write-ahead log failed" + std::string(untilRestart);
            return false;
        }
        int log;
        {
            std::lock_guard lock(logsMutex_);
            log = freeLogs_.back();
            freeLogs_.pop_back();
        }
#ifdef __linux__
        int synced = logSync_ ? logSync_(log) : fdatasync(log);
#else
        int synced = logSync_ ? logSync_(log) : fsync(log);
#endif
        int failure = errno;
        // Synced where SQLite still writes, not a file that went away under another name.
        struct stat st {};
        bool there = fstat(log, &st) == 0 && st.st_nlink > 0;
        {
            std::lock_guard lock(logsMutex_);
            freeLogs_.push_back(log);
        }
        if (synced == 0 && there) return true;
        logFailed_ = true;
        error = (synced != 0 ? "cannot sync the write-ahead log: " + std::string(std::strerror(failure))
                             : std::string("the write-ahead log was removed")) +
                std::string(untilRestart);
        return false;
    }
    // Two: on the disks measured, a second sync begun while one waits returns about as soon.
    int syncsAtOnce() const override {
        return static_cast<int>(logs_.size());
    }

    std::optional<int> removeDaysBefore(Board board, std::int64_t day, int limit) override {
        const ListKey before{board, day};  // the board's days before this one
        if (!step(begin_)) return std::nullopt;
        int removed = 0;
        bool done = [&] {
            {
                sqlite3_stmt* s = remove_.get();
                Statement::Use use{s};
                bindList(s, before);
                sqlite3_bind_int(s, 4, limit);
                if (sqlite3_step(s) != SQLITE_DONE) return false;
                removed = sqlite3_changes(conn_.db);
            }
            sqlite3_stmt* s = removeShown_.get();
            Statement::Use use{s};
            bindList(s, before);
            return sqlite3_step(s) == SQLITE_DONE;
        }();
        if (!done || !step(commit_)) {
            CommitResult ignored;
            rollback(ignored);
            return std::nullopt;
        }
        edges_.clear();  // old days' lists lost their rows
        checkpointIfDue();
        return removed;
    }

    std::unique_ptr<ListReader> openReader() override {
        auto reader = std::make_unique<SqliteReader>();
        std::string error;
        if (!reader->open(path_, error)) return nullptr;
        return reader;
    }

    ListReader& writerReader() override {
        return writerReader_;
    }

    bool watchOthers(OnOutsideChange onChange, std::string& error) override {
        auto watcher = std::make_unique<Watcher>(path_, marks_);
        if (!watcher->start(std::move(onChange), error)) return false;
        watcher_ = std::move(watcher);
        return true;
    }

    std::string describe() const override {
        return "SQLite file " + path_;
    }

private:
    // Makes the tables of best and shown rows, or lays out again what a build before this one
    // made: the best rows under the current key, and the rows shown made again from them where
    // the earlier ranking index is (an earlier build may have written since they were made).
    // One transaction, so that a stop halfway leaves the file as it was, and under the write
    // lock, so that processes opening the file at once do it once.
    bool layOut(std::string& error) {
        if (!conn_.exec("BEGIN IMMEDIATE", error)) return false;
        bool ok = [&] {
            // Finished before the tables change, which a running statement would hold.
            bool made, shownMade, ranked;
            int nickPlace, dayPlace;
            {
                Statement places, tables;
                if (!places.prepare(conn_.db, keyPlacesQuery) || !tables.prepare(conn_.db, madeQuery))
                    return false;
                Statement::Use usePlaces{places.get()}, useTables{tables.get()};
                sqlite3_bind_text(tables.get(), 1, earlierRankIndex, -1, SQLITE_STATIC);
                if (sqlite3_step(places.get()) != SQLITE_ROW || sqlite3_step(tables.get()) != SQLITE_ROW)
                    return false;
                made = sqlite3_column_type(places.get(), 0) != SQLITE_NULL;
                nickPlace = sqlite3_column_int(places.get(), 0);
                dayPlace = sqlite3_column_int(places.get(), 1);
                shownMade = sqlite3_column_int(tables.get(), 0) > 0;
                ranked = sqlite3_column_int(tables.get(), 1) > 0;
            }
            std::string steps;
            bool relaid = false;
            if (!made) {
                steps = bestTable("best");
            } else if (nickPlace == 4 && dayPlace == 3) {
                // The earlier key: copied into the current layout, the earlier table then dropped.
                steps = "DROP TABLE IF EXISTS best_relaid;" + bestTable("best_relaid") +
                        "INSERT INTO best_relaid (game, mode, day, nick_key, nick, score, reached) "
                        "SELECT game, mode, day, nick_key, nick, score, reached FROM best;"
                        "DROP TABLE best; ALTER TABLE best_relaid RENAME TO best;";
                relaid = true;
            } else if (nickPlace != 3 || dayPlace != 4) {
                error = "the table best is there but not as this service makes it";
                return false;
            }
            steps += shownTable;
            if (!conn_.exec(steps.c_str(), error)) return false;
            if ((relaid || ranked || (made && !shownMade)) && !showFromBest(error)) return false;
            return conn_.exec(dayIndex, error);
        }();
        if (ok && conn_.exec("COMMIT", error)) return true;
        if (error.empty()) error = sqlite3_errmsg(conn_.db);
        std::string ignored;
        if (!sqlite3_get_autocommit(conn_.db)) conn_.exec("ROLLBACK", ignored);
        return false;
    }

    // The rows every list shows, made again from the best rows (a million of them in 3.5 s, the
    // index of the days included, on the machine measured).
    bool showFromBest(std::string& error) {
        if (!conn_.exec("DELETE FROM shown;", error) || !conn_.exec(rankIndex, error)) return false;
        {
            Statement next, fill;
            if (!next.prepare(conn_.db, nextListQuery) || !fill.prepare(conn_.db, fillShownQuery))
                return false;
            ListKey list{{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
                         std::numeric_limits<std::int64_t>::min()};
            for (;;) {
                {
                    Statement::Use use{next.get()};
                    bindList(next.get(), list);
                    int rc = sqlite3_step(next.get());
                    if (rc == SQLITE_DONE) break;
                    if (rc != SQLITE_ROW) return false;
                    list = {{sqlite3_column_int(next.get(), 0), sqlite3_column_int(next.get(), 1)},
                            sqlite3_column_int64(next.get(), 2)};
                }
                Statement::Use use{fill.get()};
                bindList(fill.get(), list);
                sqlite3_bind_int(fill.get(), 4, listLength);
                if (sqlite3_step(fill.get()) != SQLITE_DONE) return false;
            }
        }
        return conn_.exec((std::string("DROP INDEX ") + earlierRankIndex + ";").c_str(), error);
    }

    // The write-ahead log, which SQLite keeps while a connection is open, and the folder that
    // names it, synced once so that the name stays after a power cut.
    bool openLog(std::string& error) {
        std::string wal = path_ + "-wal";
        for (FileHandle& log : logs_) {
            log = ::open(wal.c_str(), O_RDWR | O_CLOEXEC);
            if (log < 0) {
                error = "cannot open the write-ahead log " + wal + ": " + std::strerror(errno);
                return false;
            }
            freeLogs_.push_back(log);
        }
        std::filesystem::path file(path_);
        std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool synced = dir >= 0 && fsync(dir) == 0;
        if (dir >= 0) ::close(dir);
        if (!synced) {
            error = "cannot sync the folder " + folder + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // The checkpointer is told once the log has grown. While sends keep coming, the log only
    // starts over from its beginning once a checkpoint has copied all of it, which the
    // checkpointer, always behind the writer, does not: past a limit the writer copies the rest
    // itself (most of it is copied already), between two commits. A page written again and
    // again between two checkpoints is copied once: 16 MiB of log between them copy about a
    // third fewer pages a send than 4 MiB did. So the checkpointer is told again only once
    // another stretch of log has come (each checkpoint also syncs the log and the file: told
    // after every commit, it ran hundreds a second, each copying the pages that every commit
    // writes once more), and after every commit near the limit, so that it is nearly done
    // when the writer copies the rest.
    void checkpointIfDue() {
        constexpr int checkpointFrames = 4000, stretchFrames = 1000, limitFrames = 16000;
        if (logFrames_ < toldAt_) toldAt_ = 0;  // the log started over
        if (logFrames_ >= limitFrames) {
            if (sqlite3_wal_checkpoint_v2(conn_.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
                SQLITE_OK)
                logFrames_ = toldAt_ = 0;
        } else if (logFrames_ >= checkpointFrames &&
                   (logFrames_ - toldAt_ >= stretchFrames || logFrames_ >= limitFrames - stretchFrames)) {
            toldAt_ = logFrames_;
            checkpointer_.poke();
        }
    }

    // The send on one list: the row as it now is when it is new or rose, a row with a negative
    // score when it stayed, nothing on failure.
    std::optional<Row> store(const Send& send, const std::string& key, std::int64_t day,
                             std::int64_t reached) {
        const ListKey list{send.board, day};
        auto bindRow = [&](sqlite3_stmt* s) {
            bindList(s, list);
            sqlite3_bind_text(s, 4, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        };
        {
            sqlite3_stmt* s = insert_.get();
            Statement::Use use{s};
            bindRow(s);
            sqlite3_bind_text(s, 5, send.nickname.data(), static_cast<int>(send.nickname.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(s, 6, send.score);
            sqlite3_bind_int64(s, 7, reached);
            if (sqlite3_step(s) != SQLITE_DONE) return std::nullopt;
        }
        Row row{send.nickname, send.score, reached};
        if (sqlite3_changes(conn_.db) > 0) {
            if (!keepShown(list, key, nullptr, row)) return std::nullopt;
            return row;
        }
        Row was;
        {
            sqlite3_stmt* s = current_.get();
            Statement::Use use{s};
            bindRow(s);
            if (sqlite3_step(s) != SQLITE_ROW) return std::nullopt;
            if (sqlite3_column_int64(s, 1) >= send.score) return Row{{}, -1, 0};
            auto* nick = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            was = {nick ? nick : "", sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)};
        }
        {
            sqlite3_stmt* s = raise_.get();
            Statement::Use use{s};
            bindRow(s);
            sqlite3_bind_int64(s, 5, send.score);
            sqlite3_bind_int64(s, 6, reached);
            if (sqlite3_step(s) != SQLITE_DONE) return std::nullopt;
        }
        row.nickname = was.nickname;
        if (!keepShown(list, key, &was, row)) return std::nullopt;
        return row;
    }

    // The list's shown rows once `row` (under `key`) is new or has risen from `was`: the row
    // replaces its old entry when that was shown; else it enters when the list is short, or
    // when it ranks before a full list's last row, which then leaves. False on failure.
    bool keepShown(const ListKey& list, const std::string& key, const Row* was, const Row& row) {
        // An entry of the list's shown rows, by its whole key.
        auto bindEntry = [&](sqlite3_stmt* s, const Row& entry, const std::string& entryKey) {
            bindList(s, list);
            sqlite3_bind_int64(s, 4, entry.score);
            sqlite3_bind_int64(s, 5, entry.reached);
            sqlite3_bind_text(s, 6, entryKey.data(), static_cast<int>(entryKey.size()), SQLITE_STATIC);
        };
        // Takes an entry off the shown rows: whether it was there, nothing on failure.
        auto unshow = [&](const Row& entry, const std::string& entryKey) -> std::optional<bool> {
            sqlite3_stmt* s = unshow_.get();
            Statement::Use use{s};
            bindEntry(s, entry, entryKey);
            if (sqlite3_step(s) != SQLITE_DONE) return std::nullopt;
            return sqlite3_changes(conn_.db) > 0;
        };
        auto show = [&] {
            sqlite3_stmt* s = show_.get();
            Statement::Use use{s};
            bindEntry(s, row, key);
            sqlite3_bind_text(s, 7, row.nickname.data(), static_cast<int>(row.nickname.size()),
                              SQLITE_STATIC);
            return sqlite3_step(s) == SQLITE_DONE;
        };
        if (was) {
            auto wasShown = unshow(*was, key);
            if (!wasShown) return false;
            if (*wasShown) {
                edges_.erase(list);  // it may have been the last
                return show();
            }
        }
        auto known = edges_.find(list);
        if (known == edges_.end()) {
            sqlite3_stmt* s = lastShown_.get();
            Statement::Use use{s};
            bindList(s, list);
            sqlite3_bind_int(s, 4, listLength - 1);
            int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) return show();
            if (rc != SQLITE_ROW) return false;
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            Edge edge{{{}, sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)}, text ? text : ""};
            known = edges_.emplace(list, std::move(edge)).first;
        }
        if (!ranksBefore(row, known->second.last)) return true;
        Edge leaving = std::move(known->second);
        edges_.erase(known);
        return show() && unshow(leaving.last, leaving.key).value_or(false);
    }

    bool step(Statement& st) {
        Statement::Use use{st.get()};
        return sqlite3_step(st.get()) == SQLITE_DONE;
    }
    CommitResult& fail(CommitResult& result) {
        result.ok = false;
        result.outcomes.clear();
        result.changed.clear();
        result.error = sqlite3_errmsg(conn_.db);
        return result;
    }
    CommitResult& rollback(CommitResult& result) {
        fail(result);
        edges_.clear();  // they may tell of rows that are no longer there
        if (!sqlite3_get_autocommit(conn_.db)) {
            std::string ignored;
            conn_.exec("ROLLBACK", ignored);
        }
        return result;
    }

    std::string path_;
    Connection conn_;
    LogSync logSync_;                     // fdatasync, unless a test gives its own
    std::atomic<bool> logFailed_{false};  // a sync failed: none after it is trusted
    std::array<FileHandle, 2> logs_;      // the write-ahead log, once for each sync at a time
    std::mutex logsMutex_;
    std::vector<int> freeLogs_;  // of those, the ones no sync uses
    Statement begin_, commit_, insert_, current_, raise_, lastShown_, show_, unshow_, readCounter_,
        writeCounter_, remove_, removeShown_, dataVersion_;
    // The last row of each full list that this connection read or left, so that a row that does
    // not enter a list (most of them, once it is full) costs no read of the list. Forgotten when
    // another connection wrote to the file since this one's last commit, and after a rollback.
    struct Edge {
        Row last;
        std::string key;
    };
    std::map<ListKey, Edge> edges_;
    std::optional<std::int64_t> lastVersion_;  // of the file, as this connection last saw it
    SqliteReader writerReader_;                // on conn_
    CommitMarks marks_;
    int logFrames_ = 0;  // in the write-ahead log after the last commit
    int toldAt_ = 0;     // logFrames_ when the checkpointer was last told
    Checkpointer checkpointer_;
    std::unique_ptr<Watcher> watcher_;  // last: its thread stops before the rest goes
};

}  // namespace

std::unique_ptr<ScoreStore> openSqliteStore(const std::string& path, std::string& error, LogSync logSync) {
    auto store = std::make_unique<SqliteStore>(path, logSync);
    if (!store->open(error)) return nullptr;
    return store;
}

}  // namespace lx::server
