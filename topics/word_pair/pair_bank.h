#pragma once
// Word-pair banks: tab-separated files compiled into the program, one pair a line (the
// first word and its partner) under the header "word<TAB>partner".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

struct WordPair {
    std::string first;    // the word asked about
    std::string partner;  // its synonym or antonym
    bool operator==(const WordPair&) const = default;
};

struct PairProblem {
    std::string file;
    std::size_t line = 0;  // 1-based, the header is line 1
    std::string rule;
    std::string describe() const { return file + ":" + std::to_string(line) + ": " + rule; }
};

struct PairBank {
    std::vector<WordPair> pairs;
    std::vector<std::size_t> lines;     // the file line of each pair
    std::vector<PairProblem> problems;  // lines that could not be read; empty for a sound file
};

inline constexpr std::string_view pairBankHeader = "word\tpartner";

// Reads a bank. A line without exactly two texts is reported and left out; white space
// around a text and runs of spaces inside it are reduced, so a stray space never reaches
// the screen. The rules of a good bank are pairRuleProblems().
PairBank parsePairBank(std::string_view text, const std::string& file);

// What a bank's entries must be. `hyphens`: the synonyms' first words may hold a hyphen.
struct PairRules {
    std::size_t pairs = 0;  // how many the bank holds
    bool hyphens = false;
};
// Every rule an entry breaks, with its line: lower case letters a to z and single spaces
// (and hyphens in first words where allowed), one to three words, first words of at most
// 19 characters with an optional sense hint in parentheses at the end, partners of at most
// 16 and without parentheses, "to " on both words of a verb pair or on neither, a partner
// that is not the word itself, no entry twice, first words in alphabetical order.
std::vector<PairProblem> pairRuleProblems(const PairBank& bank, const std::string& file,
                                          const PairRules& rules);

// The word without its sense hint: "light (weight)" is "light".
std::string_view withoutHint(std::string_view word);

// The compiled-in bank by name ("antonyms"); empty when there is none.
std::string_view builtInPairBank(std::string_view name);

}  // namespace lx
