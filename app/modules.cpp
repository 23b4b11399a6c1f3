#include "app/modules.h"

namespace lx {

void registerModules(ModuleRegistry&, Services&) {
    // Topics join here as they are built: registry.add("articles", ...).
}

}  // namespace lx
