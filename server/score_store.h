#pragma once
// Storage of the boards behind one interface: the embedded SQLite store today, a networked
// database later. Writes come in batches so that one durable commit serves many sends.

#include <cstdint>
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
    std::string nickname;
    std::int64_t score = 0;
};

// Reads lists; one per thread, never shared.
class ListReader {
public:
    virtual ~ListReader() = default;
    // Differs from the previous call's value when another connection (of this process or
    // another) has committed since; lets a cache of answers know when to let go.
    virtual std::optional<std::uint64_t> dataVersion() = 0;
    // Best first, ties in the order the score was reached; nothing when the store failed.
    virtual std::optional<std::vector<Row>> top(Board board, std::int64_t day, int limit) = 0;
};

struct CommitResult {
    std::vector<SendOutcome> outcomes;  // one per send, in order; empty when !ok
    bool ok = false;
    std::string error;  // for the log; no player data in it
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    // Applies every send to its day's list and to the all-time list, in one transaction that
    // is durable when this returns ok. Called from one thread at a time.
    virtual CommitResult commit(std::span<const Send> sends) = 0;
    virtual std::unique_ptr<ListReader> openReader() = 0;
};

// Opens (creating if needed) the SQLite store at path; nothing and a reason on failure.
std::unique_ptr<ScoreStore> openSqliteStore(const std::string& path, std::string& error);

}  // namespace lx::server
