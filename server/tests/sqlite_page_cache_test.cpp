// The page cache under SQLite's page swaps: a table whose pages split again and again, each
// split putting its pages in order through the parked page number, under a cache far smaller
// than the file, so that pages also leave the cache and are read back.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <set>
#include <string>

#include "platform/testing/temp_folder.h"
#include "server/sqlite_page_cache.h"
#include "sqlite_file.h"

namespace lx::server {
namespace {

TEST(SqlitePageCache, PagesThatSplitsSwapKeepEveryRow) {
    ASSERT_TRUE(useSqlitePageCache());
    testing::TempFolder folder;
    std::string path = (folder.path() / "swaps.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size = 1024; PRAGMA cache_size = 8; PRAGMA journal_mode = WAL;"
                           "CREATE TABLE t (k TEXT PRIMARY KEY, v INTEGER NOT NULL) WITHOUT ROWID;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES (?1, ?2)", -1, &insert, nullptr),
              SQLITE_OK);
    // Keys at random places in the table, so that siblings' page numbers are out of order.
    std::mt19937 random(7);
    std::set<std::string> keys;
    long long sum = 0;
    for (int commit = 0; commit < 40; ++commit) {
        ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (int i = 0; i < 500; ++i) {
            std::string key = "key" + std::to_string(random()) + std::string(random() % 40, 'x');
            if (!keys.insert(key).second) continue;
            sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, static_cast<long long>(key.size()));
            sum += static_cast<long long>(key.size());
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    EXPECT_EQ(onFile(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(onFile(path, "SELECT count(*) || ' ' || sum(v) FROM t"),
              std::to_string(keys.size()) + " " + std::to_string(sum));
}

}  // namespace
}  // namespace lx::server
