// Loads a topic through the shell and unloads it, many times over, and prints the resident
// memory and the heap in use before and after: memory that a load keeps after its unload
// shows as growth.
//
//   bench_module_cycles [cycles, default 1000]

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/game_fixture.h"

namespace {

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double heapKb() {
    return static_cast<double>(mallinfo2().uordblks) / 1024;
}

// False when a load delivered nothing.
bool cycles(lx::bench::Game& game, int tile, int n) {
    for (int i = 0; i < n; ++i) {
        if (!game.load(tile)) return false;
        game.unload();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    int fixture = lx::bench::freeTile();
    std::vector<int> tiles = lx::bench::appTopicTiles();
    if (fixture) tiles.insert(tiles.begin(), fixture);
    bool flat = true;
    std::printf("Load and unload through the shell, %d cycles per topic, after one cycle first\n", n);
    std::printf("(what the first load sets up once, such as an opened store, is not growth):\n");
    std::printf("  %-28s %21s   %31s\n", "", "resident (MB)", "heap in use (KB)");
    std::printf("  %-28s %6s %6s %7s   %7s %7s %7s %8s\n", "topic", "start", "1", "+cycles", "start", "1",
                "+cycles", "B/cycle");
    for (int tile : tiles) {
        lx::bench::Game game(fixture);
        long rss0 = residentKb();
        double heap0 = heapKb();
        if (!cycles(game, tile, 1)) {
            std::printf("  %s: did not load\n", lx::Shell::moduleName(tile));
            return 1;
        }
        long rss1 = residentKb();
        double heap1 = heapKb();
        cycles(game, tile, n);
        long rss2 = residentKb();
        double heap2 = heapKb();
        double perCycle = (heap2 - heap1) * 1024 / n;
        std::string name = std::string(lx::Shell::moduleName(tile)) + (tile == fixture ? " (fixture)" : "");
        std::printf("  %-28s %6.1f %6.1f %7.1f   %7.0f %7.0f %7.0f %+8.1f\n", name.c_str(), rss0 / 1024.0,
                    rss1 / 1024.0, rss2 / 1024.0, heap0, heap1, heap2, perCycle);
        // Flat: under 1 KB of heap a cycle, and the resident size within 1 MB.
        if (perCycle >= 1024 || rss2 - rss1 > 1024) flat = false;
    }
    std::printf("  memory after the cycles: %s (target flat)\n", flat ? "flat, met" : "GROWS, MISSED");
    return flat ? 0 : 1;
}
