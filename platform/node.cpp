/*
 * Keeps a tree of nodes and works out where each one lies. A parent owns its children through its
 * list, and each child points back at it without owning it. Placement chains upwards: a node's
 * local transform is followed by those of its ancestors up to the root, and the inverse of that
 * chain takes points back down. Boxes grow from drawn content through shown children and are
 * computed afresh on each call, so no node box needs invalidating when something moves.
 */
#include "platform/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx {

// An empty box adds nothing, whatever its position, so a default Rect can start a running union
// without pulling the result to the origin.
Rect Rect::united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    float x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    float x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, while moving first gives
// 26.
Affine Affine::then(const Affine& o) const {
    return {o.a * a + o.c * b,           o.b * a + o.d * b,           o.a * c + o.c * d,
            o.b * c + o.d * d,           o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A zero scale cannot be undone; the all-zero transform sends every point to (0, 0) instead of
    // dividing by zero.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

NodeRef::NodeRef(Node* n) : node_(n) {
    if (n) alive_ = n->lifeToken();
}

Node::Node(std::string name) : name_(std::move(name)) {}
Node::~Node() = default;

Node& Node::addChild(std::unique_ptr<Node> child) {
    if (child->parent_) {
        auto owned = child->parent_->removeChild(*child);
        child = std::move(owned);
    }
    child->parent_ = this;
    children_.push_back(std::move(child));
    Node& added = *children_.back();
    // The hook runs last, so an override already finds its parent set and itself in the list.
    added.addedToParent();
    return added;
}

Node& Node::addChildAt(std::unique_ptr<Node> child, std::size_t index) {
    Node& ref = addChild(std::move(child));
    // The child was appended on top, and an index at or past the end leaves it there. With A, B, C
    // and index 1, D moves to give A, D, B, C. Only the owning pointer moves, so ref stays good.
    if (index < children_.size() - 1) {
        auto owned = std::move(children_.back());
        children_.pop_back();
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    }
    return ref;
}

std::unique_ptr<Node> Node::removeChild(Node& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Node::clearChildren() {
    // The list is emptied before the children die, so code run by their destructors does not meet
    // a half-destroyed list.
    auto old = std::move(children_);
    children_.clear();
    old.clear();
}

void Node::bringToFront() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    if (it == sib.end() || it + 1 == sib.end()) return;
    // Moves this node to the end and keeps the others' order: A, B, C, D with B raised becomes A,
    // C, D, B.
    std::rotate(it, it + 1, sib.end());
}

Node* Node::child(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "a//b" finds the same as "a/b", and an empty path gives this
        // node itself.
        if (!part.empty()) {
            cur = cur->child(part);
            if (!cur) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::findDeep(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Breadth first, so the shallowest match wins; the rest of the path is then exact.
    std::vector<const Node*> level{this};
    while (!level.empty()) {
        std::vector<const Node*> next;
        for (const Node* n : level)
            for (auto& c : n->children_) {
                // A node with the right first name but without the rest does not end the search:
                // its own children still join the next level.
                if (c->name_ == first)
                    if (Node* hit = rest.empty() ? c.get() : c->find(rest)) return hit;
                next.push_back(c.get());
            }
        level = std::move(next);
    }
    return nullptr;
}

std::string Node::path() const {
    std::string p = name_;
    // Stops below the root, so the root's name is left out unless this node is the root; the
    // result suits find() called on the root.
    for (const Node* n = parent_; n && n->parent_; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

bool Node::shownInParentLook() const { return lookTag == 0 || !parent_ || parent_->look_ == lookTag; }

bool Node::hitsContent(Point local) const {
    if (!hitArea.empty()) return hitArea.contains(local);
    Rect r = contentBounds();
    return !r.empty() && r.contains(local);
}

Rect Node::bounds() const {
    Rect r = hitArea.empty() ? contentBounds() : contentBounds().united(hitArea);
    for (auto& c : children_) {
        if (!c->visible || !c->shownInParentLook()) continue;
        Rect cb = c->bounds();
        if (cb.empty()) continue;
        Affine t = c->localTransform();
        // All four corners are needed because rotation can make any of them the extreme: a 10 by 4
        // box turned by 90 degrees becomes 4 by 10.
        Point p[4] = {t.apply({cb.x, cb.y}), t.apply({cb.x + cb.w, cb.y}), t.apply({cb.x, cb.y + cb.h}),
                      t.apply({cb.x + cb.w, cb.y + cb.h})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        r = r.united({x0, y0, x1 - x0, y1 - y0});
    }
    return r;
}

float Node::width() const { return bounds().w * std::abs(scaleX); }
float Node::height() const { return bounds().h * std::abs(scaleY); }
void Node::setWidth(float w) {
    float bw = bounds().w;
    // The scale is set from the unscaled width, not multiplied: 50 units asked to be 100 give
    // scale 2. An empty node keeps its scale, which avoids a division by zero.
    if (bw > 0) scaleX = w / bw;
}
void Node::setHeight(float h) {
    float bh = bounds().h;
    if (bh > 0) scaleY = h / bh;
}

Affine Node::localTransform() const {
    float rad = rotation * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Scale acts first, then rotation, then the move to (x, y), so the node's own scale does not
    // affect its position.
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

Affine Node::worldTransform() const {
    Affine t = localTransform();
    for (const Node* n = parent_; n; n = n->parent_) t = t.then(n->localTransform());
    return t;
}

Point Node::toLocal(Point world) const { return worldTransform().inverse().apply(world); }

Rect Node::worldBounds() const {
    Rect b = bounds();
    if (b.empty()) return {};
    Affine t = worldTransform();
    Point p[4] = {t.apply({b.x, b.y}), t.apply({b.x + b.w, b.y}), t.apply({b.x, b.y + b.h}),
                  t.apply({b.x + b.w, b.y + b.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Node::shownInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible || !n->shownInParentLook()) return false;
    return true;
}

float Node::worldAlpha() const {
    float a = 1;
    for (const Node* n = this; n; n = n->parent_) a *= n->alpha;
    return a;
}

void Node::setTag(std::string_view key, double value) {
    // Overwriting a present key keeps one slot per key, so the first match in tag() is the only
    // one.
    for (auto& t : tags_)
        if (t.key == key) {
            t.value = value;
            return;
        }
    tags_.push_back({std::string(key), value});
}

double Node::tag(std::string_view key, double fallback) const {
    for (auto& t : tags_)
        if (t.key == key) return t.value;
    return fallback;
}

// ---- Shape ----

Shape& Shape::rect(float x0, float y0, float w, float h, Colour c) {
    prims_.push_back({Kind::Rect, {{x0, y0}, {w, h}}, c, c, 0, 0});
    return *this;
}
Shape& Shape::roundRect(float x0, float y0, float w, float h, float r, Colour c) {
    prims_.push_back({Kind::RoundRect, {{x0, y0}, {w, h}}, c, c, r, 0});
    return *this;
}
Shape& Shape::circle(float cx, float cy, float r, Colour c) {
    prims_.push_back({Kind::Circle, {{cx, cy}, {r, 0}}, c, c, 0, 0});
    return *this;
}
Shape& Shape::polygon(std::vector<Point> pts, Colour c) {
    prims_.push_back({Kind::Polygon, std::move(pts), c, c, 0, 0});
    return *this;
}
Shape& Shape::polyline(std::vector<Point> pts, float thickness, Colour c) {
    prims_.push_back({Kind::Polyline, std::move(pts), c, c, 0, thickness});
    return *this;
}
Shape& Shape::gradientRect(float x0, float y0, float w, float h, Colour top, Colour bottom) {
    prims_.push_back({Kind::GradientRect, {{x0, y0}, {w, h}}, top, bottom, 0, 0});
    return *this;
}

Rect Shape::contentBounds() const {
    Rect r;
    for (auto& p : prims_) {
        Rect b;
        switch (p.kind) {
            case Kind::Rect:
            case Kind::RoundRect:
            case Kind::GradientRect:
                b = {p.points[0].x, p.points[0].y, p.points[1].x, p.points[1].y};
                break;
            case Kind::Circle:
                b = {p.points[0].x - p.points[1].x, p.points[0].y - p.points[1].x, 2 * p.points[1].x,
                     2 * p.points[1].x};
                break;
            case Kind::Polygon:
            case Kind::Polyline: {
                if (p.points.empty()) break;
                float x0 = p.points[0].x, x1 = x0, y0 = p.points[0].y, y1 = y0;
                for (auto& q : p.points) {
                    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
                }
                // Half the line width on each side also gives a straight line an area: (0, 0) to
                // (10, 0) at thickness 2 yields a box 12 by 2, where a height of 0 would count as
                // empty and drop out.
                float half = p.kind == Kind::Polyline ? p.thickness / 2 : 0;
                b = {x0 - half, y0 - half, x1 - x0 + 2 * half, y1 - y0 + 2 * half};
                break;
            }
        }
        r = r.united(b);
    }
    return r;
}

}  // namespace lx
