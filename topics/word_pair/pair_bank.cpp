#include "topics/word_pair/pair_bank.h"

#include <algorithm>
#include <set>

namespace lx {
namespace {

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Trims the text and reduces every run of spaces inside it to one.
std::string tidy(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (space(c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::size_t wordCount(std::string_view s) {
    return s.empty() ? 0 : static_cast<std::size_t>(std::count(s.begin(), s.end(), ' ')) + 1;
}

bool letter(char c) {
    return c >= 'a' && c <= 'z';
}

// The characters of a text outside its hint: letters, single inner spaces, and hyphens
// between letters where they are allowed.
bool plainText(std::string_view s, bool hyphens) {
    if (s.empty() || !letter(s.front()) || !letter(s.back())) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (letter(c)) continue;
        if (c == ' ' && s[i - 1] != ' ') continue;
        if (c == '-' && hyphens && letter(s[i - 1]) && letter(s[i + 1])) continue;
        return false;
    }
    return true;
}

bool verb(std::string_view s) {
    return s.starts_with("to ");
}

}  // namespace

std::string_view withoutHint(std::string_view word) {
    std::size_t open = word.find(" (");
    if (open == std::string_view::npos || word.back() != ')') return word;
    return word.substr(0, open);
}

PairBank parsePairBank(std::string_view text, const std::string& file) {
    PairBank bank;
    std::size_t lineNo = 0;
    auto problem = [&](std::string rule) { bank.problems.push_back({file, lineNo, std::move(rule)}); };
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);  // the last line's end
    for (std::size_t start = 0; !text.empty() && start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (lineNo == 1) {
            if (line != pairBankHeader) problem("the first line must be the header \"word<TAB>partner\"");
            continue;
        }
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos) {
            problem("an entry has exactly two texts separated by one tab");
            continue;
        }
        WordPair pair{tidy(line.substr(0, tab)), tidy(line.substr(tab + 1))};
        if (pair.first.empty() || pair.partner.empty()) {
            problem("neither text of an entry may be empty");
            continue;
        }
        bank.pairs.push_back(std::move(pair));
        bank.lines.push_back(lineNo);
    }
    if (text.empty()) bank.problems.push_back({file, 1, "the bank is empty"});
    return bank;
}

std::vector<PairProblem> pairRuleProblems(const PairBank& bank, const std::string& file,
                                          const PairRules& rules) {
    std::vector<PairProblem> out;
    if (bank.pairs.size() != rules.pairs)
        out.push_back({file, 1,
                       "the bank holds " + std::to_string(rules.pairs) + " pairs, this one " +
                           std::to_string(bank.pairs.size())});
    std::set<std::pair<std::string, std::string>> seen;
    for (std::size_t i = 0; i < bank.pairs.size(); ++i) {
        const WordPair& p = bank.pairs[i];
        std::size_t line = i < bank.lines.size() ? bank.lines[i] : 0;
        auto problem = [&](std::string rule) { out.push_back({file, line, std::move(rule)}); };
        std::string_view word = withoutHint(p.first);
        if (word.size() != p.first.size()) {
            std::string_view hint(p.first);
            hint.remove_prefix(word.size() + 2);  // " ("
            hint.remove_suffix(1);                // ")"
            if (!plainText(hint, false))
                problem("a sense hint is lower case words in parentheses: \"" + p.first + "\"");
        }
        if (!plainText(word, rules.hyphens))
            problem("the first word is lower case a to z with single spaces" +
                    std::string(rules.hyphens ? " and hyphens" : "") + ": \"" + p.first + "\"");
        if (!plainText(p.partner, false))
            problem("the partner is lower case a to z with single spaces: \"" + p.partner + "\"");
        if (p.first.size() > 19) problem("the first word has at most 19 characters: \"" + p.first + "\"");
        if (p.partner.size() > 16) problem("the partner has at most 16 characters: \"" + p.partner + "\"");
        if (wordCount(p.first) > 3 || wordCount(p.partner) > 3) problem("a text has at most three words");
        if (verb(word) != verb(p.partner)) problem("a verb pair has \"to \" on both words");
        if (word == p.partner) problem("the partner is not the word itself");
        if (!seen.insert({p.first, p.partner}).second) problem("the entry stands twice");
        if (i > 0 && bank.pairs[i - 1].first > p.first)
            problem("the first words are in alphabetical order: \"" + p.first + "\" after \"" +
                    bank.pairs[i - 1].first + "\"");
    }
    return out;
}

}  // namespace lx
