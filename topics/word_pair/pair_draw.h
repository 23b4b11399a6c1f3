#pragma once
// What the quiz rounds offer besides the right partner: the word shown for a "false" item
// and the three wrong options of a choice item. Neither may be a right answer: a word is
// compared with every partner the bank gives it, in both directions of every pair, and
// without its sense hint ("light (weight)" is "light").

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "topics/word_pair/pair_bank.h"

namespace lx {

class PartnerIndex {
public:
    explicit PartnerIndex(const std::vector<WordPair>& bank);
    // True when `other` is `word` itself or one of its partners in the bank.
    bool related(std::string_view word, std::string_view other) const;

private:
    std::unordered_map<std::string, std::unordered_set<std::string>> partners_;  // by the word without hint
};

// A bank with its partner index: built once and shared by every load of its topic.
struct PairWords {
    explicit PairWords(std::vector<WordPair> bank) : pairs(std::move(bank)), partners(pairs) {}
    std::vector<WordPair> pairs;
    PartnerIndex partners;
};

// The entry whose first word a "false" item offers for the item at `current`: the entry at
// the mirrored position (the list's length - 1 - current), or, when its first word is
// related to the item's first word, the next one before it (round the list) that is not.
// Nothing when every first word of the list is related.
std::optional<std::size_t> falseOffer(const std::vector<WordPair>& words, std::size_t current,
                                      const PartnerIndex& index);

// The `count` wrong options of the choice item at `current`: the partners of the entries
// after it in order (round the list), leaving out every partner related to the item's
// first word and every text already offered. Fewer when the list has no more.
std::vector<std::string> wrongOptions(const std::vector<WordPair>& words, std::size_t current,
                                      std::size_t count, const PartnerIndex& index);

// Draws the pairs of a board of `count` at `from` of `words`: each place takes the next pair
// of the list whose two texts (in capitals) stand nowhere else on the board yet, moved up
// into that place, the pairs it passed keeping their order behind it. Where no later pair
// fits, the place keeps the pair it had. False when fewer than `count` pairs remain.
bool drawBoard(std::vector<WordPair>& words, std::size_t from, std::size_t count);

}  // namespace lx
