#include "platform/screens.h"

namespace lx {

Screens::Screens(Node& parent, bool beneath) : parent_(parent), beneath_(beneath) {}

Screens::~Screens() { close(); }

void Screens::add(std::string label, Build build) { builds_[std::move(label)] = std::move(build); }

void Screens::close() {
    if (scope_) scope_->clear();
    scope_.reset();
    if (layer_) {
        // Dropping the layer destroys the old screen's nodes. A handler of that screen
        // that is running now runs on a copy of itself, so this is safe from inside it.
        auto old = parent_.removeChild(*layer_);
        layer_ = nullptr;
        old.reset();
    }
    label_.clear();
}

void Screens::go(const std::string& label) {
    if (building_) {  // asked from a set-up: go on once it returns
        next_ = label;
        return;
    }
    std::string target = label;
    for (int hops = 0; hops < 16; ++hops) {
        close();
        auto it = builds_.find(target);
        if (it == builds_.end()) return;
        label_ = target;
        scope_ = std::make_unique<Scope>();
        auto layer = std::make_unique<Node>(target);
        layer_ = layer.get();
        if (beneath_) parent_.addChildAt(std::move(layer), 0);
        else parent_.addChild(std::move(layer));
        building_ = true;
        next_.clear();
        Build build = it->second;
        build(*layer_, *scope_);
        building_ = false;
        if (next_.empty()) return;
        target = next_;
    }
}

}  // namespace lx
