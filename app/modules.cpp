#include "app/modules.h"

#include "topics/sentence_gap/sentence_topics.h"
#include "topics/word_pair/pair_topics.h"
#include "topics/word_form/word_form_topics.h"

namespace lx {

void registerModules(ModuleRegistry& registry, Services& services) {
    registerSentenceTopics(registry, services);
    registerPairTopics(registry, services);
    registerWordFormTopics(registry, services);
}

}  // namespace lx
