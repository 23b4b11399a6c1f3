#pragma once
// The word-form banks: tab-separated files compiled into the program, one entry per line
// under a header line. Verbs: base form, past simple, past participle, in lower case, a
// form with two standard variants holding both joined by "/". Plurals: singular, plural.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

struct VerbEntry {
    std::string base, past, participle;
};

struct NounEntry {
    std::string singular, plural;
};

struct WordBankProblem {
    std::string file;
    std::size_t line = 0;  // 1-based, the header is line 1
    std::string rule;
    std::string describe() const { return file + ":" + std::to_string(line) + ": " + rule; }
};

template <class Entry>
struct WordBank {
    std::vector<Entry> entries;
    std::vector<WordBankProblem> problems;  // empty for a sound bank
};

inline constexpr std::string_view verbsHeader = "base\tpast\tparticiple";
inline constexpr std::string_view pluralsHeader = "singular\tplural";
// The longest word that the answer field is laid out for.
inline constexpr std::size_t longestVerbForm = 10;  // letters of one variant
inline constexpr std::size_t longestNoun = 12;

// Read a bank and check every rule the round relies on. Entries that break a rule are
// reported and left out; the round plays the rest.
WordBank<VerbEntry> parseVerbs(std::string_view text, const std::string& file);
WordBank<NounEntry> parsePlurals(std::string_view text, const std::string& file);

// The pieces of `text` between the `separator`s ("a/b" -> a, b; "" -> one empty piece).
std::vector<std::string> splitAt(std::string_view text, char separator);
// The variants of a form, main one first ("shrank/shrunk" -> shrank, shrunk).
inline std::vector<std::string> variantsOf(std::string_view form) {
    return splitAt(form, '/');
}

// The compiled-in bank files ("verbs", "plurals"); empty when there is none.
std::string_view builtInWordBank(std::string_view name);

}  // namespace lx
