#pragma once
// The display tree. Game logic builds screens out of these nodes and never sees SDL;
// a backend draws the tree, and the Stage dispatches presses through it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colour.h"

namespace lx {

struct Point {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Rect united(const Rect& o) const;
};

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine then(const Affine& outer) const;  // this first, then outer
    Affine inverse() const;
};

class Node;

// A reference to a node that knows whether the node still exists.
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(Node* n);
    Node* get() const { return alive_.expired() ? nullptr : node_; }
    explicit operator bool() const { return get() != nullptr; }

private:
    Node* node_ = nullptr;
    std::weak_ptr<void> alive_;
};

class Node {
public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Node* parent() const { return parent_; }

    // Children, drawn first to last (the last lies on top).
    Node& addChild(std::unique_ptr<Node> child);
    // Puts the child at `index` among the children (0: beneath all the others).
    Node& addChildAt(std::unique_ptr<Node> child, std::size_t index);
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto p = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *p;
        addChild(std::move(p));
        return ref;
    }
    // Takes the child out of the tree and hands it back (drop it to destroy it).
    std::unique_ptr<Node> removeChild(Node& child);
    // Destroys every child.
    void clearChildren();
    void bringToFront();  // to the top of its parent's children
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // Finds a descendant by instance names: "mcWords/btnNext", each name a direct child
    // of the one before. Nothing when absent.
    Node* find(std::string_view path) const;
    // The same, but the first name may be any descendant (the shallowest one that has
    // the rest of the path): findDeep("menu/g1") from the stage root.
    Node* findDeep(std::string_view path) const;
    Node* child(std::string_view name) const;
    template <class T>
    T* findAs(std::string_view path) const {
        return dynamic_cast<T*>(find(path));
    }
    // The instance names from the root down to this node, joined by '/'.
    std::string path() const;

    // Placement, in the parent's units; rotation in degrees, clockwise.
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    float alpha = 1;  // opacity 0..1
    bool visible = true;

    // Looks: a control with several looks shows, besides its common parts, only the
    // children tagged with its current look (1-based).
    int look() const { return look_; }
    void setLook(int n) { look_ = n < 1 ? 1 : n; }
    int lookTag = 0;  // 0: part of every look of the parent; n: only of look n
    bool shownInParentLook() const;

    // Input. `takesInput`: the node itself can be hit (its own drawn content).
    // `childrenTakeInput`: false makes the node take a press on any of its parts as a
    // whole (the node becomes the target); false also on a node without handlers makes
    // its parts inert. A node with `takesInput` false and `childrenTakeInput` false is
    // input-transparent: presses go to whatever lies beneath.
    bool takesInput = true;
    bool childrenTakeInput = true;
    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void(float dx, float dy)> onDrag;  // while pressed, the finger moved
    // The mouse wheel turned over it, in notches: positive away from the player.
    std::function<void(float notches)> onWheel;
    // Optional explicit hit area in local units (used when the node draws nothing).
    Rect hitArea;

    // Called once the node has been put under a parent.
    virtual void addedToParent() {}

    // Own content (not children), in local units. Containers have none.
    virtual Rect contentBounds() const { return {}; }
    virtual bool hitsContent(Point local) const;
    // Bounds of own content and every shown child, in local units.
    Rect bounds() const;

    // Width and height as drawn: bounds times scale. Setting them changes the scale.
    float width() const;
    float height() const;
    void setWidth(float w);
    void setHeight(float h);

    Affine localTransform() const;
    Affine worldTransform() const;  // to the root's units
    Point toLocal(Point world) const;
    Rect worldBounds() const;        // axis-aligned box of bounds() in root units
    bool shownInTree() const;        // visible, and every ancestor visible and in look
    float worldAlpha() const;

    // Free-form number slots that screens attach to controls ("num", "gameID").
    struct Tag {
        std::string key;
        double value;
    };
    void setTag(std::string_view key, double value);
    double tag(std::string_view key, double fallback = 0) const;

    std::weak_ptr<void> lifeToken() const { return life_; }

private:
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    int look_ = 1;
    std::vector<Tag> tags_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Vector drawing: a list of filled primitives and polylines, in local units.
class Shape : public Node {
public:
    enum class Kind { Rect, RoundRect, Circle, Polygon, Polyline, GradientRect };
    struct Prim {
        Kind kind;
        std::vector<Point> points;  // Rect kinds: top-left and size; Circle: centre, (r, 0)
        Colour colour;
        Colour colour2;       // GradientRect: bottom colour
        float radius = 0;     // RoundRect corner radius
        float thickness = 0;  // Polyline line width
    };

    explicit Shape(std::string name = {}) : Node(std::move(name)) {}

    Shape& rect(float x, float y, float w, float h, Colour c);
    Shape& roundRect(float x, float y, float w, float h, float radius, Colour c);
    Shape& circle(float cx, float cy, float r, Colour c);
    Shape& polygon(std::vector<Point> points, Colour c);
    Shape& polyline(std::vector<Point> points, float thickness, Colour c);
    Shape& gradientRect(float x, float y, float w, float h, Colour top, Colour bottom);
    void clear() { prims_.clear(); }

    const std::vector<Prim>& prims() const { return prims_; }
    Rect contentBounds() const override;

private:
    std::vector<Prim> prims_;
};

enum class Font { Bold, Black };
enum class Align { Left, Centre, Right };

class TextMetrics;

// A run of text in one colour.
struct TextSpan {
    std::string text;
    Colour colour;
};

// A line of laid-out text: its spans and where they start.
struct TextLine {
    std::vector<TextSpan> spans;
    std::vector<float> spanX;         // x of each span, relative to the line's left edge
    float width = 0;                  // without its trailing spaces
    float inkLeft = 0, inkRight = 0;  // where its ink lies, from the line's left edge
};

// A text field. With no box width it sizes itself to its text: its left edge, centre or
// right edge (by alignment) stays at local x 0. With a box width the text is aligned in
// [0, boxWidth] and, if `wrap`, broken into lines at spaces.
class TextField : public Node {
public:
    TextField(const TextMetrics& metrics, std::string name = {});

    void setText(std::string utf8);
    // Rich text: runs of text, each in its own colour (one highlight colour over the
    // field's own colour is the usual case).
    void setSpans(std::vector<TextSpan> spans);
    const std::string& text() const { return text_; }  // the plain text
    const std::vector<TextSpan>& spans() const { return spans_; }

    Font font = Font::Bold;
    float size = 18;
    Colour colour{255, 255, 255, 255};
    Align align = Align::Left;
    float boxWidth = 0;
    // With a box height, the box runs at least that far down from the field's top: room
    // below its lines for the ink that the font draws past them (a mark below a letter, or
    // a line that marks stacked on its capitals push down). The lines stay at the top.
    float boxHeight = 0;
    bool wrap = false;
    float lineSpacing = 1.15f;  // line advance as a multiple of the font's line height
    // The card or pill the text sits on, in the parent's units, where the screen declares
    // one (empty: none): the text's ink stays inside it at every window size.
    Rect backdrop;

    void setStyle(Font f, float sz, Colour c, Align a = Align::Left);

    // Width of the widest laid-out line, and the text's total height.
    float textWidth() const;
    float textHeight() const;
    const std::vector<TextLine>& lines() const;
    float lineHeight() const;
    // Where line i starts, in local units (alignment and autosizing applied).
    float lineX(std::size_t i) const;
    float lineY(std::size_t i) const;
    Rect contentBounds() const override;

    // Typing from the device's keyboard (only for editable fields).
    bool editable = false;
    std::string restrictTo;  // allowed characters; empty: anything
    std::size_t maxChars = 0;  // 0: no limit
    std::function<void()> onChange;
    void typeText(std::string_view utf8);  // keeps only allowed characters
    void backspace();

    const TextMetrics& metrics() const { return metrics_; }

private:
    void layout() const;
    const TextMetrics& metrics_;
    std::string text_;
    std::vector<TextSpan> spans_;
    mutable std::vector<TextLine> lines_;
    mutable bool dirty_ = true;
    mutable float key_[4] = {0, 0, 0, 0};  // size, boxWidth, wrap, font seen at last layout
    bool plainColour_ = true;  // setText: the whole text in `colour`
    mutable bool laidPlain_ = true;
    mutable Colour laidColour_;
};

// Splits UTF-8 text into code points (invalid bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);
// Upper-cases ASCII and Latin-1 letters (what the banks use).
std::string upperCase(std::string_view utf8);

}  // namespace lx
