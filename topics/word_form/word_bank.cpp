#include "topics/word_form/word_bank.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>

namespace lx {
namespace {

bool lowerLetters(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool capitalised(std::string_view s) {
    return !s.empty() && s[0] >= 'A' && s[0] <= 'Z';
}

// Lower case, or lower case after one capital (the nationalities).
bool nounLetters(std::string_view s) {
    if (s.empty()) return false;
    std::string_view rest = capitalised(s) ? s.substr(1) : s;
    return rest.empty() || lowerLetters(rest);
}

// Walks the lines of a bank: checks the header and the number of texts on each line,
// and hands each entry's texts to `take` with the line's problem reporter.
template <std::size_t N>
std::vector<WordBankProblem> eachEntry(
    std::string_view text, const std::string& file, std::string_view header,
    const std::function<void(const std::array<std::string, N>&, const std::function<void(std::string)>&)>&
        take) {
    std::vector<WordBankProblem> problems;
    if (text.empty()) return {{file, 1, "the bank is empty"}};
    std::vector<std::string> lines = splitAt(text, '\n');
    if (text.back() == '\n') lines.pop_back();  // the last line's end
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        auto problem = [&, lineNo = i + 1](std::string rule) {
            problems.push_back({file, lineNo, std::move(rule)});
        };
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (i == 0) {
            if (line != header) problem("the first line must be the header \"" + std::string(header) + "\"");
        } else if (line.empty()) {
            problem("empty line");
        } else if (auto fields = splitAt(line, '\t'); fields.size() != N) {
            problem("an entry has exactly " + std::to_string(N) + " texts, this one has " +
                    std::to_string(fields.size()));
        } else {
            std::array<std::string, N> texts;
            std::move(fields.begin(), fields.end(), texts.begin());
            take(texts, problem);
        }
    }
    return problems;
}

}  // namespace

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        std::size_t at = text.find(separator, start);
        out.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

WordBank<VerbEntry> parseVerbs(std::string_view text, const std::string& file) {
    WordBank<VerbEntry> bank;
    std::set<std::string> bases;
    bank.problems = eachEntry<3>(text, file, verbsHeader, [&](const auto& t, const auto& problem) {
        bool sound = true;
        auto fail = [&](std::string rule) {
            problem(std::move(rule));
            sound = false;
        };
        if (!lowerLetters(t[0])) fail("the base form \"" + t[0] + "\" holds only the letters a to z");
        for (const std::string* form : {&t[1], &t[2]}) {
            auto variants = variantsOf(*form);
            if (variants.size() > 2) fail("the form \"" + *form + "\" holds at most one \"/\"");
            for (const std::string& v : variants) {
                if (!lowerLetters(v))
                    fail("each variant of \"" + *form + "\" is one or more of the letters a to z");
                else if (v.size() > longestVerbForm)
                    fail("the form \"" + v + "\" is longer than " + std::to_string(longestVerbForm) +
                         " letters");
            }
            if (variants.size() == 2 && variants[0] == variants[1])
                fail("the two variants of \"" + *form + "\" differ");
        }
        if (sound && !bases.insert(t[0]).second) fail("the base form \"" + t[0] + "\" has an entry already");
        if (sound) bank.entries.push_back({t[0], t[1], t[2]});
    });
    return bank;
}

WordBank<NounEntry> parsePlurals(std::string_view text, const std::string& file) {
    WordBank<NounEntry> bank;
    std::set<std::pair<std::string, std::string>> seen;
    bank.problems = eachEntry<2>(text, file, pluralsHeader, [&](const auto& t, const auto& problem) {
        bool sound = true;
        auto fail = [&](std::string rule) {
            problem(std::move(rule));
            sound = false;
        };
        for (const std::string& word : t) {
            if (!nounLetters(word))
                fail("the word \"" + word + "\" is letters only, lower case after an optional capital");
            else if (word.size() > longestNoun)
                fail("the word \"" + word + "\" is longer than " + std::to_string(longestNoun) + " letters");
        }
        if (sound && capitalised(t[0]) != capitalised(t[1]))
            fail("\"" + t[0] + "\" and \"" + t[1] + "\" are both capitalised or neither");
        if (sound && !seen.insert({t[0], t[1]}).second) fail("the entry is a duplicate");
        if (sound) bank.entries.push_back({t[0], t[1]});
    });
    return bank;
}

}  // namespace lx
