// Frames as the game shows them, through its kept picture (only what changed drawn again),
// in process: the main menu and a round of the gallery's screens, on the software renderer
// (on a surface) and on OpenGL (on a hidden window of the offscreen video driver, where the
// machine has it), at the window's starting size.
//
//   nothing_changed   a turn of the loop that changed nothing: the frame listed and compared
//   a_press           a tile pressed, then let go (a frame each)
//   countdown_tick    the round's clock one second on: its digits drawn again
//   drawn_in_full     the whole picture drawn again (a new screen, a resized window)

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/timings.h"
#include "platform/sdl/draw.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/kept_frame.h"
#include "tools/gallery.h"

namespace lx::bench {
namespace {

constexpr int windowW = 450, windowH = 770;

// A renderer of one kind with the game's kept picture and drawer on it.
struct Screen {
    bool video = false;
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::TreeDrawer> drawer;
    std::unique_ptr<sdl::KeptFrame> frame;

    Screen(const std::string& kind, sdl::FontSet& fonts) {
        if (kind == "software") {
            surface = SDL_CreateRGBSurfaceWithFormat(0, windowW, windowH, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        } else if (SDL_VideoInit("offscreen") == 0) {
            video = true;
            window = SDL_CreateWindow("frames", 0, 0, windowW, windowH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        }
        if (!renderer) return;
        drawer = std::make_unique<sdl::TreeDrawer>(renderer, fonts);
        frame = std::make_unique<sdl::KeptFrame>(renderer);
    }
    ~Screen() {
        frame.reset();
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        if (video) SDL_VideoQuit();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    sdl::KeptFrame::Shown show(testing::Driver& d, const Node* pressed) {
        auto shown = frame->show(*drawer, d.root(), pressed, false);
        SDL_RenderFlush(renderer);
        return shown;
    }
};

enum class Change { Nothing, Press, Tick, Full };

struct Fonts {
    std::unique_ptr<sdl::FontSet> fonts;
    std::unique_ptr<sdl::TtfTextMetrics> metrics;
    Fonts() {
        std::string error;
        fonts = sdl::FontSet::load(sdl::FontSet::defaultFolder(), &error);
        if (fonts) metrics = std::make_unique<sdl::TtfTextMetrics>(*fonts);
    }
};

const gallery::Scene* sceneNamed(const gallery::Gallery& g, const std::string& name) {
    for (const auto& [n, scene] : g.scenes())
        if (n == name) return &scene;
    return nullptr;
}

void frames(benchmark::State& state, const std::string& kind, const std::string& sceneName, Change change) {
    Fonts f;
    if (!f.fonts) {
        state.SkipWithError("no fonts");
        return;
    }
    gallery::Gallery g;
    gallery::addAllScenes(g);
    const gallery::Scene* scene = sceneNamed(g, sceneName);
    if (!scene) {
        state.SkipWithError("no such scene");
        return;
    }
    auto driver = gallery::buildScene(*scene, *f.metrics);
    Screen screen(kind, *f.fonts);
    if (!screen.renderer) {
        state.SkipWithError(("no " + kind + " renderer").c_str());
        return;
    }
    // The first tile of the menu, or whatever the round offers first.
    Node* tile = driver->root().findDeep("menu/g1");
    if (!tile) tile = driver->root().findDeep("round");
    screen.show(*driver, nullptr);
    screen.show(*driver, nullptr);  // the pictures of what stays are cut
    Timings t;
    std::size_t pixels = 0;
    bool down = false;
    for (auto _ : state) {
        auto start = Clock::now();
        switch (change) {
            case Change::Nothing:
                break;
            case Change::Press:
                down = !down;
                break;
            case Change::Tick:
                driver->advance(1000);
                break;
            case Change::Full:
                screen.frame->redrawAll();
                break;
        }
        pixels += screen.show(*driver, down ? tile : nullptr).redrawn.pixels;
        t.add(start);
    }
    t.report(state);

    state.counters["pixels_drawn"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
}

void registerAll() {
    struct Named {
        const char* name;
        Change change;
    };
    const Named changes[] = {{"nothing_changed", Change::Nothing},
                             {"a_press", Change::Press},
                             {"drawn_in_full", Change::Full}};
    for (const char* kind : {"software", "opengl"}) {
        for (const Named& c : changes)
            benchmark::RegisterBenchmark((std::string("menu/") + kind + "/" + c.name).c_str(), frames, kind,
                                         "shell_menu_score_and_submit", c.change)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        for (const Named& c : {Named{"countdown_tick", Change::Tick}, Named{"drawn_in_full", Change::Full}})
            benchmark::RegisterBenchmark((std::string("round/") + kind + "/" + c.name).c_str(), frames, kind,
                                         "topic_sentence_articles", c.change)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(40);
    }
}

}  // namespace
}  // namespace lx::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    lx::bench::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
