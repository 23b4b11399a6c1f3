/*
 * Decides per client address whether a send may go ahead, from tokens worked out by elapsed time
 * when a bucket is looked at, with no timer. The address's key picks one shard, whose mutex is
 * held for the whole decision.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <functional>
#include <string>

#include "server/addresses.h"

namespace lx::server {

// A bucket capped below 1 could never hold the whole token a send costs.
RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(burst, 1.0)) {}

double RateLimiter::refilled(const Bucket& bucket, TimePoint now) const {
    double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    // With 0.5 tokens, 2 per second and a burst of 5, one second later gives 2.5. An earlier `now`
    // from another thread counts as no time passed.
    return std::min(burst_, bucket.tokens + std::max(elapsed, 0.0) * perSecond_);
}

bool RateLimiter::allow(const boost::asio::ip::address& address, TimePoint now) {
    if (!enabled()) return true;
    std::string key = addressKey(address);
    Shard& shard = shards_[std::hash<std::string>{}(key) % shards];
    std::lock_guard lock(shard.mutex);
    if (shard.buckets.size() >= pruneAt) {
        // A full bucket is what a new address would get, so forgetting it changes no answer.
        std::erase_if(shard.buckets,
                      [&](const auto& entry) { return refilled(entry.second, now) >= burst_; });
    }
    auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = it->second;
    bucket.tokens = refilled(bucket, now);
    bucket.updated = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

}  // namespace lx::server
