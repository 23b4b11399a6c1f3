#pragma once
// Sends per client address: a token bucket each, refilled at a steady rate up to a burst.

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include <boost/asio/ip/address.hpp>

namespace lx::server {

class RateLimiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // perSecond <= 0 turns the limit off.
    RateLimiter(double perSecond, double burst);

    // Takes a token from the address's bucket; false when it is empty.
    bool allow(const boost::asio::ip::address& address, TimePoint now);
    bool enabled() const { return perSecond_ > 0; }

private:
    struct Bucket {
        double tokens;
        TimePoint updated;
    };
    // Shards keep the worker threads from queueing on one lock.
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t shards = 16;
    // A shard that grows past this forgets the addresses whose buckets have refilled.
    static constexpr std::size_t pruneAt = 4096;

    double refilled(const Bucket& bucket, TimePoint now) const;

    double perSecond_;
    double burst_;
    std::array<Shard, shards> shards_;
};

}  // namespace lx::server
