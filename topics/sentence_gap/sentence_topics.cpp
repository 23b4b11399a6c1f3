#include "topics/sentence_gap/sentence_topics.h"

#include "topics/sentence_gap/sentence_topic.h"

#include <memory>
#include <optional>

namespace lx {

void registerSentenceTopics(ModuleRegistry& registry, Services& services) {
    for (const RoundSettings& round : allRoundSettings()) {
        std::string_view text = builtInBank(round.module);
        const FrameSettings* frame = sentenceFrameFor(round.module);
        if (text.empty() || !frame) continue;
        // Read at the topic's first load and kept for the rest of the run (nothing of it
        // stands between the start and the first picture). A broken entry is left out (the
        // bank test names it); the round plays the rest.
        auto entries = std::make_shared<std::optional<std::vector<SentenceEntry>>>();
        registry.add(round.module, [&services, &round, frame, text, entries] {
            if (!*entries) *entries = parseBank(text, round.module + ".tsv", round.gap).entries;
            return std::make_unique<SentenceTopic>(services, *frame, round, **entries);
        });
    }
}

}  // namespace lx
