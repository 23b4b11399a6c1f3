#pragma once
#include "platform/module_loader.h"
#include "platform/services.h"

namespace lx {

// Registers every sentence topic whose bank is compiled in.
void registerSentenceTopics(ModuleRegistry& registry, Services& services);

}  // namespace lx
