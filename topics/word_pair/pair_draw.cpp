#include "topics/word_pair/pair_draw.h"

#include <algorithm>
#include <cctype>

#include "platform/node.h"

namespace lx {
namespace {

std::string key(std::string_view word) {
    std::string out(withoutHint(word));
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

PartnerIndex::PartnerIndex(const std::vector<WordPair>& bank) {
    for (const WordPair& p : bank) {
        partners_[key(p.first)].insert(key(p.partner));
        partners_[key(p.partner)].insert(key(p.first));
    }
}

bool PartnerIndex::related(std::string_view word, std::string_view other) const {
    std::string w = key(word), o = key(other);
    if (w == o) return true;
    auto it = partners_.find(w);
    return it != partners_.end() && it->second.count(o) > 0;
}

std::optional<std::size_t> falseOffer(const std::vector<WordPair>& words, std::size_t current,
                                      const PartnerIndex& index) {
    const std::size_t n = words.size();
    if (current >= n) return std::nullopt;
    const std::string& word = words[current].first;
    std::size_t at = n - 1 - current;
    for (std::size_t tried = 0; tried < n; ++tried, at = at == 0 ? n - 1 : at - 1)
        if (!index.related(word, words[at].first)) return at;
    return std::nullopt;
}

std::vector<std::string> wrongOptions(const std::vector<WordPair>& words, std::size_t current,
                                      std::size_t count, const PartnerIndex& index) {
    std::vector<std::string> out;
    const std::size_t n = words.size();
    if (current >= n) return out;
    const std::string& word = words[current].first;
    for (std::size_t step = 1; step < n && out.size() < count; ++step) {
        const std::string& option = words[(current + step) % n].partner;
        bool offered =
            std::any_of(out.begin(), out.end(), [&](const std::string& o) { return key(o) == key(option); });
        if (!offered && !index.related(word, option)) out.push_back(option);
    }
    return out;
}

bool drawBoard(std::vector<WordPair>& words, std::size_t from, std::size_t count) {
    if (from > words.size() || words.size() - from < count) return false;
    std::vector<std::string> shown;
    auto clashes = [&shown](const WordPair& p) {
        for (const std::string& text : {upperCase(p.first), upperCase(p.partner)})
            if (std::find(shown.begin(), shown.end(), text) != shown.end()) return true;
        return false;
    };
    for (std::size_t place = from; place < from + count; ++place) {
        std::size_t fit = place;
        while (fit < words.size() && clashes(words[fit])) ++fit;
        if (fit < words.size() && fit != place)
            std::rotate(words.begin() + static_cast<std::ptrdiff_t>(place),
                        words.begin() + static_cast<std::ptrdiff_t>(fit),
                        words.begin() + static_cast<std::ptrdiff_t>(fit) + 1);
        shown.push_back(upperCase(words[place].first));
        shown.push_back(upperCase(words[place].partner));
    }
    return true;
}

}  // namespace lx
