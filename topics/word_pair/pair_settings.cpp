/*
 * Keeps one fixed table row per word-pair topic and finds a row by module name; the table is built
 * on the first call and stays in place until the program ends, so references to its rows can be
 * kept.
 */
#include "topics/word_pair/pair_settings.h"

#include <vector>

namespace lx {

std::span<const PairTopicSettings> allPairSettings() {
    static const std::vector<PairTopicSettings> rows = {
        {topicByModule("synonyms"),
         "synonyms",
         "SYNONYM",
         "A",
         "A SYNONYM OF '",
         true,
         true,
         "BIG",
         "LARGE",
         {"EARLY", "SOFT", "THIN"}},
        {topicByModule("antonyms"),
         "antonyms",
         "ANTONYM",
         "AN",
         "AN ANTONYM OF '",
         false,
         false,
         "HOT",
         "COLD",
         {"TALL", "EARLY", "KIND"},
         true},
    };
    return rows;
}

const PairTopicSettings* pairSettingsFor(std::string_view module) {
    // A row whose catalogue entry is null matches no module name, so the null test must come
    // before `module` is read.
    for (const PairTopicSettings& s : allPairSettings())
        if (s.topic && s.topic->module == module) return &s;
    return nullptr;
}

}  // namespace lx
