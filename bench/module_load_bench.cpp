// Loading a topic through the shell: the menu's choice, the loader delivering the module,
// the module put into the holder and its own menu set-up; and unloading it back to the main
// menu. For every topic the app ships, and for a fixture topic on the real frame whose round
// is empty.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/game_fixture.h"
#include "bench/timings.h"

namespace lx::bench {
namespace {

// Times the load only; the unload runs outside the timing.
void load(benchmark::State& state, int tile, int fixtureTile) {
    Game game(fixtureTile);
    Timings t;
    for (auto _ : state) {
        auto start = Clock::now();
        bool loaded = game.load(tile);
        t.add(start);
        state.SetIterationTime(t.last() / 1000);
        if (!loaded) {
            state.SkipWithError("the topic did not load");
            return;
        }
        game.unload();
    }
    t.report(state);
}

// Times a load and its unload (which builds the main menu again).
void loadAndUnload(benchmark::State& state, int tile, int fixtureTile) {
    Game game(fixtureTile);
    Timings t;
    for (auto _ : state) {
        auto start = Clock::now();
        bool loaded = game.load(tile);
        game.unload();
        t.add(start);
        state.SetIterationTime(t.last() / 1000);
        if (!loaded) {
            state.SkipWithError("the topic did not load");
            return;
        }
    }
    t.report(state);
}

void registerAll() {
    // A fixed count: the unload outside the timed part of `load` costs more than the load, so
    // a time-based count would run for long.
    constexpr int iterations = 300;
    int fixture = freeTile();
    auto add = [&](const std::string& name, int tile) {
        benchmark::RegisterBenchmark(("load/" + name).c_str(), load, tile, fixture)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        benchmark::RegisterBenchmark(("load_and_unload/" + name).c_str(), loadAndUnload, tile, fixture)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    };
    if (fixture) add(std::string("fixture_as_") + Shell::moduleName(fixture), fixture);
    for (int tile : appTopicTiles()) add(Shell::moduleName(tile), tile);
}

}  // namespace
}  // namespace lx::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    lx::bench::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
