#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/loop_turn.h"
#include "platform/sdl/curl_http.h"
#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/instance.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/sdl_application.h"
#include "platform/sdl/sdl_links.h"
#include "platform/sdl/sdl_sound.h"

namespace lx::sdl {
namespace {

constexpr int frameMs = loopFrameMs;
constexpr int busyPollMs = 10;    // how often running transfers are moved on
constexpr int idleWaitMs = 1000;  // the longest sleep with nothing due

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

// Appends "<event> <steady clock in ns>" to the file LEXIMBA_TRACE names (for the
// start-up benchmark); does nothing when it is not set.
void trace(const char* event) {
    const char* path = SDL_getenv("LEXIMBA_TRACE");
    if (!path || !*path) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        std::fprintf(f, "%s %lld\n", event, static_cast<long long>(ns.count()));
        std::fclose(f);
    }
}

}  // namespace

struct SdlPlatform::Impl {
    // Declared in the order of building: each part may use those above it.
    std::unique_ptr<SdlSession> session;
    std::unique_ptr<FontSet> fonts;
    TtfTextMetrics metrics{*fonts};
    TreeDrawer drawer{session->renderer, *fonts};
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

    Uint32 wakeEvent = SDL_RegisterEvents(1);  // a later copy asked this one to come forward
    std::optional<SDL_FingerID> finger;        // the one finger that presses
    bool mouseDown = false;
    bool dirty = true;
    bool presented = false;
    std::int64_t lastFrame = 0;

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
    void handle(const SDL_Event& e);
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

void SdlPlatform::Impl::handle(const SDL_Event& e) {
    if (e.type == wakeEvent && wakeEvent != static_cast<Uint32>(-1)) {
        SDL_RestoreWindow(session->window);
        SDL_RaiseWindow(session->window);
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            app.exit();
            break;
        case SDL_APP_TERMINATING:
            // The system may not let the loop run again: save now.
            app.exit();
            app.finish();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            app.setActive(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            app.setActive(true);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    app.setActive(false);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    app.setActive(true);
                    break;
                default:
                    break;
            }
            break;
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
            break;
        case SDL_TEXTINPUT:
            stage.typeText(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !finger) {
                mouseDown = true;
                stage.press(stagePoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                stage.release(stagePoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown)
                stage.move(stagePoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                stage.wheel(
                    stagePoint(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                    notches);
            }
            break;
        case SDL_FINGERDOWN:
            if (!finger && !mouseDown) {
                finger = e.tfinger.fingerId;
                stage.press(fingerPoint(e.tfinger));
            }
            break;
        case SDL_FINGERUP:
            if (finger && *finger == e.tfinger.fingerId) {
                finger.reset();
                stage.release(fingerPoint(e.tfinger));
            }
            break;
        case SDL_FINGERMOTION:
            if (finger && *finger == e.tfinger.fingerId) stage.move(fingerPoint(e.tfinger));
            break;
        default:
            break;
    }
}

void SdlPlatform::Impl::draw() {
    SDL_Renderer* r = session->renderer;
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(r, &pw, &ph);
    Letterbox box = Letterbox::fit(static_cast<float>(pw), static_cast<float>(ph));
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_Rect clip{static_cast<int>(std::lround(box.offsetX)), static_cast<int>(std::lround(box.offsetY)),
                  static_cast<int>(std::lround(Stage::width * box.scale)),
                  static_cast<int>(std::lround(Stage::height * box.scale))};
    SDL_RenderSetClipRect(r, &clip);
    drawer.draw(stage.root(), box.transform(), stage.pressed());
    SDL_RenderPresent(r);
    if (!presented) {
        presented = true;
        trace("first-present");
        // Only now, and on a thread of its own: without an audio device, opening one keeps
        // SDL waiting for its device watcher, and the intro plays no sound.
        sound.start();
    }
}

// One turn of the loop after the events: time to now, frame callbacks, transfers, picture.
void SdlPlatform::Impl::step() {
    std::int64_t now = app.millisSinceStart();
    // Frame callbacks at the display's pace, however many events come in between; none in
    // the background, where the game's clock stands.
    if (advanceLoop(scheduler, now, lastFrame, app.active())) dirty = true;
    if (http.busy()) {
        http.poll();
        scheduler.runDeferred();
        dirty = true;  // an answer may have changed the screen
    }
    if (settleStage(stage)) dirty = true;
    if (dirty && !app.exitRequested()) {
        draw();
        dirty = false;
    }
}

int SdlPlatform::Impl::run() {
    while (!app.exitRequested()) {
        app.mark(0);
        // How long the loop may sleep waiting for an event: a frame's rest while something
        // animates, a short poll while a transfer runs or a finger is down, else until the
        // next timer falls due.
        std::int64_t now = app.millisSinceStart();
        int wait = idleWaitMs;
        if (scheduler.hasFrameCallbacks()) {
            wait = static_cast<int>(std::clamp<std::int64_t>(lastFrame + frameMs - now, 0, frameMs));
        } else if (http.busy() || finger || mouseDown) {
            wait = busyPollMs;
        } else if (auto due = scheduler.nextDue()) {
            wait = static_cast<int>(std::clamp<std::int64_t>(*due - now, 0, idleWaitMs));
        }
        if (!app.active()) wait = idleWaitMs;  // nothing runs in the background
        if (dirty) wait = 0;

        SDL_Event e;
        int got = wait > 0 ? SDL_WaitEventTimeout(&e, wait) : SDL_PollEvent(&e);
        app.mark(wait);
        while (got) {
            catchUp(e);
            handle(e);
            scheduler.runDeferred();
            dirty = true;
            got = SDL_PollEvent(&e);
        }
        step();
    }
    app.finish();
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
    session->renderer =
        SDL_CreateRenderer(session->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!session->renderer)
        session->renderer = SDL_CreateRenderer(session->window, -1, SDL_RENDERER_SOFTWARE);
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
