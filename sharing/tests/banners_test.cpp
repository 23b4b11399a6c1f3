// The banners of the maker's other apps: which app they show, and what a press opens.

#include <gtest/gtest.h>

#include <map>

#include "platform/testing/driver.h"
#include "sharing/banners.h"

namespace lx::sharing {
namespace {

const std::array<OtherApp, 3> threeApps{OtherApp{"ONE", "market://details?id=app.one"},
                                        OtherApp{"TWO", "market://details?id=app.two"},
                                        OtherApp{"THREE", "market://details?id=app.three"}};

// How often each look came up over `builds` random banners from a fixed seed.
std::map<int, int> lookCounts(const std::array<OtherApp, 3>& apps, int builds, std::uint64_t seed) {
    testing::Driver d;
    d.seed(seed);
    std::map<int, int> counts;
    for (int i = 0; i < builds; ++i) {
        auto banner = makeRandomBanner(d.metrics(), d.links(), d.random(), apps, 358);
        if (!banner) return {};
        ++counts[banner->look()];
    }
    return counts;
}

TEST(RandomBanner, ShowsEachOfItsThreeAppsAboutEquallyOften) {
    // 3000 builds: each look is expected 1000 times with a spread of about 26, so 7 % either
    // way is far outside chance and still catches a look that is half as likely.
    for (std::uint64_t seed : {1u, 77u, 20240u}) {
        auto counts = lookCounts(threeApps, 3000, seed);
        ASSERT_EQ(counts.size(), 3u) << "seed " << seed;
        for (auto [look, n] : counts) {
            EXPECT_GE(look, 1);
            EXPECT_LE(look, 3);
            EXPECT_NEAR(n, 1000, 70) << "look " << look << ", seed " << seed;
        }
    }
}

TEST(RandomBanner, ChoosesOnlyAmongTheAppsTheBuildSetsAndNoneWithoutAny) {
    auto two = threeApps;
    two[1].address.clear();
    auto counts = lookCounts(two, 2000, 5);
    EXPECT_EQ(counts.count(2), 0u);
    EXPECT_NEAR(counts[1], 1000, 70);
    EXPECT_NEAR(counts[3], 1000, 70);

    std::array<OtherApp, 3> none{OtherApp{"ONE", ""}, OtherApp{"TWO", ""}, OtherApp{"THREE", ""}};
    testing::Driver d;
    EXPECT_EQ(makeRandomBanner(d.metrics(), d.links(), d.random(), none, 358), nullptr);
    EXPECT_EQ(makeSingleBanner(d.metrics(), d.links(), OtherApp{"ONE", ""}, 200), nullptr);
}

TEST(RandomBanner, APressOpensTheStorePageOfTheAppShownAndShowsOnlyThatApp) {
    testing::Driver d;
    auto& banner = d.root().addChild(makeRandomBanner(d.metrics(), d.links(), d.random(), threeApps, 358));
    auto& b = static_cast<Banner&>(banner);
    for (int look : {2, 3, 1}) {
        ASSERT_TRUE(b.showLook(look));
        d.tap("mcBanner3");
        EXPECT_EQ(d.opened().back(), threeApps[static_cast<std::size_t>(look - 1)].address);
        EXPECT_EQ(d.text("mcBanner3/look" + std::to_string(look) + "/tf_app"),
                  threeApps[static_cast<std::size_t>(look - 1)].name);
        for (int other = 1; other <= 3; ++other) {
            if (other == look) continue;
            EXPECT_NE(d.pressable("mcBanner3/look" + std::to_string(other)), "") << "look " << other;
        }
    }
    EXPECT_EQ(d.opened().size(), 3u);
    EXPECT_TRUE(d.links().shares().empty());
}

TEST(SingleBanner, APressOpensItsApp) {
    testing::Driver d;
    d.root().addChild(
        makeSingleBanner(d.metrics(), d.links(), OtherApp{"FOUR", "market://details?id=app.four"}, 200));
    d.tap("mcBanner");
    EXPECT_EQ(d.opened(), std::vector<std::string>{"market://details?id=app.four"});
}

}  // namespace
}  // namespace lx::sharing
