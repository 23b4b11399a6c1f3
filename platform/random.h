#pragma once
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace lx {

// Uniform random numbers in [0, 1), seedable so that a test can know every order.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x1e81baULL) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    double next() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    // A uniform integer in [0, n); 0 when n <= 0.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() * n); }

    // The one shuffle used everywhere: Fisher-Yates, every order equally likely.
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(below(static_cast<int>(i)));
            using std::swap;
            swap(v[i - 1], v[j]);
        }
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace lx
