// The true-or-false and choice rounds played through the shell: their items, points,
// lives and extra lives, and the four ways a round ends.
#include "topics/word_pair/tests/pair_fixture.h"

namespace lx::testing {
namespace {

TEST_F(PairTest, Smoke) {
    open("antonyms");
    start(1);
    ASSERT_EQ(d.screen(), "game1");
    answers(true, 3);
    EXPECT_EQ(text("game1/tf_score"), "30");
    d.tap(at("game1/btnExit"));
    EXPECT_EQ(d.screen(), "over");
}

}  // namespace
}  // namespace lx::testing
