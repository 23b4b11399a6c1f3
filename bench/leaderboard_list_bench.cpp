// The leaderboard's list: from a list answer's arrival to its rows on show (the answer
// read, every row made, the rows in view fitted to their columns), for lists of 100 and
// 1,000 rows of plain, very long and hostile names, text measured with the real Roboto
// faces; the reading of the answer alone; the arrival with the first picture drawn into a
// software renderer; and scrolling a page of a hostile list with the mouse wheel. The
// panel is the real one, opened by the real shell on its results screen.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/game_fixture.h"
#include "bench/timings.h"
#include "leaderboard/leaderboard_panel.h"
#include "leaderboard/protocol.h"

namespace lx::bench {
namespace {

enum class Names { Plain, Long, Hostile };

// A name of the kind for row i: a player's usual name; 900 letters; or, in turn, 900
// letters, line breaks and tabs, letters under piles of marks, characters the font lacks
// (Chinese, an emoji, Arabic), scripts in lower case, and invisible steering characters,
// each about 900 bytes once encoded, so that 1,000 of them stay within the largest answer
// the HTTP client takes (1 MiB).
std::string nameFor(Names kind, int i) {
    const std::string n = std::to_string(i);
    switch (kind) {
        case Names::Plain:
            return "Player" + n;
        case Names::Long:
            return std::string(900, 'W') + n;
        case Names::Hostile:
            break;
    }
    std::string mark = "a\u0301\u0302\u0303\u0304\u0305\u0306";
    switch (i % 6) {
        case 0:
            return std::string(900, 'M') + n;
        case 1: {
            std::string s;
            for (int k = 0; k < 70; ++k) s += "li\nne\r\t";
            return s + n;
        }
        case 2: {
            std::string s;
            for (int k = 0; k < 25; ++k) s += mark;
            return s + n;
        }
        case 3: {
            std::string s;
            for (int k = 0; k < 33; ++k) s += "\u4e2d\U0001F600\u0645";
            return s + n;
        }
        case 4: {
            std::string s;
            for (int k = 0; k < 16; ++k) s += "\u03c3\u03bf\u03c6\u03af\u03b1 \u0451\u0436\u0438\u043a ";
            return s + n;
        }
        default: {
            std::string s;
            for (int k = 0; k < 32; ++k) s += "\u202e\u200b\ufeffx";
            return s + n;
        }
    }
}

std::string listAnswer(int rows, Names kind) {
    UrlVars v;
    v.add("cant", std::to_string(rows));
    for (int i = 0; i < rows; ++i) {
        v.add("nick" + std::to_string(i), nameFor(kind, i));
        v.add("score" + std::to_string(i), std::to_string(100000 - i));
    }
    return v.encode();
}

// The real shell on its main menu, with the board of a topic opened on its results screen.
struct Board {
    Game game;
    LeaderboardPanel* panel = nullptr;
    Board() {
        game.shell->setPanelFactory(leaderboardPanelFactory(game.driver.services()));
        game.shell->showRes(293, 3);
        game.driver.advance(300);  // the panel's slide-up
        panel = dynamic_cast<LeaderboardPanel*>(game.driver.node("leaderboardMain"));
    }
    // Asks for the list again (the rows on show go) and answers with `body`.
    void reload() { panel->loadAll(); }
    void answer(const std::string& body) {
        testing::ScriptedHttp& http = game.driver.http();
        http.answer(http.count() - 1, testing::ScriptedHttp::ok(body));
        game.driver.step();
    }
};

void listArrives(benchmark::State& state, int rows, Names kind, bool draw) {
    Board board;
    if (!board.panel) {
        state.SkipWithError("no leaderboard panel");
        return;
    }
    SoftwareCanvas canvas;
    sdl::TreeDrawer drawer(canvas.renderer, *board.game.fonts);
    const std::string body = listAnswer(rows, kind);
    Timings t;
    for (auto _ : state) {
        board.reload();
        drawer.textCache().clear();  // the names are new to the picture too
        auto start = Clock::now();
        board.answer(body);
        if (draw) {
            drawer.draw(board.game.driver.root(), canvas.toPixels, nullptr);
            SDL_RenderFlush(canvas.renderer);
        }
        t.add(start);
        state.SetIterationTime(t.last() / 1000);
        if (board.panel->entryCount() != static_cast<std::size_t>(rows)) {
            state.SkipWithError("the rows were not listed");
            return;
        }
    }
    t.report(state);
    state.counters["answer_kB"] = static_cast<double>(body.size()) / 1000;
}

// Reading the answer alone (the URL-encoded variables and the rows in them), for telling
// how much of the arrival is the wire form's.
void answerRead(benchmark::State& state, int rows, Names kind) {
    const std::string body = listAnswer(rows, kind);
    Timings t;
    for (auto _ : state) {
        auto start = Clock::now();
        auto read = leaderboard::parseList(body);
        t.add(start);
        state.SetIterationTime(t.last() / 1000);
        if (!read || read->size() != static_cast<std::size_t>(rows)) {
            state.SkipWithError("the answer was not read");
            return;
        }
        benchmark::DoNotOptimize(read);
    }
    t.report(state);
}

// One page of the list (as many rows as its window shows) with the wheel, each step
// bringing rows into view that were never fitted; the list is read again at its end.
void wheelPage(benchmark::State& state) {
    Board board;
    if (!board.panel) {
        state.SkipWithError("no leaderboard panel");
        return;
    }
    const std::string body = listAnswer(1000, Names::Hostile);
    board.answer(body);
    testing::Driver& d = board.game.driver;
    auto at = d.pressPoint("leaderboardMain/results/mcList");
    if (!at) {
        state.SkipWithError("the list cannot be reached");
        return;
    }
    // A notch scrolls two rows.
    const float page = -static_cast<float>(LeaderboardPanel::visibleRows) / 2;
    Timings t;
    for (auto _ : state) {
        float before = board.panel->scrollOffset();
        auto start = Clock::now();
        d.stage().wheel(*at, page);
        t.add(start);
        state.SetIterationTime(t.last() / 1000);
        if (board.panel->scrollOffset() == before) {
            board.reload();
            board.answer(body);
        }
    }
    t.report(state);
}

void registerAll() {
    struct Variant {
        const char* name;
        int rows;
        Names kind;
    };
    const Variant variants[] = {
        {"100_plain", 100, Names::Plain},       {"1000_plain", 1000, Names::Plain},
        {"100_long_900", 100, Names::Long},     {"1000_long_900", 1000, Names::Long},
        {"1000_hostile", 1000, Names::Hostile},
    };
    for (const Variant& v : variants) {
        benchmark::RegisterBenchmark((std::string("answer_read/") + v.name).c_str(), answerRead, v.rows,
                                     v.kind)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        for (bool draw : {false, true}) {
            std::string name = std::string(draw ? "list_and_first_picture/" : "list_arrives/") + v.name;
            benchmark::RegisterBenchmark(name.c_str(), listArrives, v.rows, v.kind, draw)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        }
    }
    benchmark::RegisterBenchmark("wheel_a_page/1000_hostile", wheelPage)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
}

// Registered before the benchmark library's own main runs.
const bool registered = (registerAll(), true);

}  // namespace
}  // namespace lx::bench

BENCHMARK_MAIN();
