#pragma once
// Each iteration's time, so that a benchmark reports the median and the slow tail of single
// iterations beside Google Benchmark's mean.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace lx::bench {

using Clock = std::chrono::steady_clock;

class Timings {
public:
    void add(Clock::time_point start) {
        ms_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    double last() const { return ms_.empty() ? 0 : ms_.back(); }
    double quantile(double q) {
        if (ms_.empty()) return 0;
        std::sort(ms_.begin(), ms_.end());
        return ms_[static_cast<std::size_t>(q * static_cast<double>(ms_.size() - 1))];
    }
    void report(benchmark::State& state) {
        state.counters["median_ms"] = quantile(0.5);
        state.counters["p99_ms"] = quantile(0.99);
    }

private:
    std::vector<double> ms_;
};

}  // namespace lx::bench
