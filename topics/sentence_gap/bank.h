#pragma once
// Sentence banks: tab-separated files compiled into the program, one entry per line
// (sentence, choices separated by ",", answer) under a header line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

struct SentenceEntry {
    std::string sentence;
    std::string choices;  // separated by ","; nothing trimmed
    std::string answer;

    std::vector<std::string> choiceList() const;
};

enum class GapKind {
    Underscore,  // the sentence holds one "_" between white space
    AnswerWord,  // the sentence holds the answer itself; each whole-word occurrence is a gap
};

struct BankProblem {
    std::string file;
    std::size_t line = 0;  // 1-based, the header is line 1
    std::string rule;
    std::string describe() const { return file + ":" + std::to_string(line) + ": " + rule; }
};

struct Bank {
    std::vector<SentenceEntry> entries;
    std::vector<BankProblem> problems;  // empty for a sound bank
};

inline constexpr std::string_view bankHeader = "sentence\tchoices\tanswer";

// Reads a bank file and checks every rule a round relies on. Entries that break a rule
// are reported and left out.
Bank parseBank(std::string_view text, const std::string& file, GapKind gap);

// True for the white space the sentences may hold: space, tab, line breaks, U+00A0.
// `at` is a byte position; `len` receives the length of the white space character.
bool whiteSpaceAt(std::string_view s, std::size_t at, std::size_t* len = nullptr);

// The compiled-in bank files by name ("articles"); empty when there is none.
std::string_view builtInBank(std::string_view name);
std::vector<std::string> builtInBankNames();

}  // namespace lx
