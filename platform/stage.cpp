#include "platform/stage.h"

#include <algorithm>
#include <cmath>

namespace lx {
namespace {

// Whether `p` falls on the node's own content. A node scaled to nothing draws nothing and
// is hit nowhere (its transform has no inverse).
bool contentAt(const Node& n, const Affine& world, Point p) {
    if (world.a * world.d - world.b * world.c == 0) return false;
    return n.hitsContent(world.inverse().apply(p));
}

bool anyContentHit(const Node& n, const Affine& world, Point p) {
    if (!n.visible || !n.shownInParentLook()) return false;
    if (contentAt(n, world, p)) return true;
    for (auto& c : n.children())
        if (anyContentHit(*c, c->localTransform().then(world), p)) return true;
    return false;
}

Node* hit(const Node& n, const Affine& world, Point p, bool inputOnly) {
    if (!n.visible || !n.shownInParentLook()) return nullptr;
    if (inputOnly && !n.childrenTakeInput) {
        if (!n.takesInput) return nullptr;
        return anyContentHit(n, world, p) ? const_cast<Node*>(&n) : nullptr;
    }
    const auto& kids = n.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Node* t = hit(**it, (*it)->localTransform().then(world), p, inputOnly)) return t;
    if ((!inputOnly || n.takesInput) && contentAt(n, world, p)) return const_cast<Node*>(&n);
    return nullptr;
}

template <class F>
Node* handlerUp(Node* from, F has) {
    for (Node* n = from; n; n = n->parent())
        if (has(*n)) return n;
    return nullptr;
}

// The control that answers a press on `t`: the nearest node with a handler, else `t` itself.
Node* controlOf(Node* t) {
    Node* h = handlerUp(t, [](const Node& n) { return n.onPress || n.onRelease || n.onDrag; });
    return h ? h : t;
}

bool within(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// Hit testing stops at the stage's edges: what is parked off the stage (a hidden notice's
// button) lies under the window's bars, where a press must reach nothing.
bool onStage(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < Stage::width && p.y < Stage::height;
}

}  // namespace

Stage::Stage(const Scheduler& clock) : clock_(clock) {
    root_.hitArea = {};
}

Node* Stage::target(Point p) const {
    return onStage(p) ? hit(root_, root_.localTransform(), p, true) : nullptr;
}

Node* Stage::topmostAt(Point p) const {
    return onStage(p) ? hit(root_, root_.localTransform(), p, false) : nullptr;
}

void Stage::press(Point p) {
    redraw_ = true;
    pressed_ = NodeRef();
    lastMove_ = p;
    const bool restOfBurst = inBrokenBurst(p);
    burst_.lastTouch = clock_.now();
    if (restOfBurst) return;  // the burst goes on, aimed at what is gone
    burst_.at = p;
    burst_.broken = held() || settling();  // what it aimed at is on its way, or gone
    if (burst_.broken) return;
    Node* t = target(p);
    pressed_ = NodeRef(t);
    if (!t) return;
    if (auto* tf = dynamic_cast<TextField*>(t); tf && tf->editable) setFocus(tf);
    if (Node* h = handlerUp(t, [](const Node& n) { return static_cast<bool>(n.onPress); })) {
        Reached before = reachedAt(p);
        auto fn = h->onPress;  // a copy: the handler may destroy its own node
        fn();
        noteChange(p, before);
    }
}

void Stage::release(Point p) {
    redraw_ = true;
    burst_.lastTouch = clock_.now();
    Node* t = pressed_.get();
    pressed_ = NodeRef();
    if (!t) return;
    Node* h = handlerUp(t, [](const Node& n) { return static_cast<bool>(n.onRelease); });
    if (!h) return;
    Node* over = target(p);
    if (!over || !within(over, h)) return;
    Reached before = reachedAt(burst_.at);
    auto fn = h->onRelease;
    fn();
    noteChange(burst_.at, before);
}

bool Stage::inBrokenBurst(Point p) const {
    return burst_.broken && clock_.now() - burst_.lastTouch <= burstMs &&
           std::hypot(p.x - burst_.at.x, p.y - burst_.at.y) <= burstReach;
}

Stage::Reached Stage::reachedAt(Point p) const {
    Node* c = controlOf(target(p));
    return {NodeRef(c), c != nullptr};
}

void Stage::noteChange(Point p, const Reached& before) {
    Node* was = before.control.get();
    Node* now = controlOf(target(p));
    if ((before.any && !was) || was != now) burst_.broken = true;
}

void Stage::move(Point p) {
    Node* t = pressed_.get();
    Point last = lastMove_;
    lastMove_ = p;
    if (!t) return;
    if (Node* h = handlerUp(t, [](const Node& n) { return static_cast<bool>(n.onDrag); })) {
        redraw_ = true;
        auto fn = h->onDrag;
        fn(p.x - last.x, p.y - last.y);
    }
}

void Stage::wheel(Point p, float notches) {
    if (Node* h = handlerUp(target(p), [](const Node& n) { return static_cast<bool>(n.onWheel); })) {
        redraw_ = true;
        auto fn = h->onWheel;
        fn(notches);
    }
}

void Stage::letGo() {
    pressed_ = NodeRef();
    burst_.broken = true;
}

Handle Stage::holdPresses() {
    std::erase_if(holds_, [](auto& h) { return h->cancelled; });
    // What comes in will lie under the finger.
    letGo();
    holds_.push_back(std::make_shared<CancelToken>());
    return Handle(holds_.back());
}

Handle Stage::settle(int ms) {
    std::erase_if(settles_,
                  [this](const Settle& s) { return s.token->cancelled || s.until <= clock_.now(); });
    letGo();
    settles_.push_back({std::make_shared<CancelToken>(), clock_.now() + ms});
    return Handle(settles_.back().token);
}

bool Stage::settling() const {
    return settledAt() > clock_.now();
}

std::int64_t Stage::settledAt() const {
    std::int64_t at = clock_.now();
    for (const Settle& s : settles_)
        if (!s.token->cancelled) at = std::max(at, s.until);
    return at;
}

bool Stage::held() const {
    return std::any_of(holds_.begin(), holds_.end(), [](auto& h) { return !h->cancelled; });
}

TextField* Stage::focus() const {
    Node* n = focus_.get();
    auto* tf = dynamic_cast<TextField*>(n);
    return tf && tf->editable && tf->shownInTree() ? tf : nullptr;
}

void Stage::setFocus(TextField* f) {
    focus_ = NodeRef(f);
    checkFocus();
}

void Stage::checkFocus() {
    bool has = focus() != nullptr;
    if (has == keyboard_) return;
    keyboard_ = has;
    if (onFocusChange) {
        auto fn = onFocusChange;
        fn(has);
    }
}

void Stage::typeText(std::string_view utf8) {
    if (TextField* f = focus()) {
        redraw_ = true;
        f->typeText(utf8);
    }
}

void Stage::backspace() {
    if (TextField* f = focus()) {
        redraw_ = true;
        f->backspace();
    }
}

Handle Stage::listenKeys(std::function<void(const KeyPress&)> listener) {
    std::erase_if(keyListeners_, [](const KeyListener& l) { return l.token->cancelled; });
    keyListeners_.push_back({std::make_shared<CancelToken>(), std::move(listener)});
    return Handle(keyListeners_.back().token);
}

bool Stage::keyPress(const KeyPress& key) {
    if (focus() || held()) return false;
    for (auto it = keyListeners_.rbegin(); it != keyListeners_.rend(); ++it) {
        if (it->token->cancelled) continue;
        redraw_ = true;
        auto fn = it->fn;  // a copy: the listener may end its own handle
        fn(key);
        return true;
    }
    return false;
}

}  // namespace lx
