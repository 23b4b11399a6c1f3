// leximba-leaderboard: the game's leaderboard service. Composition only: reads the command
// line, opens the store and serves until told to stop.

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "server/day_clock.h"
#include "server/group_commit.h"
#include "server/http_server.h"
#include "server/options.h"
#include "server/rate_limiter.h"
#include "server/refusal_log.h"
#include "server/score_store.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lb::ParsedOptions parsed = lb::parseOptions(args);
    if (!parsed.options) {
        std::cerr << "leximba-leaderboard: " << parsed.error << "\n\n" << lb::usage();
        return 2;
    }
    const lb::Options& options = *parsed.options;
    if (options.help) {
        std::cout << lb::usage();
        return 0;
    }
    auto zone = lb::DayZone::parse(options.dayZone);
    if (!zone) {
        std::cerr << "leximba-leaderboard: unknown day zone " << options.dayZone << "\n";
        return 2;
    }
    zone->install();

    lb::Log log(std::cerr);
    std::string error;
    std::unique_ptr<lb::ScoreStore> store = lb::openSqliteStore(options.database, error);
    if (!store) {
        log.line("cannot open the database " + options.database + ": " + error);
        return 1;
    }
    std::unique_ptr<lb::Clock> clock =
        options.testClock.empty() ? lb::makeSystemClock() : lb::makeFileClock(options.testClock);
    // A batch as large as any burst of connections; it only bounds one transaction's size.
    constexpr std::size_t kMaxBatch = 1024;
    lb::GroupCommitter committer(*store, kMaxBatch);
    lb::RateLimiter limiter(options.sendRate, options.sendBurst);
    std::unique_ptr<lb::StaticFiles> files;
    if (!options.webRoot.empty()) {
        files = lb::StaticFiles::load(options.webRoot, error);
        if (!files) {
            log.line(error);
            return 1;
        }
    }
    lb::HttpServer server(options, {*store, committer, limiter, *clock, *zone, log, files.get()});
    if (!server.listen(error)) {
        log.line(error);
        return 1;
    }
    std::ostringstream rate;
    if (limiter.enabled())
        rate << options.sendRate << "/s, burst " << options.sendBurst;
    else
        rate << "off";
    log.line("started on " + options.address + ":" + std::to_string(server.port()) + ", database " +
             options.database + ", day zone " + zone->describe() + ", send rate " + rate.str() +
             ", promo image " + (options.promoImage.empty() ? "none" : "set") +
             (files ? ", game files " + std::to_string(files->size()) + " under play/" : "") +
             (options.testClock.empty() ? "" : ", TEST CLOCK"));
    if (options.printPort) std::cout << server.port() << std::endl;
    server.run();
    // Sends still queued are stored before the store closes; their connections are gone.
    committer.stop();
    log.flushRefusals();
    log.line("stopped");
    return 0;
}
