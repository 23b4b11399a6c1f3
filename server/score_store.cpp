/*
 * Chooses the store by the address's prefix alone; whatever is not a PostgreSQL URI, even an empty
 * string, goes to SQLite as a path.
 */
#include "server/score_store.h"

namespace lx::server {

bool isPostgresAddress(const std::string& address) {
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ScoreStore> openStore(const std::string& address, std::string& error) {
    return isPostgresAddress(address) ? openPostgresStore(address, error) : openSqliteStore(address, error);
}

}  // namespace lx::server
