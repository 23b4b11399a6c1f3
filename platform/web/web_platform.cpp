#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include "platform/letterbox.h"
#include "platform/loop_turn.h"
#include "platform/web/browser.h"
#include "platform/web/canvas_drawer.h"
#include "platform/web/canvas_metrics.h"
#include "platform/web/web_services.h"

namespace lx::web {
namespace {

// The key codes of the page's library.
enum PageKey {
    None = 0,
    Escape = 1,
    Backspace = 2,
    Enter = 3,
    Tab = 4,
    Left = 5,
    Right = 6,
    MenuKey = 7,
    SearchKey = 8
};
constexpr int commandHeld = 2;  // Ctrl, Alt or the system key held (1 is Shift)

// The keys a round types with, as the desktop takes them: a letter a to z (no Ctrl, Alt or
// system key held; as typed, capital with Shift), erase, enter and tab.
std::optional<KeyPress> typedKey(int code, char c, int mods) {
    using Kind = KeyPress::Kind;
    if (code == Backspace) return KeyPress{Kind::Erase};
    if (code == Enter) return KeyPress{Kind::Enter};
    if (code == Tab) return KeyPress{Kind::Tab};
    if (code != None || (mods & commandHeld)) return std::nullopt;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return KeyPress{Kind::Letter, c};
    return std::nullopt;
}

// The device keys and the player's answer keys.
KeyEvent keyEvent(int code, char c) {
    KeyEvent e;
    switch (code) {
        case Escape:
            e.key = Key::Back;
            e.escape = true;
            return e;
        case MenuKey:
            e.key = Key::Menu;
            return e;
        case SearchKey:
            e.key = Key::Search;
            return e;
        case Left:
            e.key = Key::Left;
            return e;
        case Right:
            e.key = Key::Right;
            return e;
        case Enter:
            e.key = Key::Enter;
            return e;
        default:
            break;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        e.key = Key::Character;
        e.character = c;
    }
    return e;
}

// The browser's own randomness (crypto.getRandomValues) behind std::random_device.
std::uint64_t seed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}

}  // namespace

struct WebPlatform::Impl {
    CanvasTextMetrics metrics;
    CanvasDrawer drawer{metrics};
    ModuleRegistry noModules;
    const ModuleRegistry& modules;
    Scheduler scheduler;
    Tweens tweens{scheduler};
    Stage stage{scheduler};
    WebSound sound;
    WebHttp http;
    WebLinks links{stage.root(), metrics, scheduler, tweens};
    LocalStoreFiles storeFiles;
    Stores stores{storeFiles};
    WebApplication app{stores};
    Random random{seed()};
    Services services{stage, scheduler, tweens, sound, stores, http, links, app, random, metrics, modules};

    WebPlatform::Compose compose;
    std::optional<bool> inCharge;  // unknown until the page's answer
    int pixelsW = 1, pixelsH = 1;
    bool dirty = true;
    bool drawn = false;
    bool redrawAll = true;  // the canvas lost its pixels (resized): the next frame draws all
    int fullDraws = 0, regionsDrawn = 0;
    bool left = false;
    std::int64_t lastFrame = -loopFrameMs;
    std::int64_t askedMs = 0;  // the longest the page may take to the next turn

    explicit Impl(const ModuleRegistry* m) : modules(m ? *m : noModules) {}
    // The game's nodes go first: their handles still reach into the services below.
    ~Impl() { stage.root().clearChildren(); }

    Letterbox box() const { return Letterbox::fit(static_cast<float>(pixelsW), static_cast<float>(pixelsH)); }

    // The clock to the moment of an event (never back), firing the timers due on the way,
    // so that whatever the event starts is timed from the event itself.
    void catchUp() { scheduler.advanceTo(std::max(scheduler.now(), app.millisSinceStart())); }
    // After an event's handling: what it deferred runs, and the picture is drawn again.
    void settle() {
        scheduler.runDeferred();
        dirty = true;
    }

    // Draws what changed since the last frame drawn, or everything with `all`, a new
    // canvas size or before the first frame.
    void draw(bool all = false) {
        Letterbox b = box();
        Rect area{b.offsetX, b.offsetY, Stage::width * b.scale, Stage::height * b.scale};
        bool full = all || !drawn || redrawAll;
        int regions = drawer.draw(stage.root(), b.transform(), stage.pressed(), pixelsW, pixelsH, area, full);
        redrawAll = false;
        if (full)
            ++fullDraws;
        else
            regionsDrawn += regions;
        if (!drawn) {
            drawn = true;
            lx_first_frame();
        }
    }

    // The page's answer about the profile. A page that waited and takes it over starts the
    // game afresh: what the other page wrote is read from the storage as it stands now.
    void profile(bool held) {
        if (left || inCharge == held) return;
        inCharge = held;
        stage.root().clearChildren();
        if (held) storeFiles.takeCharge();
        if (compose) compose(held);
        scheduler.runDeferred();
        dirty = true;
        redrawAll = true;
    }

    void leave() {
        if (left) return;
        left = true;
        lx_leave();
    }

    // One turn of the loop: time to now, frame callbacks, picture. The wait until the next
    // turn: 0 the next frame, > 0 that many ms, < 0 none until an event.
    int step() {
        if (left) return -1;
        app.mark(askedMs);
        std::int64_t now = app.millisSinceStart();
        if (advanceLoop(scheduler, now, lastFrame, app.active())) dirty = true;
        if (settleStage(stage)) dirty = true;
        if (app.exitRequested()) {
            leave();
            return -1;
        }
        if (dirty) {
            draw();
            dirty = false;
        }
        int wait = -1;
        if (scheduler.hasFrameCallbacks())
            wait = 0;
        else if (auto due = scheduler.nextDue())
            wait = static_cast<int>(std::clamp<std::int64_t>(*due - now, 1, 1 << 30));
        // The next turn comes within a frame or the timer's wait, else when an event comes;
        // a turn later than that by more than a second is a stall the game's clock leaves out.
        app.mark(0);
        askedMs = wait == 0 ? loopFrameMs : wait > 0 ? wait : std::int64_t{1} << 40;
        return wait;
    }
};

namespace {
WebPlatform::Impl* page = nullptr;  // the one platform the page's callbacks reach
}

WebPlatform::WebPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebPlatform::~WebPlatform() {
    if (page == impl_.get()) page = nullptr;
}

std::unique_ptr<WebPlatform> WebPlatform::create(const Options& options) {
    auto impl = std::make_unique<Impl>(options.modules);
    Impl* p = impl.get();
    p->stage.onFocusChange = [p](bool on) { p->app.setTextInput(on); };
    page = p;
    return std::unique_ptr<WebPlatform>(new WebPlatform(std::move(impl)));
}

Services& WebPlatform::services() {
    return impl_->services;
}

void WebPlatform::start(Compose compose) {
    impl_->compose = std::move(compose);
    lx_start();
    lx_profile_claim();
}

}  // namespace lx::web

// ---- The page's callbacks

using lx::web::page;

extern "C" {

EMSCRIPTEN_KEEPALIVE int lxw_step() {
    return page ? page->step() : -1;
}

// 1: this page holds the profile (at the start, or taken over from a page that closed);
// 0: another page holds it.
EMSCRIPTEN_KEEPALIVE void lxw_profile(int held) {
    if (page) page->profile(held != 0);
}

EMSCRIPTEN_KEEPALIVE void lxw_resized(int w, int h) {
    if (!page) return;
    page->pixelsW = std::max(1, w);
    page->pixelsH = std::max(1, h);
    page->dirty = true;
    page->redrawAll = true;
}

// For the page's checks: brings the picture up to date with the tree now (`all`: drawn in
// full), as a frame does.
EMSCRIPTEN_KEEPALIVE void lxw_draw(int all) {
    if (!page) return;
    page->draw(all != 0);
    page->dirty = false;
}

// 0: the regions drawn again so far; 1: the frames drawn in full.
EMSCRIPTEN_KEEPALIVE int lxw_redraw_count(int full) {
    if (!page) return 0;
    return full ? page->fullDraws : page->regionsDrawn;
}

// kind: 0 down, 1 move, 2 up, 3 cancelled; (x, y) in the canvas's pixels.
EMSCRIPTEN_KEEPALIVE void lxw_pointer(int kind, float x, float y) {
    if (!page || page->left) return;
    page->catchUp();
    lx::Point p = page->box().toStage({x, y});
    switch (kind) {
        case 0:
            page->stage.press(p);
            break;
        case 1:
            page->stage.move(p);
            break;
        case 2:
            page->stage.release(p);
            break;
        default:
            // The system took the touch: let go away from everything.
            page->stage.release({-1e6f, -1e6f});
            break;
    }
    page->settle();
}

EMSCRIPTEN_KEEPALIVE void lxw_wheel(float x, float y, float notches) {
    if (!page || page->left) return;
    page->catchUp();
    page->stage.wheel(page->box().toStage({x, y}), notches);
    page->settle();
}

EMSCRIPTEN_KEEPALIVE void lxw_key(int code, int character, int mods, int repeat) {
    if (!page || page->left) return;
    page->catchUp();
    char c = character > 0 && character < 128 ? static_cast<char>(character) : 0;
    if (code == lx::web::Backspace && page->stage.focus()) {
        page->stage.backspace();
    } else {
        // Typing goes to a screen that listens for it; a key it does not take is a key of
        // the app (back, a topic's answer keys). Held letters and erase repeat; enter and
        // tab act once.
        auto typed = lx::web::typedKey(code, c, mods);
        bool repeats =
            typed && (typed->kind == lx::KeyPress::Kind::Letter || typed->kind == lx::KeyPress::Kind::Erase);
        bool taken = typed && (!repeat || repeats) && page->stage.keyPress(*typed);
        if (!taken && !repeat) page->app.keyDown(lx::web::keyEvent(code, c));
    }
    page->settle();
}

EMSCRIPTEN_KEEPALIVE void lxw_text(const char* utf8) {
    if (!page || page->left) return;
    page->catchUp();
    page->stage.typeText(utf8);
    page->settle();
}

// The browser's back: true when the game let it through (the page is to be left).
EMSCRIPTEN_KEEPALIVE int lxw_back() {
    if (!page || page->left) return 1;
    page->catchUp();
    page->app.keyDown(lx::Key::Back);
    page->settle();
    if (!page->app.exitRequested()) return 0;
    page->left = true;  // the page leaves it from here
    return 1;
}

EMSCRIPTEN_KEEPALIVE void lxw_active(int visible) {
    if (!page) return;
    page->catchUp();
    page->app.setActive(visible != 0);
    page->settle();
}

EMSCRIPTEN_KEEPALIVE void lxw_finish() {
    if (page) page->app.finish();
}

EMSCRIPTEN_KEEPALIVE void lxw_http_done(int id, int status, const char* body, int length, const char* error) {
    if (!page) return;
    page->catchUp();
    page->http.answer(id, status, std::string(body, static_cast<std::size_t>(std::max(0, length))), error);
    page->settle();
}

EMSCRIPTEN_KEEPALIVE void lxw_shared(int how) {
    if (!page) return;
    page->catchUp();
    page->links.shared(how);
    page->settle();
}

EMSCRIPTEN_KEEPALIVE void lxw_audio_ready(int sampleRate) {
    if (page) page->sound.start(sampleRate);
}

// For the browser test, which taps controls by their instance names as the headless tests
// do: every shown (not fully transparent) named node, one a line, as "path<TAB>x<TAB>y<TAB>w<TAB>h<TAB>text"
// with its box in the canvas's pixels (the text only for a text field). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* lxw_probe() {
    static std::string out;
    out.clear();
    if (!page) return out.c_str();
    lx::Letterbox box = page->box();
    auto visit = [&](auto& self, const lx::Node& n) -> void {
        if (!n.visible || !n.shownInParentLook() || n.alpha <= 0) return;
        if (!n.name().empty() && n.parent()) {
            lx::Rect r = n.worldBounds();
            lx::Point a = box.toPixels({r.x, r.y});
            out += n.path();
            for (float v : {a.x, a.y, r.w * box.scale, r.h * box.scale}) out += '\t' + std::to_string(v);
            out += '\t';
            if (auto* t = dynamic_cast<const lx::TextField*>(&n)) {
                for (char c : t->text()) out += c == '\n' || c == '\t' ? ' ' : c;
            }
            out += '\n';
        }
        for (const auto& child : n.children()) self(self, *child);
    };
    visit(visit, page->stage.root());
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE void lxw_sound_ended(int id) {
    if (!page) return;
    page->sound.ended(id);
}

}  // extern "C"
