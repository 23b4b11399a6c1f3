#include "topics/word_pair/pair_draw.h"

#include <algorithm>
#include <cctype>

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

}  // namespace lx
