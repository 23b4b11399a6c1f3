#include "topics/sentence_gap/sentence_topics.h"

#include "topics/sentence_gap/sentence_topic.h"

#include <memory>

namespace lx {

void registerSentenceTopics(ModuleRegistry& registry, Services& services) {
    for (const RoundSettings& round : allRoundSettings()) {
        std::string_view text = builtInBank(round.module);
        const FrameSettings* frame = sentenceFrameFor(round.module);
        if (text.empty() || !frame) continue;
        // Read once for the whole run. A broken entry is left out (the bank test names it);
        // the round plays the rest.
        auto entries = std::make_shared<const std::vector<SentenceEntry>>(
            parseBank(text, round.module + ".tsv", round.gap).entries);
        registry.add(round.module, [&services, &round, frame, entries] {
            return std::make_unique<SentenceTopic>(services, *frame, round, *entries);
        });
    }
}

}  // namespace lx
