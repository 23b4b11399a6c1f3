// The shipped pair banks keep every rule of their form, and a broken file is read as far
// as it can be, with the line and the rule of each fault.
#include <gtest/gtest.h>

#include <set>

#include "topics/word_pair/pair_bank.h"

namespace lx::testing {
namespace {

// Checks the two shipped banks and the parser and rule checker behind them. Text goes through
// parsePairBank, which yields pairs, their line numbers and the problems of reading;
// pairRuleProblems then judges the pairs against a PairRules value. The shipped banks take both
// steps, while the rule tests fill a PairBank by hand, so a fault there comes from the rules and
// not from the parser. The tests share only the constant table of banks and can run in any order.
struct Shipped {
    const char* name;
    PairRules rules;
};
// Each bank has its exact pair count here, so adding or removing an entry means changing the
// number too. The flag says whether hyphens are allowed.
const Shipped shipped[] = {{"antonyms", {527, false}}, {"synonyms", {409, true}}};

TEST(PairBankTest, EveryShippedBankKeepsEveryRuleOnEveryEntry) {
    for (const Shipped& s : shipped) {
        std::string file = std::string(s.name) + ".tsv";
        PairBank bank = parsePairBank(builtInPairBank(s.name), file);
        for (const PairProblem& p : bank.problems) ADD_FAILURE() << p.describe();
        for (const PairProblem& p : pairRuleProblems(bank, file, s.rules)) ADD_FAILURE() << p.describe();
        EXPECT_EQ(bank.pairs.size(), s.rules.pairs) << file;
    }
}

TEST(PairBankTest, NoPairIsBothASynonymPairAndAnAntonymPair) {
    // Stores each pair in both orders and without hints, so "hard (to touch)" / "soft" in one bank
    // would meet "soft" / "hard" in the other.
    auto read = [](const char* name) {
        std::set<std::pair<std::string, std::string>> both;
        for (const WordPair& p : parsePairBank(builtInPairBank(name), name).pairs) {
            std::string a(withoutHint(p.first)), b(withoutHint(p.partner));
            both.insert({a, b});
            both.insert({b, a});
        }
        return both;
    };
    auto antonyms = read("antonyms");
    // The synonym set also holds both orders, so one clash is reported twice.
    for (const auto& pair : read("synonyms"))
        EXPECT_FALSE(antonyms.count(pair)) << pair.first << " / " << pair.second;
}

TEST(PairBankTest, ABrokenFileNamesTheLineAndTheRuleAndKeepsTheRest) {
    PairBank bank = parsePairBank(
        "word\tpartner\nhot\tcold\nlonely line\n\t\nbig\t  small \r\nup\tdown\textra\n", "broken.tsv");
    // An assertion that stops the test, since the next check reads pairs[1].
    ASSERT_EQ(bank.pairs.size(), 2u);
    EXPECT_EQ(bank.pairs[1], (WordPair{"big", "small"})) << "white space around a text is dropped";
    EXPECT_EQ(bank.lines, (std::vector<std::size_t>{2, 5}));
    std::vector<std::size_t> lines;
    for (auto& p : bank.problems) lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{3, 4, 6}));

    EXPECT_EQ(parsePairBank("word,partner\nhot\tcold\n", "x.tsv").problems.at(0).line, 1u);
    EXPECT_FALSE(parsePairBank("", "empty.tsv").problems.empty());
}

TEST(PairBankTest, EachRuleOfTheFormIsCaught) {
    struct Case {
        WordPair pair;
        bool hyphens;
        const char* rule;  // part of the rule named, or nothing when the entry is sound
    };
    // The length cases sit just past or well over the limit: "exceptionallycold" has 17 characters
    // against 16. "to go to bed now" has 16, within the 19 for a first word, so the word count has
    // to catch it.
    const Case cases[] = {
        {{"hot", "cold"}, false, nullptr},
        {{"light (weight)", "heavy"}, false, nullptr},
        {{"absent-minded", "forgetful"}, true, nullptr},
        {{"to fall asleep", "to wake up"}, false, nullptr},
        {{"Hot", "cold"}, false, "first word"},
        {{"hot", "cold!"}, false, "partner"},
        {{"absent-minded", "forgetful"}, false, "first word"},
        {{"old", "old-fashioned"}, true, "partner"},
        {{"hot", "cold (weather)"}, false, "partner"},
        {{"light (Weight)", "heavy"}, false, "hint"},
        {{"light (weight", "heavy"}, false, "first word"},
        {{"a very long first wordy", "x"}, false, "19 characters"},
        {{"hot", "exceptionallycold"}, false, "16 characters"},
        {{"to go to bed now", "to get up"}, false, "three words"},
        {{"to begin", "end"}, false, "\"to \""},
        {{"same", "same"}, false, "not the word itself"},
        {{"light (weight)", "light"}, false, "not the word itself"},
    };
    for (const Case& c : cases) {
        PairBank bank;
        bank.pairs = {c.pair};
        bank.lines = {2};
        auto problems = pairRuleProblems(bank, "case.tsv", {1, c.hyphens});
        // One pair can break several rules, so the messages are joined and the expected text may
        // stand in any of them.
        std::string all;
        for (auto& p : problems) all += p.describe() + "\n";
        if (!c.rule)
            EXPECT_TRUE(problems.empty()) << c.pair.first << ": " << all;
        else
            EXPECT_NE(all.find(c.rule), std::string::npos)
                << c.pair.first << " / " << c.pair.partner << ": " << all;
    }
}

TEST(PairBankTest, TwinsOrderAndSizeAreCheckedAcrossEntries) {
    PairBank bank;
    bank.pairs = {{"cold", "hot"}, {"hot", "cold"}, {"hot", "cold"}, {"big", "small"}};
    // The numbers start at 2, as if a header came first.
    bank.lines = {2, 3, 4, 5};
    auto problems = pairRuleProblems(bank, "order.tsv", {3, false});
    ASSERT_EQ(problems.size(), 3u) << "a pair in both directions is allowed";
    const std::pair<std::size_t, const char*> expected[] = {{1, "holds 3 pairs"}, {4, "twice"}, {5, "order"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(problems[i].line, expected[i].first);
        EXPECT_NE(problems[i].rule.find(expected[i].second), std::string::npos) << problems[i].rule;
    }
}

// The space before the hint goes too, while a bracket at the start leaves the text whole.
TEST(PairBankTest, AHintIsLeftOutOnlyWhereItEndsTheWord) {
    EXPECT_EQ(withoutHint("hard (to touch)"), "hard");
    EXPECT_EQ(withoutHint("hard"), "hard");
    EXPECT_EQ(withoutHint("(odd) one"), "(odd) one");
}

}  // namespace
}  // namespace lx::testing
