// The share texts and the share-app button.

#include <gtest/gtest.h>

#include "platform/testing/driver.h"
#include "sharing/share.h"

namespace lx::sharing {
namespace {

TEST(ShareTexts, AreWordForWordWithTheTitleAndTheStorePage) {
    // The title is spelled out in the expected texts rather than taken from appTitle, so a changed
    // title fails the test.
    ShareText app = appShareText("https://store.test/leximba");
    EXPECT_EQ(app.shortText, "Check out this nice game LEXIMBA!");
    EXPECT_EQ(app.longText,
              "Check out this nice educational app LEXIMBA! Free download: https://store.test/leximba");

    // The score goes in as the caller shows it, however it reads.
    for (const char* score : {"0", "1285", "9223372036854775807", " 12 "}) {
        ShareText s = scoreShareText(score, "https://store.test/leximba");
        EXPECT_EQ(s.shortText, app.shortText);
        EXPECT_EQ(s.longText, std::string("I just scored ") + score +
                                  " points in LEXIMBA! Will you beat my score? Free download: "
                                  "https://store.test/leximba");
    }
}

TEST(ShareAppButton, ReadiesTheSheetWhenMadeAndSharesOnEachPressChangingNothingElse) {
    testing::Driver d;
    auto& button = d.root().add<Shape>("btnShare");
    button.rect(0, 0, 100, 50, Colour::rgb(0));
    makeShareAppButton(button, d.links(), "https://store.test/leximba");
    EXPECT_EQ(d.links().prepared(), 1) << "ready before the first press";
    EXPECT_TRUE(d.links().shares().empty());

    d.tap("btnShare");
    d.tap("btnShare");
    ASSERT_EQ(d.links().shares().size(), 2u);
    // Both presses must give the same complete share: the first may not use up the address that
    // the handler holds.
    for (const auto& shared : d.links().shares()) {
        EXPECT_EQ(shared.shortText, "Check out this nice game LEXIMBA!");
        EXPECT_FALSE(shared.picture);
        EXPECT_EQ(shared.longText,
                  "Check out this nice educational app LEXIMBA! Free download: https://store.test/leximba");
    }
    EXPECT_TRUE(d.opened().empty());
    // Still one: a press does not prepare the sheet again.
    EXPECT_EQ(d.links().prepared(), 1);
}

}  // namespace
}  // namespace lx::sharing
