// The removal of old days on a big store: boards x days x nicknames of daily rows (and each
// nickname's all-time row), made at once in one transaction, then the older half of the days
// removed in the writer's batches, each batch timed. A batch holds the writer, and so every
// send behind it: its time should stay short, and the same from the first batch to the last.
//
//   bench_server_removal STORE [BOARDS DAYS NICKNAMES]
//
// STORE is an SQLite file (made anew) or a PostgreSQL address (its table emptied first).
// Prints one row of figures.

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "server/boards.h"
#include "server/group_commit.h"
#include "server/score_store.h"

namespace {

using lx::server::Board;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t firstDay = 20000;
const int batchRows = lx::server::Retention{}.batchRows;  // the writer's batch

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The rows of every board, as one statement per board for the store's dialect.
std::string fillStatement(bool postgres, Board board, int days, int nicknames) {
    std::string b = std::to_string(board.game) + ", " + std::to_string(board.mode);
    std::string n = std::to_string(nicknames - 1);
    std::string lastDay = std::to_string(firstDay + days - 1);
    if (postgres)
        return "INSERT INTO leximba_best SELECT " + b +
               ", d, 'nick' || lpad(i::text, 7, '0'), 'Nick' || i, (i * 7919) % 100000, i "
               "FROM generate_series(-1, -1) d, generate_series(0, " +
               n + ") i UNION ALL SELECT " + b +
               ", d, 'nick' || lpad(i::text, 7, '0'), 'Nick' || i, (i * 7919 + d) % 100000, i "
               "FROM generate_series(" +
               std::to_string(firstDay) + ", " + lastDay + ") d, generate_series(0, " + n + ") i;";
    return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
           "), d(day) AS (SELECT -1 UNION ALL SELECT " + std::to_string(firstDay) +
           " UNION ALL SELECT day + 1 FROM d WHERE day >= " + std::to_string(firstDay) + " AND day < " +
           lastDay + ") INSERT INTO best SELECT " + b +
           ", day, printf('nick%07d', i), printf('Nick%d', i), (i * 7919 + max(day, 0)) % 100000, i "
           "FROM n, d;";
}

bool fillSqlite(const std::string& path, const std::vector<Board>& boards, int days, int nicknames) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    auto run = [&](const std::string& sql) {
        char* message = nullptr;
        if (ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::fprintf(stderr, "bench: %s\n", message ? message : "sqlite failed");
            ok = false;
        }
        sqlite3_free(message);
    };
    run("PRAGMA cache_size = -262144; BEGIN;");
    for (Board board : boards) run(fillStatement(false, board, days, nicknames));
    run("COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
    sqlite3_close(db);
    return ok;
}

bool fillPostgres(const std::string& address, const std::vector<Board>& boards, int days, int nicknames) {
    PGconn* conn = PQconnectdb(address.c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    auto run = [&](const std::string& sql) {
        if (!ok) return;
        PGresult* r = PQexec(conn, sql.c_str());
        auto status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "bench: %s", PQresultErrorMessage(r));
            ok = false;
        }
        PQclear(r);
    };
    run("BEGIN; TRUNCATE leximba_best;");
    for (Board board : boards) run(fillStatement(true, board, days, nicknames));
    run("COMMIT;");
    run("VACUUM ANALYZE leximba_best;");
    if (!ok && PQstatus(conn) != CONNECTION_OK) std::fprintf(stderr, "bench: %s", PQerrorMessage(conn));
    PQfinish(conn);
    return ok;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

double meanOf(const std::vector<double>& values, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += values[i];
    return to > from ? sum / static_cast<double>(to - from) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: %s STORE [BOARDS DAYS NICKNAMES]\n", argv[0]);
        return 2;
    }
    std::string address = argv[1];
    int boardCount = argc == 5 ? std::atoi(argv[2]) : 10;
    int days = argc == 5 ? std::atoi(argv[3]) : 10;
    int nicknames = argc == 5 ? std::atoi(argv[4]) : 100000;
    auto all = lx::server::allBoards();
    std::vector<Board> boards(all.begin(), all.begin() + std::min<std::size_t>(all.size(), boardCount));
    bool postgres = lx::server::isPostgresAddress(address);
    if (!postgres) std::filesystem::remove(address);

    std::string error;
    auto store = lx::server::openStore(address, error);  // makes the table
    if (!store) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return 1;
    }
    store.reset();
    auto fillStart = Clock::now();
    if (!(postgres ? fillPostgres(address, boards, days, nicknames)
                   : fillSqlite(address, boards, days, nicknames)))
        return 1;
    double fillS = msSince(fillStart) / 1000;
    store = lx::server::openStore(address, error);
    if (!store) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return 1;
    }

    // As the writer does: batch after batch on a board until one comes up short.
    const std::int64_t before = firstDay + days / 2;
    std::vector<double> batches;
    long removed = 0;
    auto start = Clock::now();
    for (Board board : boards) {
        for (;;) {
            auto batchStart = Clock::now();
            auto gone = store->removeDaysBefore(board, before, batchRows);
            batches.push_back(msSince(batchStart));
            if (!gone) {
                std::fprintf(stderr, "bench: the removal failed\n");
                return 1;
            }
            removed += *gone;
            if (*gone < batchRows) break;
        }
    }
    double totalS = msSince(start) / 1000;
    long expected = static_cast<long>(boards.size()) * (days / 2) * nicknames;
    // The first and the last tenth of a board's batches, on the first board.
    std::size_t perBoard = batches.size() / std::max<std::size_t>(1, boards.size());
    std::size_t tenth = std::max<std::size_t>(1, perBoard / 10);
    std::printf("| %s | %zu x %d x %d | %.1f s | %ld%s | %.2f s | %zu | %.2f | %.2f | %.2f | %.2f | %.2f |\n",
                postgres ? "PostgreSQL" : "SQLite", boards.size(), days, nicknames, fillS, removed,
                removed == expected ? "" : " (short!)", totalS, batches.size(), percentile(batches, 0.5),
                percentile(batches, 0.99), percentile(batches, 1.0), meanOf(batches, 0, tenth),
                meanOf(batches, perBoard > tenth ? perBoard - tenth : 0, perBoard));
    return removed == expected ? 0 : 1;
}
