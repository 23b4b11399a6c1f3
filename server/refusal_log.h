#pragma once
// The service's log: one line per start and stop, and for refused requests one line per
// class with a count, so that a flood of bad requests cannot flood the log. No nickname,
// score or client address is written.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string_view>

namespace lx::server {

enum class Refusal {
    BadForm,  // body or query not URL-encoded variables
    BadNickname,
    BadScore,
    UnknownBoard,
    BadPeriod,
    BodyTooLarge,
    HeaderTooLarge,
    TargetTooLong,
    BadHttp,
    NotFound,
    WrongMethod,
    RateLimited,
    StoreFailed,
    UnknownCoding,   // a transfer coding other than chunked
    BadExpectation,  // an Expect other than 100-continue
    NotAccepted,     // a connection the system could not give us (out of descriptors)
    TooManyFromAddress,
    TooManyConnections,
    BadProxyHeader,  // a trusted proxy's connection that did not start with a valid one
    Count
};

class Log {
public:
    explicit Log(std::ostream& out) : out_(out) {}
    void line(std::string_view text);

    void refused(Refusal kind) {
        counts_[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
    }
    // Writes one line per class refused since the previous call.
    void flushRefusals();

private:
    std::ostream& out_;
    std::mutex mutex_;
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Refusal::Count)> counts_{};
};

std::string_view describe(Refusal kind);

}  // namespace lx::server
