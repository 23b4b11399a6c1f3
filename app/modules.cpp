#include "app/modules.h"

#include "topics/sentence_gap/sentence_topics.h"

namespace lx {

void registerModules(ModuleRegistry& registry, Services& services) {
    registerSentenceTopics(registry, services);
}

}  // namespace lx
