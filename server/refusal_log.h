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

namespace lb {

enum class Refusal {
    badForm,  // body or query not URL-encoded variables
    badNickname,
    badScore,
    unknownBoard,
    badPeriod,
    bodyTooLarge,
    headerTooLarge,
    targetTooLong,
    badHttp,
    notFound,
    wrongMethod,
    rateLimited,
    storeFailed,
    notAccepted,  // a connection the system could not give us (out of descriptors)
    count_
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
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Refusal::count_)> counts_{};
};

std::string_view describe(Refusal kind);

}  // namespace lb
