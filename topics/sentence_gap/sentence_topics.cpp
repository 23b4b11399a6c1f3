#include "topics/sentence_gap/sentence_topics.h"

#include "topics/sentence_gap/sentence_topic.h"

namespace lx {

void registerSentenceTopics(ModuleRegistry& registry, Services& services) {
    for (const RoundSettings& round : allRoundSettings()) {
        std::string_view text = builtInBank(round.module);
        const FrameSettings* frame = frameSettingsFor(round.module);
        if (text.empty() || !frame) continue;
        registry.add(round.module, [&services, &round, frame, text] {
            // A broken entry is left out (the bank test names it); the round plays the rest.
            Bank bank = parseBank(text, round.module + ".tsv", round.gap);
            return std::make_unique<SentenceTopic>(services, *frame, round, std::move(bank.entries));
        });
    }
}

}  // namespace lx
