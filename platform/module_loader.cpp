/*
 * Turns an address into a module built later from the scheduler: the part before '?' picks a
 * factory from the registry, and one handle holds the timer that runs it.
 */
#include "platform/module_loader.h"

namespace lx {

const ModuleFactory* ModuleRegistry::find(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : &it->second;
}

std::string ModuleLoader::moduleName(const std::string& address) {
    return address.substr(0, address.find('?'));
}

void ModuleLoader::load(const std::string& address, Ready ready) {
    pending_.cancel();  // a new load replaces one still running
    lastAddress_ = address;
    const ModuleFactory* factory = registry_.find(moduleName(address));
    if (!factory) return;  // nothing to load: never ready
    // The timer gets its own copy, independent of the registry entry.
    ModuleFactory make = *factory;
    pending_ = scheduler_.after(0, [make = std::move(make), ready = std::move(ready)] {
        auto module = make();
        if (module) ready(std::move(module));
    });
}

}  // namespace lx
