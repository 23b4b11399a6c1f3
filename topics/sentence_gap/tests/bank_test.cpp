// Every bank the game ships keeps the rules the round relies on, and its size and mix.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "platform/node.h"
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

// The shipped banks that this build holds, each entry with the line it stands on. Only sound
// banks are read: a bank with problems fails the test above, and its lines could not be told.
struct Shipped {
    std::string file;
    GapKind gap;
    std::vector<SentenceEntry> entries;
    std::size_t line(std::size_t index) const { return index + 2; }  // the header is line 1
    std::string at(std::size_t index) const { return file + ":" + std::to_string(line(index)) + ": "; }
};

std::vector<Shipped> shippedBanks() {
    std::vector<Shipped> out;
    for (const BankCase& c : shipped) {
        std::string_view text = builtInBank(c.name);
        if (text.empty()) continue;
        std::string file = std::string(c.name) + ".tsv";
        GapKind gap = roundSettingsFor(c.name)->gap;
        Bank bank = parseBank(text, file, gap);
        if (bank.problems.empty()) out.push_back({file, gap, std::move(bank.entries)});
    }
    return out;
}

// The words of a text, upper-cased, split at any white space the sentences may hold.
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::string word;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = 0;
        if (whiteSpaceAt(s, i, &len)) {
            if (!word.empty()) out.push_back(upperCase(word));
            word.clear();
            i += len;
        } else {
            word += s[i++];
        }
    }
    if (!word.empty()) out.push_back(upperCase(word));
    return out;
}

// Where the gap stands among the words: the "_", or the answer itself.
std::size_t gapAt(const std::vector<std::string>& w, const SentenceEntry& e, GapKind gap) {
    std::string mark = gap == GapKind::Underscore ? "_" : upperCase(e.answer);
    return static_cast<std::size_t>(std::find(w.begin(), w.end(), mark) - w.begin());
}

// The sentence as the completed view reads it ("_" in articles stands for no article).
std::string completed(const SentenceEntry& e, GapKind gap) {
    std::vector<std::string> w = words(e.sentence);
    std::string out;
    for (const std::string& word : w) {
        std::string text = gap == GapKind::Underscore && word == "_" ? upperCase(e.answer) : word;
        if (text == "_") continue;
        if (!out.empty()) out += ' ';
        out += text;
    }
    return out;
}

std::string sortedChoices(const SentenceEntry& e) {
    std::vector<std::string> c;
    for (const std::string& choice : e.choiceList()) c.push_back(upperCase(choice));
    std::sort(c.begin(), c.end());
    std::string out;
    for (const std::string& choice : c) out += choice + ",";
    return out;
}

TEST(BankContent, NoPointIsTestedTwiceInTheSameFrameWithTheSameChoices) {
    // Same answer, same choices and the same words on either side of the gap: the learner
    // meets the same item twice.
    for (const Shipped& b : shippedBanks()) {
        std::map<std::string, std::size_t> seen;
        for (std::size_t i = 0; i < b.entries.size(); ++i) {
            const SentenceEntry& e = b.entries[i];
            std::vector<std::string> w = words(e.sentence);
            std::size_t at = gapAt(w, e, b.gap);
            std::string before = at > 0 && at <= w.size() ? w[at - 1] : "";
            std::string after = at + 1 < w.size() ? w[at + 1] : "";
            std::string key = sortedChoices(e) + "\t" + upperCase(e.answer) + "\t" + before + "\t" + after;
            auto [it, fresh] = seen.emplace(key, i);
            if (!fresh)
                ADD_FAILURE() << b.at(i)
                              << "tests the same point in the same frame with the same choices as line "
                              << b.line(it->second);
        }
    }
}

TEST(BankContent, ASentenceStandsInOneBankAndTwiceOnlyForAnotherAnswer) {
    std::map<std::string, std::pair<const Shipped*, std::size_t>> seen;
    std::vector<Shipped> banks = shippedBanks();
    for (const Shipped& b : banks) {
        for (std::size_t i = 0; i < b.entries.size(); ++i) {
            const SentenceEntry& e = b.entries[i];
            auto [it, fresh] = seen.emplace(completed(e, b.gap), std::make_pair(&b, i));
            if (fresh) continue;
            const auto& [other, j] = it->second;
            if (other != &b)
                ADD_FAILURE() << b.at(i) << "the same sentence stands in " << other->file << ":"
                              << other->line(j);
            else if (upperCase(other->entries[j].answer) == upperCase(e.answer))
                ADD_FAILURE() << b.at(i) << "the same sentence with the same answer stands at line "
                              << b.line(j);
        }
    }
}

TEST(BankContent, APhrasalVerbIsTestedAtMostTwiceWithOneKindOfGap) {
    // A second item on a verb is there for another meaning; a third with the same kind of gap
    // (the whole verb, the verb alone, the particle alone) only repeats it.
    const std::set<std::string> particles = {"ABOUT", "ACROSS",  "AFTER", "ALONG", "AROUND", "AT",
                                             "AWAY",  "BACK",    "BY",    "DOWN",  "FOR",    "IN",
                                             "INTO",  "OF",      "OFF",   "ON",    "OUT",    "OVER",
                                             "ROUND", "THROUGH", "TO",    "UP",    "WITH",   "WITHOUT"};
    for (const Shipped& b : shippedBanks()) {
        if (b.file != "phrasal_verbs.tsv") continue;
        std::map<std::string, std::vector<std::size_t>> tested;
        for (std::size_t i = 0; i < b.entries.size(); ++i) {
            const SentenceEntry& e = b.entries[i];
            std::vector<std::string> w = words(e.sentence);
            std::size_t at = gapAt(w, e, b.gap);
            std::string answer = upperCase(e.answer);
            bool severalWords = false, allParticles = true;
            for (const std::string& c : e.choiceList()) {
                severalWords = severalWords || c.find(' ') != std::string::npos;
                allParticles = allParticles && particles.count(upperCase(c)) > 0;
            }
            std::string key;
            if (severalWords)
                key = "whole verb " + answer;
            else if (allParticles)
                key = "particle " + (at > 0 ? w[at - 1] : "") + " " + answer;
            else
                key = "verb " + answer + " " + (at + 1 < w.size() ? w[at + 1] : "");
            std::vector<std::size_t>& lines = tested[key];
            lines.push_back(i);
            if (lines.size() == 3)
                ADD_FAILURE() << b.at(i) << "the " << key << " is tested a third time (lines "
                              << b.line(lines[0]) << " and " << b.line(lines[1]) << ")";
        }
    }
}

TEST(BankContent, PrepositionDistractorsArePrepositionsOrTheLearnersRealMixUps) {
    const std::set<std::string> alsoPrepositions = {"AS",     "BENEATH", "BEYOND", "DOWN",
                                                    "EXCEPT", "OFF",     "UP",     "WITHIN"};
    const std::set<std::string> mixUps = {"AGO",  "ALTHOUGH", "DESPITE OF", "EVEN THOUGH", "IN SPITE",
                                          "THAN", "THOUGH",   "UNLESS",     "WHILE"};
    for (const Shipped& b : shippedBanks()) {
        if (b.gap != GapKind::AnswerWord) continue;
        std::set<std::string> answers;
        for (const SentenceEntry& e : b.entries) answers.insert(upperCase(e.answer));
        for (std::size_t i = 0; i < b.entries.size(); ++i)
            for (const std::string& c : b.entries[i].choiceList()) {
                std::string u = upperCase(c);
                if (!answers.count(u) && !alsoPrepositions.count(u) && !mixUps.count(u))
                    ADD_FAILURE() << b.at(i) << "the distractor \"" << c
                                  << "\" is neither a preposition nor a mix-up learners make";
            }
    }
}

// The verb form of a past tenses answer, told by its auxiliaries.
std::string pastForm(const std::string& answer) {
    std::vector<std::string> w = words(answer);
    auto has = [&](const char* word) { return std::find(w.begin(), w.end(), word) != w.end(); };
    bool ing = w.back().size() > 3 && w.back().compare(w.back().size() - 3, 3, "ING") == 0;
    if (has("USED") || has("USE")) return "used to";
    if (has("GOING")) return "was going to";
    bool had = has("HAD") || has("HADN'T");
    bool have = has("HAVE") || has("HAS") || has("HAVEN'T") || has("HASN'T");
    if (had && w.size() > 1 && has("BEEN") && ing) return "past perfect continuous";
    if (had && w.size() > 1) return "past perfect";
    if (have) return "present perfect";
    if ((has("WAS") || has("WERE") || has("WASN'T") || has("WEREN'T")) && ing) return "past continuous";
    return "past simple";
}

TEST(BankContent, PastTensesSpreadOverTheirForms) {
    // Every form is taught by at least 6% of the bank; none takes over: the past simple holds at
    // most 45% and the present perfect, simple and continuous, at most a sixth.
    const std::map<std::string, std::size_t> maxPercent = {{"past simple", 45}, {"present perfect", 17}};
    const char* forms[] = {"past simple",     "past continuous", "past perfect", "past perfect continuous",
                           "present perfect", "used to"};
    for (const Shipped& b : shippedBanks()) {
        if (b.file != "past_tenses.tsv") continue;
        std::size_t all = b.entries.size();
        std::map<std::string, std::size_t> count;
        for (std::size_t i = 0; i < all; ++i) {
            std::string form = pastForm(b.entries[i].answer);
            std::size_t n = ++count[form];
            auto max = maxPercent.find(form);
            if (max != maxPercent.end() && n * 100 > all * max->second && (n - 1) * 100 <= all * max->second)
                ADD_FAILURE() << b.at(i) << form << " holds more than " << max->second << "% of the bank";
        }
        for (const char* form : forms)
            EXPECT_GE(count[form] * 100, all * 6) << b.file << ": " << form << " has only " << count[form]
                                                  << " entries, fewer than 6% of the bank";
    }
}

TEST(BankContent, WishesAndIfOnlyAreAtMostATenthOfTheConditionals) {
    for (const Shipped& b : shippedBanks()) {
        if (b.file != "conditionals.tsv") continue;
        std::size_t wishes = 0;
        for (std::size_t i = 0; i < b.entries.size(); ++i) {
            std::string s = " " + completed(b.entries[i], b.gap) + " ";
            bool wish = s.find(" WISH") != std::string::npos || s.find(" IF ONLY ") != std::string::npos;
            if (wish && ++wishes * 10 > b.entries.size() && (wishes - 1) * 10 <= b.entries.size())
                ADD_FAILURE() << b.at(i) << "more than a tenth of the bank is wishes and \"if only\"";
        }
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
        {"answer not a choice", "She is _ teacher.\ta,an,the\tA", GapKind::Underscore,
         "not one of the choices"},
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
        if (c.gap == GapKind::AnswerWord)
            text = std::string(bankHeader) + "\nWe met at noon .\tat,on\tat\n" + c.line + "\n";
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
                       "We sit in\xC2\xA0"
                       "front of the house in the garden.\tin,on\tin\n";
    Bank underscore = parseBank(text.substr(0, text.find("We sit")), "f.tsv", GapKind::Underscore);
    EXPECT_TRUE(underscore.problems.empty());
    EXPECT_EQ(underscore.entries.at(0).choiceList(), (std::vector<std::string>{"The", " A"}));
    Bank words = parseBank(std::string(bankHeader) +
                               "\nWe sit in\xC2\xA0"
                               "front of the house in the garden.\tin,on\tin\n",
                           "f.tsv", GapKind::AnswerWord);
    EXPECT_TRUE(words.problems.empty());
}

}  // namespace
}  // namespace lx
