// The SQLite store's sends without the HTTP side: batches of new nicknames with random scores,
// each batch one commit and one sync of the log (as the writer and a sync thread take them),
// into a file that grows as it goes. Prints, for each stretch of sends, the sends a second and
// the process's CPU a send (every thread: the writer's statements, the checkpointer, the
// syncs), so that what a send costs can be followed as the table grows, apart from the network
// and from the load generator.
//
//   bench_server_store_sends FILE [STRETCHES SENDS_A_STRETCH BATCH]
//
// FILE is made anew. Defaults: 6 stretches of 100,000 sends, 11 sends a commit.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "server/score_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_server_store_sends FILE [STRETCHES SENDS_A_STRETCH BATCH]\n");
        return 2;
    }
    std::string path = argv[1];
    int stretches = argc > 2 ? std::atoi(argv[2]) : 6;
    int perStretch = argc > 3 ? std::atoi(argv[3]) : 100000;
    int batch = argc > 4 ? std::atoi(argv[4]) : 11;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    std::string error;
    auto store = lx::server::openSqliteStore(path, error);
    if (!store) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::mt19937 random(304);
    long long sent = 0;
    std::printf("stretch  sends/s  cpu_us_a_send\n");
    for (int stretch = 1; stretch <= stretches; ++stretch) {
        auto start = Clock::now();
        double cpuStart = cpuSeconds();
        for (int done = 0; done < perStretch; done += batch) {
            std::vector<lx::server::Send> sends;
            for (int i = 0; i < batch; ++i)
                sends.push_back({{304, 100},
                                 "b" + std::to_string(sent++) + "r" + std::to_string(random() % 100000),
                                 static_cast<std::int64_t>(random() % 2147483647),
                                 20000});
            if (!store->commit(std::span(sends)).ok || !store->sync(error)) {
                std::fprintf(stderr, "send failed: %s\n", error.c_str());
                return 1;
            }
        }
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("%7d  %7.0f  %13.1f\n", stretch, perStretch / seconds,
                    (cpuSeconds() - cpuStart) * 1e6 / perStretch);
        std::fflush(stdout);
    }
    return 0;
}
