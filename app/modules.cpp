#include "app/modules.h"

#include "topics/sentence_gap/sentence_topics.h"
#include "topics/word_pair/pair_topics.h"

namespace lx {

void registerModules(ModuleRegistry& registry, Services& services) {
    registerSentenceTopics(registry, services);
    registerPairTopics(registry, services);
}

}  // namespace lx
