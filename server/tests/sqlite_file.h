#pragma once
// SQL on an SQLite file beside the service or the store that holds it, for the tests.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace lx::server {

// Runs SQL on an SQLite file; the first column of the first row, or "" when there is none.
inline std::string onFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        char* error = nullptr;
        auto first = [](void* out, int, char** values, char**) {
            auto* text = static_cast<std::string*>(out);
            if (text->empty() && values[0]) *text = values[0];
            return 0;
        };
        if (sqlite3_exec(db, sql.c_str(), first, &value, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return value;
}

}  // namespace lx::server
