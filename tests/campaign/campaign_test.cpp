// The random-event campaign as tests, one per seed, side by side under ctest -j: six seeds
// of two thousand events each in the normal test run, ten of ten thousand (10^5 events)
// under the sanitizers; as many as asked for from the command line for a long campaign:
//
//   campaign_tests [--seeds FIRST-LAST] [--events N] [gtest options]
//
// A failing seed prints itself with the command that plays it again.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/temp_folder.h"
#include "tests/campaign/campaign.h"

namespace {

#ifndef LEXIMBA_CAMPAIGN_SEEDS
#define LEXIMBA_CAMPAIGN_SEEDS 6
#define LEXIMBA_CAMPAIGN_EVENTS 2000
#endif

std::uint64_t firstSeed = 1, lastSeed = LEXIMBA_CAMPAIGN_SEEDS;
int eventsPerSeed = LEXIMBA_CAMPAIGN_EVENTS;

std::vector<std::uint64_t> seeds() {
    std::vector<std::uint64_t> out;
    for (std::uint64_t s = firstSeed; s <= lastSeed; ++s) out.push_back(s);
    return out;
}

class Campaign : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(Campaign, RandomEventsNeverLoseOrSplitThePlayersData) {
    const std::uint64_t seed = GetParam();
    lx::testing::TempFolder folder;
    lx::campaign::Campaign c(folder.path(), seed);
    while (c.events() < eventsPerSeed && c.event()) {
    }
    if (HasFailure()) {
        std::printf(
            "campaign: seed %llu failed at event %d (%s); again: campaign_tests --seeds %llu --events %d\n",
            static_cast<unsigned long long>(seed), c.events(), c.lastEvent().c_str(),
            static_cast<unsigned long long>(seed), c.events());
        return;
    }
    const auto& r = c.reach();
    std::printf(
        "campaign: seed %llu, %d events: %d launches, %d kills, %d rounds ended (%d with points; "
        "%d sentence-gap, %d word-form, %d word-pair), %d leaderboard panels, %d HTTP answers\n",
        static_cast<unsigned long long>(seed), c.events(), r.launches, r.kills, r.rounds, r.scored,
        r.familyRounds[0], r.familyRounds[1], r.familyRounds[2], r.panels, r.answers);
    // The campaign reaches the parts of the game it is there to try.
    if (eventsPerSeed >= 2000) {
        EXPECT_GT(r.rounds, 0);
        EXPECT_GT(r.panels, 0);
        EXPECT_GT(r.kills, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Campaign, ::testing::ValuesIn(seeds()),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace

int main(int argc, char** argv) {
    // The campaign checks what the game writes, not how fast a disk syncs: a folder in
    // memory where there is one.
    if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm"))
        ::setenv("TMPDIR", "/dev/shm", 1);
    // Read before the tests are registered: the seeds make the tests.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seeds") == 0) {
            std::string range = argv[i + 1];
            auto dash = range.find('-');
            firstSeed = std::strtoull(range.c_str(), nullptr, 10);
            lastSeed =
                dash == std::string::npos ? firstSeed : std::strtoull(range.c_str() + dash + 1, nullptr, 10);
        } else if (std::strcmp(argv[i], "--events") == 0) {
            eventsPerSeed = std::atoi(argv[i + 1]);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
