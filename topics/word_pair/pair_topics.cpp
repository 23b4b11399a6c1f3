#include "topics/word_pair/pair_topics.h"

#include <memory>

#include "topics/word_pair/pair_topic.h"

namespace lx {

void registerPairTopics(ModuleRegistry& registry, Services& services) {
    for (const PairTopicSettings& settings : allPairSettings()) {
        std::string_view text = builtInPairBank(settings.bank);
        if (text.empty() || !settings.topic) continue;
        // Read at the topic's first load, with its partner index, and kept for the rest of
        // the run (nothing of it stands between the start and the first picture). A line
        // that cannot be read is left out (the bank test names it); the rounds play the rest.
        auto bank = std::make_shared<std::shared_ptr<const PairWords>>();
        registry.add(std::string(settings.topic->module), [&services, &settings, text, bank] {
            if (!*bank)
                *bank = std::make_shared<const PairWords>(parsePairBank(text, settings.bank + ".tsv").pairs);
            return std::make_unique<PairTopic>(services, settings, *bank);
        });
    }
}

}  // namespace lx
