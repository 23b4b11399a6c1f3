#pragma once
#include "platform/module_loader.h"
#include "platform/services.h"

namespace lx {

// Registers every topic module the app ships, by its name.
void registerModules(ModuleRegistry& registry, Services& services);

}  // namespace lx
