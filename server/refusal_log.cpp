/*
 * Counts refusals by kind and writes them as totals, among ordinary time-stamped lines. Counting a
 * refusal only raises an atomic counter; the totals stay unwritten until flushRefusals takes each
 * one, words it with describe and passes it to line. There a mutex keeps lines from different
 * threads whole.
 */
#include "server/refusal_log.h"

#include <chrono>
#include <ctime>
#include <string>

namespace lx::server {

std::string_view describe(Refusal kind) {
    switch (kind) {
        case Refusal::BadForm:
            return "400 not URL-encoded variables";
        case Refusal::BadNickname:
            return "400 bad nickname";
        case Refusal::BadScore:
            return "400 bad score";
        case Refusal::UnknownBoard:
            return "400 unknown game or mode";
        case Refusal::BadPeriod:
            return "400 unknown period";
        case Refusal::BodyTooLarge:
            return "413 body too large";
        case Refusal::HeaderTooLarge:
            return "431 header too large";
        case Refusal::TargetTooLong:
            return "414 target too long";
        case Refusal::BadHttp:
            return "400 malformed HTTP";
        case Refusal::NotFound:
            return "404 no such path";
        case Refusal::WrongMethod:
            return "405 wrong method";
        case Refusal::RateLimited:
            return "429 too many sends";
        case Refusal::StoreFailed:
            return "503 store failed";
        case Refusal::UnknownCoding:
            return "501 unknown transfer coding";
        case Refusal::BadExpectation:
            return "417 unknown expectation";
        case Refusal::NotAccepted:
            return "connection not accepted (out of descriptors or memory)";
        case Refusal::TooManyFromAddress:
            return "connection turned away (too many from one address)";
        case Refusal::TooManyConnections:
            return "connection turned away (too many in all)";
        case Refusal::BadProxyHeader:
            return "connection closed (no valid PROXY header from a trusted proxy)";
        // Count only sizes the counter array. Without a default label the compiler can warn when a
        // new kind has no text here.
        case Refusal::Count:
            break;
    }
    return "?";
}

void Log::line(std::string_view text) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the caller's own tm, so threads can make their stamps before taking the lock.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // Held for the write alone; as the time was read earlier, two threads' lines may come out
    // slightly out of time order.
    std::lock_guard lock(mutex_);
    out_ << stamp << " leximba-leaderboard: " << text << std::endl;
}

void Log::flushRefusals() {
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        // Reading and zeroing in one step puts a refusal counted meanwhile in this total or the
        // next; a separate load and store could lose it.
        std::uint64_t n = counts_[i].exchange(0, std::memory_order_relaxed);
        if (n == 0) continue;
        line("refused " + std::to_string(n) + " x " + std::string(describe(static_cast<Refusal>(i))));
    }
}

}  // namespace lx::server
