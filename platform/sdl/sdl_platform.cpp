#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "platform/loop_turn.h"
#include "platform/sdl/curl_http.h"
#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/instance.h"
#include "platform/sdl/kept_frame.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/quiet_pointer.h"
#include "platform/sdl/sdl_application.h"
#include "platform/sdl/sdl_links.h"
#include "platform/sdl/sdl_sound.h"

namespace lx::sdl {
namespace {

constexpr int frameMs = loopFrameMs;
constexpr int busyPollMs = 10;          // how often running transfers are moved on
constexpr int backgroundPollMs = 1000;  // the same in the background
// A new screen's first frame draws its shapes directly; when nothing has drawn for this
// long after it, one more frame cuts their pictures (and shows them, pixel for pixel as
// drawn), so that the first press on the screen does not do it while the player waits.
constexpr int cutPicturesAfterMs = 200;

// SDL itself, and the window and renderer, released in the right order.
struct SdlSession {
    bool ok = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SdlSession() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0; }
    ~SdlSession() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ok) SDL_Quit();
    }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

// Whether OpenGL here would be drawn by the CPU, there being no graphics device to drive:
// then SDL's own software renderer draws the same pictures for much less (no shader
// compiler, no rendering threads, a fraction of the memory).
bool openGlIsSoftware() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
        forced && *forced && std::string(forced) != "0")
        return true;
    std::error_code ec;
    for (const char* device : {"/dev/dri", "/dev/nvidia0"})
        if (std::filesystem::exists(device, ec)) return false;
    return true;
#else
    return false;
#endif
}

// The renderer for the window: the accelerated one with the display's pace, unless OpenGL
// would only be a software rasteriser (or the player chose one through SDL's own hint).
SDL_Renderer* makeRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = nullptr;
    if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && openGlIsSoftware()) {
        // Else SDL would show the software renderer's picture through OpenGL all the same.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

std::filesystem::path preferenceFolder() {
    std::filesystem::path folder;
    if (char* p = SDL_GetPrefPath("", "leximba")) {
        folder = p;
        SDL_free(p);
    } else {
        folder = std::filesystem::temp_directory_path() / "leximba";
    }
    return folder;
}

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the benchmarks read of a run, in the file LEXIMBA_TRACE names (nothing when it is not
// set): "<event> <steady clock ns>" lines as they happen, and when the loop ends one line
// "frame <start ns> <end ns> <pixels drawn again>" for each frame shown.
class Trace {
public:
    Trace() {
        if (const char* p = SDL_getenv("LEXIMBA_TRACE"); p && *p) path_ = p;
    }
    bool on() const { return !path_.empty(); }
    void event(const char* name) {
        if (!on()) return;
        if (std::FILE* f = std::fopen(path_.c_str(), "a")) {
            std::fprintf(f, "%s %lld\n", name, static_cast<long long>(steadyNs()));
            std::fclose(f);
        }
    }
    void frame(std::int64_t startNs, std::int64_t endNs, std::size_t pixels) {
        if (on() && frames_.size() < maxFrames) frames_.push_back({startNs, endNs, pixels});
    }
    void writeFrames() {
        if (!on() || frames_.empty()) return;
        if (std::FILE* f = std::fopen(path_.c_str(), "a")) {
            for (const Frame& fr : frames_)
                std::fprintf(f, "frame %lld %lld %zu\n", static_cast<long long>(fr.start),
                             static_cast<long long>(fr.end), fr.pixels);
            std::fclose(f);
        }
        frames_.clear();
    }

private:
    static constexpr std::size_t maxFrames = 100000;
    struct Frame {
        std::int64_t start, end;
        std::size_t pixels;
    };
    std::string path_;
    std::vector<Frame> frames_;
};

}  // namespace

struct SdlPlatform::Impl {
    // Declared in the order of building: each part may use those above it.
    std::unique_ptr<SdlSession> session;
    std::unique_ptr<FontSet> fonts;
    TtfTextMetrics metrics{*fonts};
    TreeDrawer drawer{session->renderer, *fonts};
    KeptFrame frame{session->renderer};
    ModuleRegistry noModules;
    const ModuleRegistry& modules;
    Scheduler scheduler;
    Tweens tweens{scheduler};
    Stage stage{scheduler};
    SdlSound sound;
    CurlHttp http;
    SdlLinks links{stage.root(), metrics, scheduler, tweens};
    std::filesystem::path folder = preferenceFolder();
    // A copy that is not the first one on this folder reads the stores and writes nothing.
    SingleInstance instance{folder};
    FolderStoreFiles storeFiles{
        folder, instance.first() ? FolderStoreFiles::Access::ReadWrite : FolderStoreFiles::Access::ReadOnly};
    Stores stores{storeFiles};
    SdlApplication app{stores};
    Random random{static_cast<std::uint64_t>(SDL_GetPerformanceCounter())};
    Services services{stage, scheduler, tweens, sound, stores, http, links, app, random, metrics, modules};

    Trace trace;
    // Every frame at the display's pace draws the whole picture again (LEXIMBA_DRAW_EVERY_FRAME
    // set: for measuring what a frame costs).
    bool drawEveryFrame = SDL_getenv("LEXIMBA_DRAW_EVERY_FRAME") != nullptr;
    Uint32 wakeEvent = SDL_RegisterEvents(1);  // a later copy asked this one to come forward
    std::optional<SDL_FingerID> finger;        // the one finger that presses
    QuietPointer pointer;                      // its moves are heard of only in a drag
    bool mouseDown = false;
    bool dirty = true;    // the picture may have changed: it is brought up to date
    bool reshow = false;  // the window lost its pixels: they are shown again
    bool presented = false;
    std::int64_t lastFrame = 0;
    std::int64_t cutPicturesAt = -1;  // when a frame cuts the pictures of new shapes; -1: none to cut

    Impl(std::unique_ptr<SdlSession> s, std::unique_ptr<FontSet> f, const ModuleRegistry* m)
        : session(std::move(s)), fonts(std::move(f)), modules(m ? *m : noModules) {}
    // The game's nodes go first: their handles still reach into the services below.
    ~Impl() { stage.root().clearChildren(); }

    // Window coordinates (of mouse events) to stage units.
    Point stagePoint(float windowX, float windowY) const {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(session->window, &ww, &wh);
        SDL_GetRendererOutputSize(session->renderer, &pw, &ph);
        float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
        float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1;
        return Letterbox::fit(static_cast<float>(pw), static_cast<float>(ph))
            .toStage({windowX * sx, windowY * sy});
    }
    Point fingerPoint(const SDL_TouchFingerEvent& f) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(session->window, &ww, &wh);
        return stagePoint(f.x * static_cast<float>(ww), f.y * static_cast<float>(wh));
    }

    void catchUp(const SDL_Event& e);
    // False when the event reached nothing that could change the picture.
    bool handle(const SDL_Event& e);
    void draw();
    void step();
    int run();
};

// The loop may have slept, or been busy, since the clock last moved: it is brought to the
// moment of the event first (never back, never past now), firing the timers due on the way,
// so that whatever the event starts is timed from the event itself.
void SdlPlatform::Impl::catchUp(const SDL_Event& e) {
    std::int64_t from = scheduler.now();
    std::int64_t now = std::max(from, app.millisSinceStart());
    scheduler.advanceTo(std::clamp(app.millisAt(e.common.timestamp), from, now));
}

bool SdlPlatform::Impl::handle(const SDL_Event& e) {
    if (e.type == wakeEvent && wakeEvent != static_cast<Uint32>(-1)) {
        SDL_RestoreWindow(session->window);
        SDL_RaiseWindow(session->window);
        return false;  // the window's own events follow
    }
    switch (e.type) {
        case SDL_QUIT:
            app.exit();
            return true;
        case SDL_APP_TERMINATING:
            // The system may not let the loop run again: save now.
            app.exit();
            app.finish();
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            app.setActive(false);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            app.setActive(true);
            return true;
        case SDL_RENDER_TARGETS_RESET:
            frame.forget();
            return true;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is lost: the kept picture, the texts and the shapes' pictures.
            frame.forget();
            drawer.textCache().clear();
            drawer.shapePictures().clear();
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    app.setActive(false);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                    app.setActive(true);
                    reshow = true;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    app.setActive(true);
                    return true;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    reshow = true;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    return true;  // the kept picture is made again at the new size
                default:
                    return false;  // moved, entered, left: nothing on the stage changes
            }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_BACKSPACE && stage.focus()) {
                stage.backspace();
            } else {
                // Typing goes to a screen that listens for it; a key it does not take is a
                // key of the app (back, a topic's answer keys).
                auto typed = typedKey(e.key.keysym.sym, e.key.keysym.mod);
                // Held letters and erase repeat as typing does; enter and tab act once.
                bool repeats =
                    typed && (typed->kind == KeyPress::Kind::Letter || typed->kind == KeyPress::Kind::Erase);
                bool taken = typed && (!e.key.repeat || repeats) && stage.keyPress(*typed);
                if (!taken && !e.key.repeat) app.keyDown(keyEvent(e.key.keysym.sym, e.key.keysym.scancode));
            }
            return true;
        case SDL_TEXTINPUT:
            stage.typeText(e.text.text);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger)
                return false;
            mouseDown = true;
            pointer.held(true);
            stage.press(stagePoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown)
                return false;
            mouseDown = false;
            pointer.held(false);
            stage.release(stagePoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            // The pointer merely passing over the stage reaches nothing: no control has a look
            // for the pointer over it (and such moves are not delivered at all after the first
            // picture).
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) return false;
            stage.move(stagePoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            stage.wheel(stagePoint(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                        notches);
            return true;
        }
        case SDL_FINGERDOWN:
            if (finger || mouseDown) return false;
            finger = e.tfinger.fingerId;
            stage.press(fingerPoint(e.tfinger));
            return true;
        case SDL_FINGERUP:
            if (!finger || *finger != e.tfinger.fingerId) return false;
            finger.reset();
            stage.release(fingerPoint(e.tfinger));
            return true;
        case SDL_FINGERMOTION:
            if (!finger || *finger != e.tfinger.fingerId) return false;
            stage.move(fingerPoint(e.tfinger));
            return true;
        default:
            return false;
    }
}

void SdlPlatform::Impl::draw() {
    std::int64_t start = trace.on() ? steadyNs() : 0;
    KeptFrame::Shown shown = frame.show(drawer, stage.root(), stage.pressed(), reshow);
    reshow = false;
    cutPicturesAt = drawer.picturesToCut() > 0 ? app.millisSinceStart() + cutPicturesAfterMs : -1;
    if (shown.presented) trace.frame(start, steadyNs(), shown.redrawn.pixels);
    if (shown.presented && !presented) {
        presented = true;
        trace.event("first-present");
        // Only now, and on a thread of its own: the effects are made there, and the device
        // is looked for at the first play (the intro plays no sound).
        sound.start();
        pointer.start(session->window, mouseDown);
    }
}

// One turn of the loop after the events: time to now, frame callbacks, transfers, picture.
void SdlPlatform::Impl::step() {
    std::int64_t now = app.millisSinceStart();
    if (auto due = scheduler.nextDue(); due && *due <= now) dirty = true;
    scheduler.advanceTo(now);
    // Frame callbacks at the display's pace, however many events come in between; none in
    // the background, where the game's clock stands.
    if (app.active() && (scheduler.hasFrameCallbacks() || drawEveryFrame) && now - lastFrame >= frameMs - 1) {
        lastFrame = now;
        dirty = true;
        scheduler.runFrame();
        if (drawEveryFrame) frame.redrawAll();
    }
    if (http.busy()) {
        http.poll();
        scheduler.runDeferred();
        dirty = true;  // an answer may have changed the screen
    }
    if (settleStage(stage)) dirty = true;
    if (cutPicturesAt >= 0 && now >= cutPicturesAt) dirty = true;
    // The picture is compared with the last one, and only what differs is drawn again; a
    // turn that changed nothing shows nothing.
    if ((dirty || reshow) && !app.exitRequested()) {
        draw();
        dirty = false;
    }
}

int SdlPlatform::Impl::run() {
    if (SDL_RendererInfo info; trace.on() && SDL_GetRendererInfo(session->renderer, &info) == 0)
        trace.event((std::string("renderer-") + info.name).c_str());
    while (!app.exitRequested()) {
        app.mark(0);
        // How long the loop may sleep waiting for an event: a frame's rest while something
        // animates, a short poll while a transfer runs, until the next timer falls due, else
        // until an event comes (nothing wakes the process meanwhile). A press held down
        // waits the same way: what it starts runs on timers, and its moves come as events.
        std::int64_t now = app.millisSinceStart();
        int wait = -1;
        if (scheduler.hasFrameCallbacks() || drawEveryFrame) {
            wait = static_cast<int>(std::clamp<std::int64_t>(lastFrame + frameMs - now, 0, frameMs));
        } else if (http.busy()) {
            wait = busyPollMs;
        } else if (auto due = scheduler.nextDue()) {
            wait = static_cast<int>(std::clamp<std::int64_t>(*due - now, 0, std::numeric_limits<int>::max()));
        }
        if (cutPicturesAt >= 0) {
            int cut = static_cast<int>(std::clamp<std::int64_t>(cutPicturesAt - now, 0, cutPicturesAfterMs));
            wait = wait < 0 ? cut : std::min(wait, cut);
        }
        // Nothing runs in the background but transfers, moved on now and then.
        if (!app.active()) wait = http.busy() ? backgroundPollMs : -1;
        if (dirty || reshow) wait = 0;

        SDL_Event e;
        int got = wait != 0 ? SDL_WaitEventTimeout(&e, wait) : SDL_PollEvent(&e);
        // A wait with no limit is no stall, however long it lasts: nothing was due.
        app.mark(wait < 0 ? std::numeric_limits<int>::max() : wait);
        while (got) {
            catchUp(e);
            if (handle(e)) {
                scheduler.runDeferred();
                dirty = true;
            }
            got = SDL_PollEvent(&e);
        }
        step();
    }
    // The stores first; then an open audio device closes on the sound's thread while the
    // window goes.
    app.finish();
    if (sound.closeSoon()) SDL_HideWindow(session->window);
    trace.writeFrames();
    return 0;
}

SdlPlatform::SdlPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlPlatform::~SdlPlatform() = default;

Services& SdlPlatform::services() {
    return impl_->services;
}
bool SdlPlatform::firstCopy() const {
    return impl_->instance.first();
}
bool SdlPlatform::bringFirstForward() {
    return impl_->instance.askFirstForward();
}
int SdlPlatform::run() {
    return impl_->run();
}

std::unique_ptr<SdlPlatform> SdlPlatform::create(const Options& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<SdlPlatform> {
        if (error) *error = what;
        return nullptr;
    };
    // The back key is the game's to handle; without this hint the system would take it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    auto session = std::make_unique<SdlSession>();
    if (!session->ok) return fail(std::string("cannot start SDL: ") + SDL_GetError());
    session->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.windowW, options.windowH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!session->window) return fail(std::string("cannot open the window: ") + SDL_GetError());
    session->renderer = makeRenderer(session->window);
    if (!session->renderer) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    SDL_StopTextInput();  // the device keyboard shows only for a text field

    std::string fontError;
    auto fonts = FontSet::load(FontSet::defaultFolder(), &fontError);
    if (!fonts) return fail(fontError);

    auto impl = std::make_unique<Impl>(std::move(session), std::move(fonts), options.modules);
    Impl* p = impl.get();
    if (!p->stage.onFocusChange) p->stage.onFocusChange = [p](bool on) { p->app.setTextInput(on); };
    if (p->wakeEvent != static_cast<Uint32>(-1))
        p->instance.listen([type = p->wakeEvent] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);  // safe from any thread
        });
    return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(impl)));
}

}  // namespace lx::sdl
