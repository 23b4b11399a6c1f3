/*
 * Turns the text of a sentence bank into checked entries. parseBank() walks the text line by line,
 * splits each line at its tabs and tests the entry against the rules for its kind of gap, with the
 * white space helpers deciding where a word or gap ends. A broken rule becomes a problem with its
 * line number, and reading goes on, so one pass reports the faults of the whole file.
 */
#include "topics/sentence_gap/bank.h"

#include <algorithm>
#include <set>

#include "platform/node.h"

namespace lx {

// Splits at each comma and keeps the pieces as they are: "a, an" gives "a" and " an". There is
// always at least one piece, and a trailing comma adds an empty one.
std::vector<std::string> SentenceEntry::choiceList() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = choices.find(',', start);
        out.push_back(choices.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool whiteSpaceAt(std::string_view s, std::size_t at, std::size_t* len) {
    if (at >= s.size()) return false;
    char c = s[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        if (len) *len = 1;
        return true;
    }
    // U+00A0 takes two bytes in UTF-8, C2 A0, so both must be present and the length is 2.
    if (static_cast<unsigned char>(c) == 0xC2 && at + 1 < s.size() && static_cast<unsigned char>(s[at + 1]) == 0xA0) {
        if (len) *len = 2;
        return true;
    }
    return false;
}

namespace {

bool whiteSpaceBefore(std::string_view s, std::size_t at) {
    if (at == 0) return false;
    if (whiteSpaceAt(s, at - 1)) return true;
    // A U+00A0 before `at` ends in the byte A0, which is not white space by itself, so the check
    // starts two bytes back. The test for C2 is needed because a plain space there, as in " x_",
    // does not touch the gap.
    return at >= 2 && whiteSpaceAt(s, at - 2) && static_cast<unsigned char>(s[at - 2]) == 0xC2;
}

// Whole-word occurrences of `word` with white space on both sides.
std::size_t wholeWordCount(std::string_view s, std::string_view word) {
    std::size_t n = 0;
    // A word at the very start or end of the sentence is not counted, since it lacks white space
    // on one side; nor is one followed by a full stop.
    for (std::size_t at = s.find(word); at != std::string_view::npos; at = s.find(word, at + 1))
        if (whiteSpaceBefore(s, at) && whiteSpaceAt(s, at + word.size())) ++n;
    return n;
}

}  // namespace

Bank parseBank(std::string_view text, const std::string& file, GapKind gap) {
    Bank bank;
    std::size_t lineNo = 0, start = 0;
    std::set<std::string> seen;
    auto problem = [&](std::string rule) { bank.problems.push_back({file, lineNo, std::move(rule)}); };
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A last line without a line break puts start past the end, and a final line break puts it
        // exactly at the end. Both stop the loop, so neither yields an extra empty line.
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNo == 1) {
            if (line != bankHeader) problem("the first line must be the header \"sentence<TAB>choices<TAB>answer\"");
            // The first line is never read as an entry, even when it is not the header.
            continue;
        }
        if (line.empty()) {
            problem("empty line");
            continue;
        }
        std::vector<std::string> fields;
        std::size_t f = 0;
        for (;;) {
            std::size_t tab = line.find('\t', f);
            fields.emplace_back(line.substr(f, tab == std::string_view::npos ? std::string_view::npos : tab - f));
            if (tab == std::string_view::npos) break;
            f = tab + 1;
        }
        if (fields.size() != 3) {
            problem("an entry has exactly three texts, this one has " + std::to_string(fields.size()));
            continue;
        }
        SentenceEntry e{fields[0], fields[1], fields[2]};
        auto choices = e.choiceList();
        // Remembers the number of problems so far; the entry is kept only if the checks below add
        // none.
        std::size_t before = bank.problems.size();
        if (choices.size() < 2 || choices.size() > 6)
            problem("an entry has 2 to 6 choices, this one has " + std::to_string(choices.size()));
        if (std::find(choices.begin(), choices.end(), e.answer) == choices.end())
            problem("the answer \"" + e.answer + "\" is not one of the choices as written");
        // Choices are compared in upper case, so "The" and "the" count as equal, whereas the
        // answer above must match a choice exactly.
        std::set<std::string> upper;
        for (auto& c : choices)
            if (!upper.insert(upperCase(c)).second) problem("two choices are equal: \"" + c + "\"");
        std::string_view s = e.sentence;
        if (gap == GapKind::Underscore) {
            std::size_t count = static_cast<std::size_t>(std::count(s.begin(), s.end(), '_'));
            std::size_t at = s.find('_');
            if (count != 1) problem("the sentence holds exactly one \"_\", this one holds " + std::to_string(count));
            else if (!whiteSpaceBefore(s, at) || !whiteSpaceAt(s, at + 1))
                problem("the \"_\" has white space on both sides");
        } else {
            if (s.find('_') != std::string_view::npos) problem("the sentence holds no \"_\"");
            if (wholeWordCount(upperCase(s), upperCase(e.answer)) == 0)
                problem("the answer occurs in the sentence as a whole word with white space on both sides");
        }
        // The tab can't occur inside a field, so the joined key is unambiguous. Entries with other
        // problems are recorded too, and a repeat of one is also reported as a duplicate.
        if (!seen.insert(e.sentence + "\t" + e.choices + "\t" + e.answer).second) problem("the entry is a duplicate");
        if (bank.problems.size() == before) bank.entries.push_back(std::move(e));
    }
    if (lineNo == 0) bank.problems.push_back({file, 1, "the bank is empty"});
    return bank;
}

}  // namespace lx
