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
    lx::server::ParsedOptions parsed = lx::server::parseOptions(args);
    if (!parsed.options) {
        std::cerr << "leximba-leaderboard: " << parsed.error << "\n\n" << lx::server::usage();
        return 2;
    }
    const lx::server::Options& options = *parsed.options;
    if (options.help) {
        std::cout << lx::server::usage();
        return 0;
    }
    auto zone = lx::server::DayZone::parse(options.dayZone);
    if (!zone) {
        std::cerr << "leximba-leaderboard: unknown day zone " << options.dayZone << "\n";
        return 2;
    }
    zone->install();

    lx::server::Log log(std::cerr);
    std::string error;
    std::unique_ptr<lx::server::ScoreStore> store = lx::server::openSqliteStore(options.database, error);
    if (!store) {
        log.line("cannot open the database " + options.database + ": " + error);
        return 1;
    }
    std::unique_ptr<lx::server::Clock> clock = options.testClock.empty()
                                                   ? lx::server::makeSystemClock()
                                                   : lx::server::makeFileClock(options.testClock);
    // A batch as large as any burst of connections; it only bounds one transaction's size.
    constexpr std::size_t maxBatch = 1024;
    lx::server::GroupCommitter committer(*store, maxBatch);
    lx::server::RateLimiter limiter(options.sendRate, options.sendBurst);
    lx::server::HttpServer server(options, {*store, committer, limiter, *clock, *zone, log});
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
             (options.testClock.empty() ? "" : ", TEST CLOCK"));
    if (options.printPort) std::cout << server.port() << std::endl;
    server.run();
    // Sends still queued are stored before the store closes; their connections are gone.
    committer.stop();
    log.flushRefusals();
    log.line("stopped");
    return 0;
}
