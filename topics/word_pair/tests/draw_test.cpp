// What a "false" item and a choice item offer besides the right partner: never a word that
// the bank gives the item's word as a partner, in either direction and whatever the hint.
#include <gtest/gtest.h>

#include "topics/word_pair/pair_draw.h"

namespace lx::testing {
namespace {

const std::vector<WordPair> bank = {{"hard (to touch)", "soft"},
                                    {"easy", "difficult"},
                                    {"easy", "hard"},
                                    {"big", "small"},
                                    {"up", "down"},
                                    {"fast", "slow"}};

TEST(PairDrawTest, PartnersAreFoundBothWaysAndWithoutTheHint) {
    PartnerIndex index(bank);
    struct Case {
        const char* word;
        const char* other;
        bool related;
    };
    const Case cases[] = {
        {"hard (to touch)", "soft", true},
        {"soft", "hard (to touch)", true},
        {"soft", "HARD", true},
        {"easy", "hard (to touch)", true},
        {"HARD", "easy", true},
        {"hard", "hard (to touch)", true},
        {"big", "small", true},
        {"small", "big", true},
        {"big", "down", false},
        {"soft", "difficult", false},
        {"unknown", "other", false},
        {"unknown", "UNKNOWN", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.related(c.word, c.other), c.related) << c.word << " / " << c.other;
}

TEST(PairDrawTest, AFalseItemTakesTheMirroredEntryOrTheNextOneBeforeItThatIsNoPartner) {
    // The mirror of index i is index 5 - i, and each mirror here is a partner.
    const std::vector<WordPair> words = {
        {"soft", "hard (to touch)"}, {"big", "small"}, {"up", "down"}, {"down", "up"}, {"small", "big"},
        {"hard (to touch)", "soft"}};
    PartnerIndex index(bank);
    struct Case {
        std::size_t current;
        std::size_t offered;
    };
    const Case cases[] = {
        {0, 4},  // "soft": not "hard (to touch)" but "small" before it
        {1, 3},  // "big": not "small" but "down"
        {2, 1},  // "up": not "down", nor "up" itself, but "big"
        {3, 1},  // "down": not "up" but "big"
        {4, 0},  // "small": not "big" but "soft"
        {5, 4},  // "hard (to touch)": not "soft", round the list past itself to "small"
    };
    for (const Case& c : cases) EXPECT_EQ(falseOffer(words, c.current, index), c.offered) << c.current;

    const std::vector<WordPair> onlyTwins = {{"big", "small"}, {"small", "big"}};
    EXPECT_EQ(falseOffer(onlyTwins, 0, index), std::nullopt) << "nothing that is not a partner";
    EXPECT_EQ(falseOffer(onlyTwins, 2, index), std::nullopt) << "past the end";
}

TEST(PairDrawTest, WrongOptionsAreTheNextPartnersThatAreNeitherRightNorOfferedTwice) {
    PartnerIndex index(bank);
    const std::vector<WordPair> words = {{"easy", "difficult"}, {"hard (to touch)", "soft"},
                                         {"fast", "slow"},      {"easy", "hard"},
                                         {"big", "small"},      {"up", "slow"},
                                         {"down", "up"}};
    EXPECT_EQ(wrongOptions(words, 0, 3, index), (std::vector<std::string>{"soft", "slow", "small"}))
        << "'hard' is a partner of 'easy'; 'slow' only once";
    EXPECT_EQ(wrongOptions(words, 4, 3, index), (std::vector<std::string>{"slow", "up", "difficult"}))
        << "round the list";
    EXPECT_EQ(wrongOptions(words, 6, 10, index),
              (std::vector<std::string>{"difficult", "soft", "slow", "hard", "small"}))
        << "no more than the list has, each once";
    EXPECT_TRUE(wrongOptions(words, 7, 3, index).empty());
}

}  // namespace
}  // namespace lx::testing
