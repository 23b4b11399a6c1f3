#pragma once
// The random-event campaign: the whole game (the shell, the real topics, the leaderboard
// panel, the stores on disk) on the headless driver, driven by a seeded stream of what a
// player and a device can do: presses, drags, double taps, keys, typing, going to the
// background and back, HTTP answers of every kind, time passing, kills and restarts, and
// disks that stop taking writes. After every event it checks what must always hold.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include "platform/testing/driver.h"
#include "shell/shell.h"

namespace lx::campaign {

class Campaign {
public:
    // A campaign of its own on `folder` (the profile's folder, kept across restarts).
    Campaign(std::filesystem::path folder, std::uint64_t seed);
    ~Campaign();

    // One random event and the checks after it. False once a check has failed; the
    // failures are reported through the test's assertions.
    bool event();
    const std::string& lastEvent() const { return last_; }
    int events() const { return count_; }
    // What the campaign did, for a look at how much of the game it reached.
    struct Reach {
        int launches = 0, kills = 0, rounds = 0, scored = 0, panels = 0, answers = 0;
        std::array<int, 3> familyRounds{};  // rounds ended, by the family of their topic
    };
    const Reach& reach() const { return reach_; }

private:
    void launch();
    void kill();
    void randomInput();
    void answerRequests();
    void check();
    // A file's JSON as it is on disk now (null when there is none, discarded when it does
    // not parse).
    const nlohmann::json& onDisk(const std::filesystem::path& file);
    void what(const char* kind, const std::string& detail = {});
    std::int64_t below(std::int64_t n) { return std::uniform_int_distribution<std::int64_t>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    std::filesystem::path folder_;
    std::uint64_t seed_;
    std::mt19937_64 rng_;
    std::unique_ptr<testing::Driver> d_;
    Shell* shell_ = nullptr;
    // Per store, the highest value seen on disk of each key that only grows.
    std::map<std::string, std::array<std::int64_t, 8>> highest_;
    struct Seen {
        ino_t inode = 0;
        off_t size = -1;
        time_t sec = 0;
        long nsec = 0;
        nlohmann::json doc;
    };
    std::map<std::string, Seen> files_;  // the files read, by path
    std::string last_;
    std::string lastScreen_;  // the topic and its screen after the last event
    int count_ = 0;
    int failWritesFor_ = 0;  // events left on a disk that takes no writes
    Reach reach_;
};

}  // namespace lx::campaign
