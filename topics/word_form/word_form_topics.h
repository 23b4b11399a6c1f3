#pragma once
#include "platform/module_loader.h"
#include "platform/services.h"

namespace lx {

// Registers English verbs and plurals when their banks are compiled in.
void registerWordFormTopics(ModuleRegistry& registry, Services& services);

}  // namespace lx
