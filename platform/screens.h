#pragma once
// A main screen's screens, by label. Going to a screen destroys the old screen's nodes
// and everything in its scope, builds the new one fresh and runs its set-up.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/handle.h"
#include "platform/node.h"

namespace lx {

class Screens {
public:
    using Build = std::function<void(Node& layer, Scope& scope)>;

    // Puts the screen layer (named `layerName`) into `parent`.
    // Each screen is a layer named by its label, placed in `parent`: beneath the
    // parent's other children when `beneath`, else on top of them.
    explicit Screens(Node& parent, bool beneath = false);
    ~Screens();

    void add(std::string label, Build build);
    // Safe to call from a handler of the current screen and from a screen's set-up (the
    // latter goes on to the new screen once the set-up returns).
    void go(const std::string& label);
    const std::string& label() const { return label_; }
    Node& layer() { return *layer_; }
    Scope& scope() { return *scope_; }
    // Leaves the current screen for none (unloading).
    void close();

private:
    Node& parent_;
    bool beneath_;
    Node* layer_ = nullptr;
    std::unique_ptr<Scope> scope_;
    std::map<std::string, Build> builds_;
    std::string label_;
    bool building_ = false;
    std::string next_;
};

}  // namespace lx
