// Every bank the game ships keeps the rules the round relies on, and its size and mix.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "topics/sentence_gap/bank.h"
#include "topics/sentence_gap/round_settings.h"

namespace lx {
namespace {

struct BankCase {
    const char* name;
    std::size_t entries;
    std::map<std::size_t, std::size_t> choices;  // choices per entry -> entries
};

const BankCase shipped[] = {
    {"articles", 186, {{3, 183}, {4, 2}, {2, 1}}},
    {"prepositions", 205, {{3, 101}, {4, 100}, {5, 3}, {6, 1}}},
    {"pronouns", 237, {{3, 229}, {2, 8}}},
    {"past_tenses", 131, {{3, 113}, {4, 17}, {2, 1}}},
    {"conditionals", 170, {{3, 170}}},
    {"phrasal_verbs", 171, {{3, 171}}},
};

TEST(Banks, EveryShippedBankKeepsEveryRuleAndItsSize) {
    for (const BankCase& c : shipped) {
        std::string_view text = builtInBank(c.name);
        if (text.empty()) {
            // Not written yet: the topic is simply not registered.
            std::cout << "bank " << c.name << " not part of this build\n";
            continue;
        }
        SCOPED_TRACE(c.name);
        Bank bank = parseBank(text, std::string(c.name) + ".tsv", roundSettingsFor(c.name)->gap);
        for (auto& p : bank.problems) ADD_FAILURE() << p.describe();
        EXPECT_EQ(bank.entries.size(), c.entries);
        std::map<std::size_t, std::size_t> mix;
        for (auto& e : bank.entries) ++mix[e.choiceList().size()];
        EXPECT_EQ(mix, c.choices);
    }
}

TEST(Banks, TheCompiledBanksAreTheFilesOnDisk) {
    for (const std::string& name : builtInBankNames()) {
        std::ifstream in(std::filesystem::path(LEXIMBA_BANK_DIR) / (name + ".tsv"), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), builtInBank(name)) << name << ": re-run the configure step";
    }
}

struct BrokenCase {
    const char* what;
    const char* line;
    GapKind gap;
    const char* rule;  // a part of the message
};

TEST(Banks, ABrokenEntryIsNamedByFileLineAndRule) {
    const BrokenCase cases[] = {
        {"missing column", "She is _ teacher.\ta,an", GapKind::Underscore, "exactly three texts"},
        {"answer not a choice", "She is _ teacher.\ta,an,the\tA", GapKind::Underscore, "not one of the choices"},
        {"equal choices", "She is _ teacher.\ta,A,the\ta", GapKind::Underscore, "two choices are equal"},
        {"two gaps", "_ cat and _ dog.\ta,the\ta", GapKind::Underscore, "exactly one"},
        {"gap without space", "She is _teacher.\ta,an\ta", GapKind::Underscore, "white space on both sides"},
        {"one choice", "She is _ teacher.\ta\ta", GapKind::Underscore, "2 to 6 choices"},
        {"answer not in sentence", "We met at noon.\tin,on\tin", GapKind::AnswerWord, "whole word"},
        {"answer only next to a mark", "Look in.\tin,on\tin", GapKind::AnswerWord, "whole word"},
        {"underscore in prepositions", "We met at noon _ today.\tat,on\tat", GapKind::AnswerWord, "no \"_\""},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = std::string(bankHeader) + "\nGood _ entry.\ta,the\ta\n" + c.line + "\n";
        if (c.gap == GapKind::AnswerWord) text = std::string(bankHeader) + "\nWe met at noon .\tat,on\tat\n" + c.line + "\n";
        Bank bank = parseBank(text, "fixture.tsv", c.gap);
        ASSERT_EQ(bank.problems.size(), 1u);
        EXPECT_EQ(bank.problems[0].line, 3u);
        EXPECT_NE(bank.problems[0].describe().find("fixture.tsv:3: "), std::string::npos);
        EXPECT_NE(bank.problems[0].rule.find(c.rule), std::string::npos) << bank.problems[0].rule;
        EXPECT_EQ(bank.entries.size(), 1u) << "the broken entry is left out, the good one kept";
    }
}

TEST(Banks, AWrongHeaderADuplicateAndAnEmptyFileAreReported) {
    Bank noHeader = parseBank("She is _ teacher.\ta,an\ta\n", "f.tsv", GapKind::Underscore);
    EXPECT_EQ(noHeader.problems.at(0).line, 1u);
    std::string dup = std::string(bankHeader) + "\nA _ b.\ta,an\ta\nA _ b.\ta,an\ta\n";
    Bank twice = parseBank(dup, "f.tsv", GapKind::Underscore);
    ASSERT_EQ(twice.problems.size(), 1u);
    EXPECT_NE(twice.problems[0].rule.find("duplicate"), std::string::npos);
    EXPECT_FALSE(parseBank("", "f.tsv", GapKind::Underscore).problems.empty());
}

TEST(Banks, WhatTheRoundCopesWithIsAccepted) {
    // A gap at the start, a choice with its own leading space, no-break spaces and an
    // answer word that occurs twice are all sound entries.
    std::string text = std::string(bankHeader) +
                       "\n _ sun is hot.\tThe, A\tThe\n"
                       "We sit in\xC2\xA0" "front of the house in the garden.\tin,on\tin\n";
    Bank underscore = parseBank(text.substr(0, text.find("We sit")), "f.tsv", GapKind::Underscore);
    EXPECT_TRUE(underscore.problems.empty());
    EXPECT_EQ(underscore.entries.at(0).choiceList(), (std::vector<std::string>{"The", " A"}));
    Bank words = parseBank(std::string(bankHeader) + "\nWe sit in\xC2\xA0" "front of the house in the garden.\tin,on\tin\n",
                           "f.tsv", GapKind::AnswerWord);
    EXPECT_TRUE(words.problems.empty());
}

}  // namespace
}  // namespace lx
