#pragma once
#include "platform/module_loader.h"
#include "platform/services.h"

namespace lx {

// Registers the synonyms and antonyms topics whose banks are compiled in.
void registerPairTopics(ModuleRegistry& registry, Services& services);

}  // namespace lx
