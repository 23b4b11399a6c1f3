#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

namespace lx {
namespace {

TEST(RandomTest, SameSeedSameOrder) {
    Random a(42), b(42), c(43);
    std::vector<double> xa, xb, xc;
    for (int i = 0; i < 20; ++i) {
        xa.push_back(a.next());
        xb.push_back(b.next());
        xc.push_back(c.next());
    }
    EXPECT_EQ(xa, xb);
    EXPECT_NE(xa, xc);
    a.seed(42);
    EXPECT_EQ(a.next(), xa[0]);

    std::vector<int> va(30), vb(30);
    std::iota(va.begin(), va.end(), 0);
    vb = va;
    Random sa(7), sb(7);
    sa.shuffle(va);
    sb.shuffle(vb);
    EXPECT_EQ(va, vb);
}

TEST(RandomTest, NumbersStayInRange) {
    Random r(1);
    for (int i = 0; i < 10000; ++i) {
        double x = r.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        int k = r.below(7);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 7);
    }
    EXPECT_EQ(r.below(0), 0);
    EXPECT_EQ(r.below(-3), 0);
    EXPECT_EQ(r.below(1), 0);
}

TEST(RandomTest, ShuffleIsAPermutation) {
    Random r(3);
    for (std::size_t n : {0u, 1u, 2u, 17u}) {
        std::vector<int> v(n);
        std::iota(v.begin(), v.end(), 0);
        auto orig = v;
        r.shuffle(v);
        EXPECT_TRUE(std::is_permutation(v.begin(), v.end(), orig.begin(), orig.end()));
    }
    std::vector<std::string> words{"a", "b", "b", "c"};
    r.shuffle(words);
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "b", "c"}));
}

TEST(RandomTest, ShuffleOfASmallListIsRoughlyUniform) {
    // Every order of four items, 24000 shuffles: about 1000 each. With a fixed seed the
    // result never changes; the bound is loose enough for any decent shuffle (a biased
    // one, such as swapping with any position, puts some orders far outside it).
    Random r(2024);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 24000; ++i) {
        std::vector<int> v{0, 1, 2, 3};
        r.shuffle(v);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 24u);
    for (auto& [order, count] : seen) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

}  // namespace
}  // namespace lx
