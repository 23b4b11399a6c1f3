// The store for deployments beyond one machine: a PostgreSQL database that several stateless
// instances share. Each batch of sends is one statement, and so one transaction and one
// synchronous commit; it tells every instance which lists it changed through NOTIFY.

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include "server/commit_notice.h"
#include "server/score_store.h"

namespace lx::server {
namespace {

constexpr const char* channel = "leximba_lists";

// Made under a lock, since instances starting together would otherwise race to create it. The
// nickname comes before the day in the key, so that a send's all-time and daily rows sit side by
// side.
constexpr const char* schema = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(7156283);
CREATE TABLE IF NOT EXISTS leximba_best (
    game     integer NOT NULL,
    mode     integer NOT NULL,
    day      bigint  NOT NULL,
    nick_key text COLLATE "C" NOT NULL,
    nick     text    NOT NULL,
    score    bigint  NOT NULL,
    reached  bigint  NOT NULL,
    PRIMARY KEY (game, mode, nick_key, day)
);
CREATE INDEX IF NOT EXISTS leximba_best_top ON leximba_best (game, mode, day, score DESC, reached) INCLUDE (nick);
CREATE SEQUENCE IF NOT EXISTS leximba_batch;
COMMIT;
)sql";

// A table of this service's columns that an earlier build made with the day ahead of the
// nickname in its key gets the key made again, in one transaction under the same lock (other
// instances wait for it; every row stays). Run once the columns are known to be the service's.
constexpr const char* relayout = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(7156283);
DO $$
DECLARE
    key_name text;
    key_columns text;
BEGIN
    SELECT c.conname, string_agg(a.attname, ',' ORDER BY k.n) INTO key_name, key_columns
    FROM pg_constraint c
    CROSS JOIN unnest(c.conkey) WITH ORDINALITY AS k(attnum, n)
    JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum
    WHERE c.conrelid = 'leximba_best'::regclass AND c.contype = 'p'
    GROUP BY c.conname;
    IF key_columns = 'game,mode,day,nick_key' THEN
        EXECUTE format('ALTER TABLE leximba_best DROP CONSTRAINT %I, '
                       'ADD CONSTRAINT %I PRIMARY KEY (game, mode, nick_key, day)', key_name, key_name);
    ELSIF key_columns IS DISTINCT FROM 'game,mode,nick_key,day' THEN
        -- Without its key the upsert cannot find a nickname's row: every send would fail.
        RAISE EXCEPTION 'the table leximba_best is there but without the key this service gives it';
    END IF;
END
$$;
COMMIT;
)sql";

constexpr const char* columnsQuery =
    "SELECT column_name || ' ' || data_type FROM information_schema.columns "
    "WHERE table_schema = current_schema() AND table_name = 'leximba_best' ORDER BY ordinal_position";
constexpr std::array expectedColumns{"game integer", "mode integer", "day bigint",    "nick_key text",
                                     "nick text",    "score bigint", "reached bigint"};

// One row per list and nickname comes in (the batch is merged first: an upsert may not touch a
// row twice). Rows go in key order (a nickname's two rows one after the other), so that instances committing
// at once take their row locks in the same order and never wait on each other in a circle. A batch number
// from the sequence, with the send's place in its batch, orders ties by who reached the score first. The rows
// that rose come back.
constexpr const char* commitQuery = R"sql(
WITH input AS (
    SELECT * FROM unnest($1::integer[], $2::integer[], $3::bigint[], $4::text[], $5::text[], $6::bigint[],
                         $7::integer[]) AS t(game, mode, day, nick_key, nick, score, place)
), batch AS (
    SELECT nextval('leximba_batch') AS number
)
INSERT INTO leximba_best AS b (game, mode, day, nick_key, nick, score, reached)
SELECT i.game, i.mode, i.day, i.nick_key, i.nick, i.score, batch.number * 4096 + i.place
FROM input i CROSS JOIN batch
ORDER BY i.game, i.mode, i.nick_key COLLATE "C", i.day
ON CONFLICT (game, mode, nick_key, day) DO UPDATE SET score = excluded.score, reached = excluded.reached
WHERE b.score < excluded.score
RETURNING b.game, b.mode, b.day, b.nick_key, b.nick, b.score, b.reached
)sql";
// The other instances hear of a commit in a transaction of its own, on a connection of its
// own. A transaction that notifies holds a lock through its commit, sync included, that every
// other notifying one waits for: in the commit itself it would keep the instances from sharing
// their syncs. Being told late matters to no one's data, so its commit does not wait for the
// disk, and the writer does not wait for its answer.
constexpr const char* noticeQuery = "SELECT pg_notify('leximba_lists', $1)";
// How long the last row of a full list, as read, serves to judge which raised rows the other
// instances need to hear of.
constexpr auto edgeLife = std::chrono::seconds(1);
// Each batch number leaves room for this many sends.
constexpr std::size_t batchPlaces = 4096;

constexpr const char* topQuery =
    "SELECT nick, score, reached FROM leximba_best WHERE game = $1 AND mode = $2 AND day = $3 "
    "ORDER BY score DESC, reached LIMIT $4";

// The next rows of one board's old days in key order (a nickname's rows of old days, then the
// next nickname's), from just after the last row the previous batch removed: a deleted row stays
// in the table and its indexes until vacuumed, so a batch that started from the board's first
// row would walk past every row removed before it (and a scan of the table, past everything).
// The rows of other days that the walk passes are told apart in the index, by its day column.
// The rows go by where they stand, which holds whatever the planner believes of the table's
// size. Gives the last row it removed and how many.
constexpr const char* removeQuery = R"sql(
WITH doomed AS (
    SELECT ctid, nick_key, day FROM leximba_best
    WHERE game = $1 AND mode = $2 AND (nick_key, day) > ($6::text, $5::bigint) AND day >= 0 AND day < $3
    ORDER BY nick_key, day LIMIT $4
), gone AS (
    DELETE FROM leximba_best WHERE ctid = ANY (ARRAY(SELECT ctid FROM doomed))
    RETURNING 1
)
SELECT day, nick_key, (SELECT count(*) FROM doomed) FROM doomed
ORDER BY nick_key DESC, day DESC LIMIT 1
)sql";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result exec(PGconn* conn, const char* sql) {
    return {PQexec(conn, sql), &PQclear};
}

Result execPrepared(PGconn* conn, const char* name, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    return {PQexecPrepared(conn, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0),
            &PQclear};
}

bool succeeded(const Result& r) {
    auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string errorOf(PGconn* conn, const PGresult* r) {
    std::string text = r ? PQresultErrorMessage(r) : "";
    if (text.empty() && conn) text = PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "unknown failure" : text;
}

std::int64_t number(const PGresult* r, int row, int column) {
    const char* text = PQgetvalue(r, row, column);
    std::int64_t value = 0;
    std::from_chars(text, text + PQgetlength(r, row, column), value);
    return value;
}

// A PostgreSQL array literal of the values, quoted where they are text.
template <typename T, typename F>
std::string arrayOf(const std::vector<T>& items, F field, bool quote) {
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        std::string value = field(items[i]);
        if (!quote) {
            out += value;
            continue;
        }
        out += '"';
        for (char c : value) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// One connection that comes back after the database or the link went away: each use checks
// it and connects again, making its prepared statements anew.
class Link {
public:
    using Prepare = std::function<bool(PGconn*, std::string&)>;
    // `listening`: the connection may have something to read while idle (notices, or the answer
    // to a statement sent without waiting for it).
    Link(std::string address, Prepare prepare, bool listening = false)
        : address_(std::move(address)), prepare_(std::move(prepare)), listening_(listening) {}
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() { drop(); }

    // The connection, ready for its statements; nothing and a reason when it cannot be had.
    PGconn* ready(std::string& error) {
        if (conn_ && PQstatus(conn_) == CONNECTION_OK && !closedByServer()) return conn_;
        drop();
        // Our settings first: the address's own come after and override them.
        const char* keys[] = {"connect_timeout",
                              "application_name",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "dbname",
                              nullptr};
        const char* values[] = {"10", "leximba-leaderboard", "30", "10", "3", address_.c_str(), nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            error = conn_ ? errorOf(conn_, nullptr) : "out of memory";
            drop();
            return nullptr;
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // A send is answered once it is on disk, whatever the server's own default.
        Result set = exec(conn_, "SET synchronous_commit = on");
        if (!succeeded(set)) error = errorOf(conn_, set.get());
        if (!succeeded(set) || !prepare_(conn_, error)) {
            drop();
            return nullptr;
        }
        return conn_;
    }
    // An idle connection has nothing to read unless the server ended it (a process of a server
    // that dies says so first) or, on a listening one, sent notices, which stay queued for
    // PQnotifies.
    bool closedByServer() {
        pollfd fd{PQsocket(conn_), POLLIN, 0};
        if (poll(&fd, 1, 0) != 1) return false;
        if (!listening_) return true;
        return !PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK;
    }
    // After a failed statement: a broken link is let go, to be made again at the next use.
    void checkAfterFailure() {
        if (conn_ && PQstatus(conn_) != CONNECTION_OK) drop();
    }
    void drop() {
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
    }
    // The connection as it is, if any, unchecked.
    PGconn* current() const { return conn_; }
    const std::string& address() const { return address_; }

private:
    std::string address_;
    Prepare prepare_;
    bool listening_;
    PGconn* conn_ = nullptr;
};

bool prepareStatement(PGconn* conn, const char* name, const char* sql, std::string& error) {
    Result r{PQprepare(conn, name, sql, 0, nullptr), &PQclear};
    if (succeeded(r)) return true;
    error = errorOf(conn, r.get());
    return false;
}

class PostgresReader final : public ListReader {
public:
    // On a connection of its own.
    explicit PostgresReader(const std::string& address)
        : own_(std::make_unique<Link>(
              address, [](PGconn* c, std::string& e) { return prepareStatement(c, "top", topQuery, e); })),
          link_(*own_) {}
    // On one that another part holds, which prepares the statement "top" on it.
    explicit PostgresReader(Link& link) : link_(link) {}

    std::optional<std::vector<Row>> top(ListKey list, int limit) override {
        std::string error;
        PGconn* conn = link_.ready(error);
        if (!conn) return std::nullopt;
        Result r = execPrepared(conn, "top",
                                {std::to_string(list.board.game), std::to_string(list.board.mode),
                                 std::to_string(list.day), std::to_string(limit)});
        if (!succeeded(r)) {
            link_.checkAfterFailure();
            return std::nullopt;
        }
        std::vector<Row> rows;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            rows.push_back({PQgetvalue(r.get(), i, 0), number(r.get(), i, 1), number(r.get(), i, 2)});
        return rows;
    }

private:
    std::unique_ptr<Link> own_;
    Link& link_;
};

// Listens on its own connection for the notices of commits and passes on those of other
// instances. After the link was lost it cannot know what it missed: any list may have changed.
class Listener {
public:
    Listener(std::string address, const std::atomic<int>& writerPid)
        : link_(
              std::move(address),
              [](PGconn* c, std::string& e) {
                  Result r = exec(c, "LISTEN leximba_lists");
                  if (succeeded(r)) return true;
                  e = errorOf(c, r.get());
                  return false;
              },
              true),
          writerPid_(writerPid) {}
    ~Listener() {
        if (thread_.joinable()) {
            char stop = 's';
            (void)!write(wake_[1], &stop, 1);
            thread_.join();
        }
        for (int fd : wake_)
            if (fd >= 0) ::close(fd);
    }

    bool start(ScoreStore::OnOutsideChange onChange, std::string& error) {
        onChange_ = std::move(onChange);
        // Listening before the service serves: nothing it keeps can predate the first notice.
        if (!link_.ready(error)) return false;
        if (pipe(wake_) != 0) {
            error = "cannot make a pipe";
            return false;
        }
        thread_ = std::thread([this] { run(); });
        return true;
    }

private:
    void run() {
        for (;;) {
            std::string error;
            PGconn* conn = link_.ready(error);
            if (conn && lost_) {
                lost_ = false;
                onChange_(OutsideChange{{}, {}, true});
            }
            if (conn) passOn(conn);  // what ready() read on the way
            pollfd fds[2] = {{wake_[0], POLLIN, 0}, {conn ? PQsocket(conn) : -1, POLLIN, 0}};
            // Without a link it tries again every second.
            if (poll(fds, conn ? 2 : 1, conn ? -1 : 1000) < 0) continue;
            if (fds[0].revents & POLLIN) return;
            if (!conn) {
                lost_ = true;
                continue;
            }
            if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
                link_.drop();
                lost_ = true;
                continue;
            }
            passOn(conn);
        }
    }

    // Hands the notices of other instances' commits on.
    void passOn(PGconn* conn) {
        OutsideChange change;
        while (PGnotify* notice = PQnotifies(conn)) {
            if (notice->be_pid != writerPid_.load() && std::string_view(notice->relname) == channel)
                readNotice(notice->extra ? notice->extra : "", change);
            PQfreemem(notice);
        }
        if (!change.rows.empty() || !change.lists.empty()) onChange_(change);
    }

    Link link_;
    const std::atomic<int>& writerPid_;
    ScoreStore::OnOutsideChange onChange_;
    bool lost_ = false;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

class PostgresStore final : public ScoreStore {
public:
    explicit PostgresStore(std::string address)
        : address_(std::move(address)),
          writer_(address_, [this](PGconn* c, std::string& e) { return prepare(c, e); }),
          notifier_(
              address_, [this](PGconn* c, std::string& e) { return prepareNotifier(c, e); }, true) {}

    bool open(std::string& error) {
        PGconn* conn = writer_.ready(error);
        if (!conn) return false;
        Result made = exec(conn, schema);
        if (!succeeded(made)) {
            error = errorOf(conn, made.get());
            return false;
        }
        Result columns = exec(conn, columnsQuery);
        if (!succeeded(columns)) {
            error = errorOf(conn, columns.get());
            return false;
        }
        bool same = PQntuples(columns.get()) == static_cast<int>(expectedColumns.size());
        for (int i = 0; same && i < PQntuples(columns.get()); ++i)
            same = std::string_view(PQgetvalue(columns.get(), i, 0)) == expectedColumns[i];
        if (!same) {
            error = "the table leximba_best is there but not as this service makes it";
            return false;
        }
        Result laidOut = exec(conn, relayout);
        if (!succeeded(laidOut)) {
            error = errorOf(conn, laidOut.get());
            return false;
        }
        // The statements refer to the table, so they are prepared once it exists as it should.
        laidOut_ = true;
        writer_.drop();
        return writer_.ready(error) != nullptr;
    }

    CommitResult commit(std::span<const Send> sends) override {
        CommitResult result;
        // Merged: one row per list and nickname, with the highest score and the first to reach it.
        struct Merged {
            ListKey list;
            std::string nickKey, nick;
            std::int64_t score;
            std::size_t place;  // in the batch, of the send that set the score
        };
        if (sends.size() > batchPlaces) {
            result.error = "a batch larger than " + std::to_string(batchPlaces) + " sends";
            return result;
        }
        std::vector<Merged> merged;
        std::map<std::pair<ListKey, std::string>, std::size_t> index;
        for (std::size_t i = 0; i < sends.size(); ++i) {
            const Send& send = sends[i];
            std::string key = nicknameKey(send.nickname);
            for (std::int64_t day : {allTime, send.day}) {
                auto [it, fresh] = index.try_emplace({ListKey{send.board, day}, key}, merged.size());
                if (fresh) {
                    merged.push_back({{send.board, day}, key, send.nickname, send.score, i});
                } else if (send.score > merged[it->second].score) {
                    merged[it->second].score = send.score;
                    merged[it->second].place = i;
                }
            }
        }
        std::vector<std::string> params{
            arrayOf(
                merged, [](const Merged& m) { return std::to_string(m.list.board.game); }, false),
            arrayOf(
                merged, [](const Merged& m) { return std::to_string(m.list.board.mode); }, false),
            arrayOf(
                merged, [](const Merged& m) { return std::to_string(m.list.day); }, false),
            arrayOf(
                merged, [](const Merged& m) { return m.nickKey; }, true),
            arrayOf(
                merged, [](const Merged& m) { return m.nick; }, true),
            arrayOf(
                merged, [](const Merged& m) { return std::to_string(m.score); }, false),
            arrayOf(
                merged, [](const Merged& m) { return std::to_string(m.place); }, false),
        };
        Result r{nullptr, &PQclear};
        // A deadlock or a serialisation failure leaves nothing behind: the batch runs again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            PGconn* conn = writer_.ready(result.error);
            if (!conn) return result;
            r = execPrepared(conn, "commit", params);
            if (succeeded(r)) break;
            result.error = errorOf(conn, r.get());
            // The link broke with the statement sent: it may have been committed all the same.
            result.mayHaveLanded = PQstatus(conn) != CONNECTION_OK;
            writer_.checkAfterFailure();
            const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
            std::string_view code = state ? state : "";
            if (code != "40P01" && code != "40001") return result;
        }
        if (!succeeded(r)) return result;
        result.outcomes.assign(sends.size(), SendOutcome::Kept);
        for (int row = 0; row < PQntuples(r.get()); ++row) {
            ListKey list{
                {static_cast<int>(number(r.get(), row, 0)), static_cast<int>(number(r.get(), row, 1))},
                number(r.get(), row, 2)};
            result.changed.push_back(
                {list, {PQgetvalue(r.get(), row, 4), number(r.get(), row, 5), number(r.get(), row, 6)}});
            auto it = index.find({list, PQgetvalue(r.get(), row, 3)});
            // The send that set the row's new best; a send overtaken in the same batch by a
            // higher one under the same nickname counts as kept.
            if (it != index.end()) result.outcomes[merged[it->second].place] = SendOutcome::Stored;
        }
        result.ok = true;
        result.error.clear();
        std::vector<ListRow> shown = shownOf(result.changed);
        if (!shown.empty()) tell(noticeOf(shown));
        return result;
    }

    std::optional<int> removeDaysBefore(Board board, std::int64_t day, int limit) override {
        std::string error;
        PGconn* conn = writer_.ready(error);
        if (!conn) return std::nullopt;
        if (removal_.board != board || removal_.before != day) removal_ = {board, day, allTime, {}};
        Result r = execPrepared(conn, "remove",
                                {std::to_string(board.game), std::to_string(board.mode), std::to_string(day),
                                 std::to_string(limit), std::to_string(removal_.lastDay), removal_.lastNick});
        if (!succeeded(r)) {
            writer_.checkAfterFailure();
            return std::nullopt;
        }
        if (PQntuples(r.get()) == 0) {
            removal_ = {};
            return 0;
        }
        // Rows another instance removed first count as found, so that a short batch still
        // means the board's old days are done.
        auto found = static_cast<int>(number(r.get(), 0, 2));
        removal_.lastDay = number(r.get(), 0, 0);
        removal_.lastNick = PQgetvalue(r.get(), 0, 1);
        if (found < limit) removal_ = {};
        return found;
    }

    std::unique_ptr<ListReader> openReader() override { return std::make_unique<PostgresReader>(address_); }
    ListReader& writerReader() override { return writerReader_; }

    bool watchOthers(OnOutsideChange onChange, std::string& error) override {
        auto listener = std::make_unique<Listener>(address_, writerPid_);
        if (!listener->start(std::move(onChange), error)) return false;
        listener_ = std::move(listener);
        return true;
    }

    std::string describe() const override {
        std::string text = "PostgreSQL";
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(address_.c_str(), &error);
        if (!options) {
            PQfreemem(error);
            return text;
        }
        // Never the password: only where the database is and whose it is.
        for (PQconninfoOption* o = options; o->keyword; ++o) {
            std::string_view key = o->keyword;
            if (!o->val || !*o->val) continue;
            if (key == "dbname" || key == "host" || key == "port" || key == "user")
                text += " " + std::string(key) + "=" + o->val;
        }
        PQconninfoFree(options);
        return text;
    }

private:
    // The last row of a full list, as read at some moment; nothing while the list was not full
    // or could not be read.
    struct Edge {
        std::optional<Row> last;
        std::chrono::steady_clock::time_point read;
    };

    // Of the rows a commit raised, those that can be on their lists: each list's last row only
    // ever rises, so a row that ranks after it as read (before or after this commit) is on no
    // instance's list, now or later, and the others need not hear of it. Most sends to a busy
    // board's full lists are such rows. Each list's last row is read again at most once a
    // second, so a send costs no read.
    std::vector<ListRow> shownOf(const std::vector<ListRow>& changed) {
        auto now = std::chrono::steady_clock::now();
        std::vector<ListRow> shown;
        for (const ListRow& r : changed) {
            auto [it, fresh] = edges_.try_emplace(r.list);
            if (fresh || now - it->second.read >= edgeLife) {
                it->second.last.reset();
                it->second.read = now;
                if (auto rows = writerReader_.top(r.list, listLength);
                    rows && rows->size() == static_cast<std::size_t>(listLength))
                    it->second.last = rows->back();
            }
            const std::optional<Row>& last = it->second.last;
            // Read after this commit, the last row may be this very row.
            if (!last || !ranksBefore(*last, r.row)) shown.push_back(r);
        }
        // Only today's and yesterday's lists take sends: the edges of older days go.
        std::erase_if(edges_, [&](const auto& entry) { return now - entry.second.read > 60 * edgeLife; });
        return shown;
    }

    // The notice of a commit, to every instance listening, sent without waiting for its answer:
    // that is read before the next notice goes, and a notice that failed is sent again then,
    // once. Should the link break for good, the others learn of these lists when they next
    // change or when they find the database again.
    void tell(std::string notice) {
        if (!told()) {
            // Its answer is read before the next goes: a connection takes one statement at a
            // time.
            send(pendingNotice_);
            told();
        }
        pendingNotice_ = std::move(notice);
        send(pendingNotice_);
    }
    // Whether the notice sent last went out (or none is waiting).
    bool told() {
        if (!noticeSent_) return true;
        noticeSent_ = false;
        PGconn* conn = notifier_.current();
        bool ok = conn != nullptr;
        while (PGresult* r = conn ? PQgetResult(conn) : nullptr) {
            ok = ok && PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
        }
        if (!ok) notifier_.drop();
        return ok;
    }
    void send(const std::string& notice) {
        std::string error;
        PGconn* conn = notifier_.ready(error);
        if (!conn) return;
        const char* values[] = {notice.c_str()};
        noticeSent_ = PQsendQueryPrepared(conn, "notice", 1, values, nullptr, nullptr, 0) == 1;
        if (!noticeSent_) notifier_.drop();
    }

    bool prepareNotifier(PGconn* conn, std::string& error) {
        Result set = exec(conn, "SET synchronous_commit = off");
        if (!succeeded(set)) {
            error = errorOf(conn, set.get());
            return false;
        }
        writerPid_ = PQbackendPID(conn);
        return prepareStatement(conn, "notice", noticeQuery, error);
    }

    bool prepare(PGconn* conn, std::string& error) {
        // Not before the schema is made and checked (the first connection makes it): a table that
        // is not the service's would fail them for a reason that tells nothing.
        if (!laidOut_) return true;
        return prepareStatement(conn, "commit", commitQuery, error) &&
               prepareStatement(conn, "remove", removeQuery, error) &&
               prepareStatement(conn, "top", topQuery, error);
    }

    // Where the removal of a board's old days stands: after this row of the days before
    // `before` (the start again when a batch comes up short).
    struct Removal {
        Board board{};
        std::int64_t before = 0;
        std::int64_t lastDay = allTime;
        std::string lastNick;
    };

    std::string address_;
    bool laidOut_ = false;  // the schema made and checked: the writer's statements can be prepared
    Link writer_;           // the writer thread's: commits, removals and its reads
    Removal removal_;
    PostgresReader writerReader_{writer_};
    Link notifier_;                       // the writer thread's too: notices of its commits
    std::map<ListKey, Edge> edges_;       // the writer thread's: the lists' last rows
    std::string pendingNotice_;           // the notice sent last
    bool noticeSent_ = false;             // and its answer not yet read
    std::atomic<int> writerPid_{0};       // the notifier's server process, whose notices are no news
    std::unique_ptr<Listener> listener_;  // last: its thread stops first
};

}  // namespace

std::unique_ptr<ScoreStore> openPostgresStore(const std::string& address, std::string& error) {
    auto store = std::make_unique<PostgresStore>(address);
    if (!store->open(error)) return nullptr;
    return store;
}

}  // namespace lx::server
