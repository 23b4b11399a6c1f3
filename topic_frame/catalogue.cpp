#include "topic_frame/catalogue.h"

#include <array>

namespace lx {
namespace {

constexpr std::array<TopicInfo, 10> topics{{
    {"articles", 1, "ARTICLES", "A \xC2\xB7 AN \xC2\xB7 THE", Colour::rgb(0xFF6B6B), "articles", 293,
     Family::SentenceGap},
    {"prepositions", 2, "PREPOSITIONS", "IN \xC2\xB7 ON \xC2\xB7 AT", Colour::rgb(0x1FB5A8), "prepositions",
     259, Family::SentenceGap},
    {"pronouns", 3, "PRONOUNS", "HE \xC2\xB7 SHE \xC2\xB7 IT", Colour::rgb(0x927EFF), "pronouns", 299,
     Family::SentenceGap},
    {"past_tenses", 4, "PAST TENSES", "-ED", Colour::rgb(0xFFB627), "pastsensessssss", 298,
     Family::SentenceGap},
    {"english_verbs", 5, "ENGLISH VERBS", "GO WENT GONE", Colour::rgb(0x4FC3F7), "verbss", 290,
     Family::WordForm},
    {"plurals", 6, "PLURALS", "ONE \xE2\x86\x92 MANY", Colour::rgb(0x7BD389), "pluralsss", 267,
     Family::WordForm},
    {"synonyms", 7, "SYNONYMS", "BIG = LARGE", Colour::rgb(0xFF8FB1), "synonymspremium", 237,
     Family::WordPair},
    {"antonyms", 8, "ANTONYMS", "HOT \xE2\x89\xA0 COLD", Colour::rgb(0xF28C38), "antonymspremium", 248,
     Family::WordPair},
    {"conditionals", 9, "CONDITIONALS", "IF \xE2\x80\xA6", Colour::rgb(0x6FA8FF), "CONDITIONALS", 316,
     Family::SentenceGap},
    {"phrasal_verbs", 10, "PHRASAL VERBS", "GIVE UP", Colour::rgb(0xE6CF4A), "phrasalverbs", 317,
     Family::SentenceGap},
}};

template <class Match>
const TopicInfo* findTopic(Match match) {
    for (const TopicInfo& t : topics)
        if (match(t)) return &t;
    return nullptr;
}

}  // namespace

std::span<const TopicInfo> catalogue() {
    return topics;
}

const TopicInfo* topicByModule(std::string_view module) {
    return findTopic([&](const TopicInfo& t) { return t.module == module; });
}
const TopicInfo* topicByNumber(int number) {
    return findTopic([&](const TopicInfo& t) { return t.number == number; });
}
const TopicInfo* topicByGame(int gameID) {
    return findTopic([&](const TopicInfo& t) { return t.gameID == gameID; });
}

}  // namespace lx
