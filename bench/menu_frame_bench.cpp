// The main menu's frame: one frame of the game's update on the headless driver (timers,
// tweens and frame callbacks at 60 frames a second) and drawing the whole tree into a
// software renderer at the window's starting size, text measured and drawn with Roboto.

#include <benchmark/benchmark.h>

#include "bench/game_fixture.h"
#include "bench/timings.h"
#include "platform/ui/widgets.h"

namespace lx::bench {
namespace {

enum class Variant { Steady, UpdateOnly, FirstDraw, PopupOpen, BackgroundOnly };

void menuFrame(benchmark::State& state, Variant variant) {
    Game game;
    if (variant == Variant::PopupOpen) game.shell->togglePopup();
    SoftwareCanvas canvas;
    if (!canvas.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    sdl::TreeDrawer drawer(canvas.renderer, *game.fonts);
    testing::Driver& d = game.driver;
    // The screens' common background alone (a full-screen gradient and two soft circles).
    Node background("background");
    ui::addBackground(background);
    auto frame = [&] {
        // To the driver's next frame (frame k falls at k * 1000 / 60 ms, rounded down).
        std::int64_t k = d.now() * 60 / 1000;
        while (k * 1000 / 60 <= d.now()) ++k;
        d.advance(k * 1000 / 60 - d.now());
        if (variant == Variant::UpdateOnly) return;
        SDL_SetRenderDrawColor(canvas.renderer, 0, 0, 0, 255);
        SDL_RenderClear(canvas.renderer);
        drawer.draw(variant == Variant::BackgroundOnly ? background : d.root(), canvas.toPixels,
                    d.stage().pressed());
        SDL_RenderFlush(canvas.renderer);
    };
    frame();  // the text cache filled as on the screen
    Timings t;
    for (auto _ : state) {
        if (variant == Variant::FirstDraw) {
            state.PauseTiming();
            drawer.textCache().clear();
            state.ResumeTiming();
        }
        auto start = Clock::now();
        frame();
        t.add(start);
    }
    t.report(state);
    state.counters["cached_texts"] = static_cast<double>(drawer.textCache().size());
}

BENCHMARK_CAPTURE(menuFrame, steady, Variant::Steady)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(menuFrame, update_only, Variant::UpdateOnly)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_CAPTURE(menuFrame, first_draw_of_the_texts, Variant::FirstDraw)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK_CAPTURE(menuFrame, settings_popup_open, Variant::PopupOpen)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK_CAPTURE(menuFrame, background_alone, Variant::BackgroundOnly)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
}  // namespace lx::bench

BENCHMARK_MAIN();
