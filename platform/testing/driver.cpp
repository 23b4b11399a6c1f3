#include "platform/testing/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace lx::testing {
namespace {

bool within(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

bool hasHandler(const Node& n) {
    return n.onPress || n.onRelease || n.onDrag;
}

// A node strictly inside `control`, on the way up from `t`, with handlers of its own:
// it, not the control, would answer the press.
const Node* interceptor(const Node* t, const Node* control) {
    for (const Node* n = t; n && n != control; n = n->parent())
        if (hasHandler(*n)) return n;
    return nullptr;
}

std::string describe(const Node& n) {
    std::string p = n.path();
    return p.empty() ? std::string("the stage") : "\"" + p + "\"";
}

}  // namespace

Driver::Driver() : Driver(Options{}) {}

Driver::Driver(Options options)
    : options_(std::move(options)),
      temp_(options_.storeFolder ? nullptr : std::make_unique<TempFolder>()),
      folder_(options_.storeFolder ? *options_.storeFolder : temp_->path()),
      ownMetrics_(options_.metrics ? nullptr : std::make_unique<FixedTextMetrics>()),
      metrics_(options_.metrics ? options_.metrics : ownMetrics_.get()),
      tweens_(scheduler_),
      files_(folder_),
      faults_(files_),
      stores_(faults_),
      sound_([this] { return scheduler_.now(); }),
      http_([this] { return scheduler_.now(); }),
      app_(stores_, [this] { return scheduler_.now(); }),
      random_(options_.seed),
      stage_(scheduler_),
      services_{stage_, scheduler_, tweens_, sound_,    stores_, http_,
                links_, app_,       random_, *metrics_, modules_} {
    stage_.onFocusChange = [this](bool on) { app_.setTextInput(on); };
}

Driver::~Driver() = default;

void Driver::runStep(std::int64_t t, bool frame) {
    http_.deliver();
    scheduler_.advanceTo(t);
    if (frame) scheduler_.runFrame();
    stage_.checkFocus();
    scheduler_.runDeferred();
    app_.endOfStep();
}

void Driver::advance(std::int64_t ms) {
    if (ms < 0) {
        ADD_FAILURE() << "the clock cannot go back (advance by " << ms << " ms)";
        return;
    }
    const std::int64_t end = scheduler_.now() + ms;
    for (;;) {
        std::int64_t f = nextFrame_ * 1000 / 60;
        if (f > end) break;
        runStep(f, true);
        ++nextFrame_;
    }
    runStep(end, false);
}

Node* Driver::node(std::string_view path) const {
    const Node& r = stage_.root();
    if (Node* n = r.find(path)) return n;
    return r.findDeep(path);
}

namespace {

// The part of a control's box on the stage; nothing when none is.
std::optional<Rect> onStage(const Node& n) {
    Rect wb = n.worldBounds();
    if (wb.empty()) return std::nullopt;
    float x0 = std::max(wb.x, 0.f), y0 = std::max(wb.y, 0.f);
    float x1 = std::min(wb.x + wb.w, Stage::width), y1 = std::min(wb.y + wb.h, Stage::height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Where a finger tries: the centre first, then a grid over the box.
std::vector<Point> tries(const Rect& r) {
    constexpr int grid = 12;
    std::vector<Point> out{{r.x + r.w / 2, r.y + r.h / 2}};
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i)
            out.push_back({r.x + r.w * (i + 0.5f) / grid, r.y + r.h * (j + 0.5f) / grid});
    return out;
}

}  // namespace

std::optional<Point> Driver::pressPoint(std::string_view path) const {
    Node* n = node(path);
    if (!n || !n->shownInTree()) return std::nullopt;
    auto box = onStage(*n);
    if (!box) return std::nullopt;
    for (Point p : tries(*box)) {
        Node* t = stage_.target(p);
        if (t && within(t, n) && !interceptor(t, n)) return p;
    }
    return std::nullopt;
}

std::string Driver::pressable(std::string_view path) const {
    Node* n = node(path);
    if (!n) return "not found";
    for (const Node* a = n; a; a = a->parent()) {
        if (!a->visible) return "not shown: " + describe(*a) + " is invisible";
        if (!a->shownInParentLook())
            return "not shown: " + describe(*a) + " belongs to look " + std::to_string(a->lookTag) + " of " +
                   describe(*a->parent()) + ", which shows look " + std::to_string(a->parent()->look());
    }
    if (pressPoint(path)) return stage_.held() ? "presses are held while a transition runs" : "";
    if (n->worldBounds().empty()) return "takes no input: it has no area to press";
    auto box = onStage(*n);
    if (!box) return "outside the stage";

    // Find out why no point works, the most telling reason first.
    const Node* wholeBy = nullptr;
    const Node* part = nullptr;
    const Node* cover = nullptr;
    const Node* through = nullptr;
    for (Point p : tries(*box)) {
        Node* t = stage_.target(p);
        if (!t) continue;
        if (t != n && within(n, t)) {
            if (!wholeBy) wholeBy = t;
        } else if (within(t, n)) {
            if (!part) part = interceptor(t, n);
        } else {
            // Something else takes the press: drawn over the control, it covers it;
            // under it, the control lets presses through.
            Node* top = stage_.topmostAt(p);
            if (top && within(top, n)) {
                if (!through) through = t;
            } else if (!cover) {
                cover = top ? top : t;
            }
        }
    }
    if (wholeBy)
        return "takes no input: presses on it go to " + describe(*wholeBy) + ", which takes them as a whole";
    if (part) return "takes no input itself: its part " + describe(*part) + " takes the press";
    if (cover) return "covered by " + describe(*cover);
    if (through) return "takes no input: presses go through it to " + describe(*through);
    return "takes no input";
}

std::vector<std::string> Driver::pressableControls(std::string_view path) const {
    std::vector<std::string> out;
    const Node* top = node(path);
    if (!top) {
        ADD_FAILURE() << "no node \"" << path << "\"";
        return out;
    }
    std::vector<const Node*> todo{top};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (hasHandler(*n) && pressable(n->path()).empty()) {
            // Named from `path`, as the caller named the top.
            std::string rel;
            for (const Node* a = n; a != top; a = a->parent()) rel = "/" + a->name() + rel;
            out.push_back(std::string(path) + rel);
        }
        const auto& kids = n->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back(it->get());
    }
    return out;
}

std::optional<Point> Driver::fingerOn(std::string_view path, const char* action) const {
    std::string why = pressable(path);
    if (!why.empty()) {
        ADD_FAILURE() << "cannot " << action << " \"" << path << "\": " << why;
        return std::nullopt;
    }
    return pressPoint(path);
}

void Driver::pressAimed(Point p) {
    // A look at a screen that has just opened takes longer than the screen takes to settle.
    if (stage_.settling()) advance(stage_.settledAt() - now());
    lastPress_ = p;
    stage_.startBurst();
    stage_.press(p);
}

void Driver::press(std::string_view path) {
    auto p = fingerOn(path, "press");
    if (!p) return;
    pressedAt_ = p;
    pressAimed(*p);
    scheduler_.runDeferred();
    app_.endOfStep();
}

void Driver::release(std::string_view path) {
    Node* n = node(path);
    // A finger that pressed this control and did not move lifts where it pressed, even if
    // the press changed the screen under it.
    std::optional<Point> p =
        n && pressedAt_ && stage_.pressed() == n ? pressedAt_ : fingerOn(path, "release over");
    if (!p) return;
    pressedAt_.reset();
    stage_.release(*p);
    scheduler_.runDeferred();
    app_.endOfStep();
}

void Driver::tap(std::string_view path) {
    auto p = fingerOn(path, "tap");
    if (!p) return;
    pressAimed(*p);
    stage_.release(*p);
    pressedAt_.reset();
    scheduler_.runDeferred();
    app_.endOfStep();
}

void Driver::tapAgain() {
    if (!lastPress_) {
        ADD_FAILURE() << "cannot tap again: nothing has been pressed yet";
        return;
    }
    stage_.press(*lastPress_);
    stage_.release(*lastPress_);
    pressedAt_.reset();
    app_.endOfStep();
}

void Driver::drag(std::string_view path, float dx, float dy) {
    auto p = fingerOn(path, "drag");
    if (!p) return;
    pressAimed(*p);
    // A finger moves in small steps.
    int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 8)));
    for (int i = 1; i <= steps; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(steps);
        stage_.move({p->x + dx * k, p->y + dy * k});
    }
    stage_.release({p->x + dx, p->y + dy});
    pressedAt_.reset();
    scheduler_.runDeferred();
    app_.endOfStep();
}

void Driver::wheel(std::string_view path, float notches) {
    auto p = fingerOn(path, "turn the wheel over");
    if (!p) return;
    stage_.wheel(*p, notches);
    app_.endOfStep();
}

void Driver::type(std::string_view utf8) {
    if (!stage_.focus()) {
        ADD_FAILURE() << "cannot type \"" << utf8 << "\": no text field has the focus";
        return;
    }
    stage_.typeText(utf8);
    scheduler_.runDeferred();
    app_.endOfStep();
}

bool Driver::key(const KeyPress& k) {
    bool heard = stage_.keyPress(k);
    scheduler_.runDeferred();
    app_.endOfStep();
    return heard;
}

bool Driver::typeKeys(std::string_view letters) {
    bool all = true;
    for (char c : letters) all = key({KeyPress::Kind::Letter, c}) && all;
    return all;
}

void Driver::backspace() {
    if (!stage_.focus()) {
        ADD_FAILURE() << "cannot press backspace: no text field has the focus";
        return;
    }
    stage_.backspace();
    scheduler_.runDeferred();
    app_.endOfStep();
}

std::string Driver::text(std::string_view path) const {
    Node* n = node(path);
    auto* tf = dynamic_cast<TextField*>(n);
    if (!tf) {
        ADD_FAILURE() << "no text field \"" << path << "\"" << (n ? " (the node is not a text field)" : "");
        return {};
    }
    return tf->text();
}

std::string Driver::screen() const {
    if (!screenProbe_) {
        ADD_FAILURE() << "no screen probe set (setScreenProbe)";
        return {};
    }
    return screenProbe_();
}

nlohmann::json Driver::storeJson(const std::string& name) const {
    std::ifstream in(files_.fileOf(name), std::ios::binary);
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        ADD_FAILURE() << "the store file of \"" << name << "\" is not JSON:\n" << ss.str();
        return nullptr;
    }
    return j;
}

}  // namespace lx::testing
