#pragma once
// Loading modules of the app by name. In this build every module is compiled in and
// found in a registry; the address still names the module file as on the device.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/handle.h"
#include "platform/node.h"
#include "platform/scheduler.h"

namespace lx {

// What the platform knows of a loaded module: it is the root node of its own screens,
// and whoever puts it into the tree owns it from then on.
class Module : public Node {
public:
    using Node::Node;
};

using ModuleFactory = std::function<std::unique_ptr<Module>()>;

class ModuleRegistry {
public:
    void add(std::string name, ModuleFactory factory) { factories_[std::move(name)] = std::move(factory); }
    const ModuleFactory* find(const std::string& name) const;

private:
    std::map<std::string, ModuleFactory> factories_;
};

class ModuleLoader {
public:
    using Ready = std::function<void(std::unique_ptr<Module>)>;
    ModuleLoader(const ModuleRegistry& registry, Scheduler& scheduler) : registry_(registry), scheduler_(scheduler) {}

    // Starts loading the module that `address` names ("articles?nf=1234"). A load still
    // running is replaced. `ready` comes later, never inside load(); a name without a
    // module never reports ready.
    void load(const std::string& address, Ready ready);
    void cancel() { pending_.cancel(); }
    bool loading() const { return pending_.active(); }
    const std::string& lastAddress() const { return lastAddress_; }
    static std::string moduleName(const std::string& address);

private:
    const ModuleRegistry& registry_;
    Scheduler& scheduler_;
    Handle pending_;
    std::string lastAddress_;
};

}  // namespace lx
