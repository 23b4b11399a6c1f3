// leximba-leaderboard: the game's leaderboard service. Composition only: reads the command
// line, opens the store, puts the routes together and serves until told to stop.

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "server/board_routes.h"
#include "server/connection_caps.h"
#include "server/day_clock.h"
#include "server/group_commit.h"
#include "server/http_server.h"
#include "server/list_answers.h"
#include "server/options.h"
#include "server/promo.h"
#include "server/rate_limiter.h"
#include "server/refusal_log.h"
#include "server/routes.h"
#include "server/score_store.h"
#include "server/static_files.h"

// Parts are built in dependency order: day zone, store, kept answers and their watcher, committer,
// routes, then the server. A bad command line or day zone returns 2, a part that fails to start
// returns 1, and help or an ordinary stop returns 0. Sends and reads come in through the routes,
// while the watcher brings changes from outside into the same kept answers.
int main(int argc, char** argv) {
    using namespace lx::server;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.options) {
        std::cerr << "leximba-leaderboard: " << parsed.error << "\n\n" << usage();
        return 2;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    auto zone = DayZone::parse(options.dayZone);
    if (!zone) {
        std::cerr << "leximba-leaderboard: unknown day zone " << options.dayZone << "\n";
        return 2;
    }
    zone->install();

    Log log(std::cerr);
    std::size_t openFiles = raiseOpenFileLimit();
    std::size_t maxConnections = connectionsWithin(openFiles, options.threads, options.maxConnections);
    // Asking for too many is not a failure: with 5000 asked and 1000 allowed, this is logged and
    // 1000 goes to the caps below.
    if (options.maxConnections > maxConnections)
        log.line("--max-connections " + std::to_string(options.maxConnections) + " is more than " +
                 std::to_string(openFiles) + " open files allow: at most " + std::to_string(maxConnections));

    std::string error;
    std::unique_ptr<ScoreStore> store = openStore(options.database, error);
    if (!store) {
        log.line("cannot open the database: " + error);
        return 1;
    }
    std::unique_ptr<Clock> clock =
        options.testClock.empty() ? makeSystemClock() : makeFileClock(options.testClock);
    Calendar calendar(*clock, *zone);
    ListAnswers answers(listLength);
    // Other instances' commits reach the kept answers through the store's watcher thread.
    std::shared_ptr<ListReader> watcherReader = store->openReader();
    // The callback holds its own share of the reader, which keeps the reader alive as long as the
    // callback exists. Without a reader, watchOthers is not called.
    if (!watcherReader || !store->watchOthers(
                              [&answers, watcherReader](const OutsideChange& change) {
                                  // Rows that came with the change are merged first, with no read
                                  // of the store; then the named lists are read again, or every
                                  // kept list when any is set. Merging a row twice changes
                                  // nothing, so the two may overlap.
                                  answers.apply(change.rows);
                                  if (change.any)
                                      answers.refreshAll(*watcherReader);
                                  else
                                      answers.refresh(change.lists, *watcherReader);
                              },
                              error)) {
        log.line("cannot watch the database for other instances' sends: " + error);
        return 1;
    }
    // A batch as large as any burst of connections; it only bounds one transaction's size.
    constexpr std::size_t maxBatch = 1024;
    GroupCommitter committer(*store, answers, calendar, Retention{static_cast<int>(options.retentionDays)},
                             maxBatch, log);
    RateLimiter limiter(options.sendRate, options.sendBurst);
    // The worker count must equal the server's, which comes from the same options: per-thread
    // state is indexed by Request::worker.
    BoardService boards({*store, answers, committer, limiter, calendar, log}, options.threads);
    Routes routes(log);
    addBoardRoutes(routes, boards);
    addPromoRoute(routes, options);
    // Declared outside the block because the play route is given a reference to the files and the
    // start line counts them.
    std::unique_ptr<StaticFiles> files;
    if (!options.webRoot.empty()) {
        files = StaticFiles::load(options.webRoot, error);
        if (!files) {
            log.line(error);
            return 1;
        }
        addPlayRoute(routes, *files, options.basePath, log);
    }

    std::vector<boost::asio::ip::address> proxies;
    // The throwing overload does not throw here: parseOptions kept each text only after
    // make_address had accepted it.
    for (const auto& text : options.trustedProxies) proxies.push_back(boost::asio::ip::make_address(text));
    ConnectionCaps caps(maxConnections, options.maxConnectionsPerAddress, proxies);
    HttpServer server(options, routes, caps, log);
    // Comes before the start line and the printed port, since with --port 0 the number is known
    // only once bound.
    if (!server.listen(error)) {
        log.line(error);
        return 1;
    }
    std::ostringstream line;
    line << "started on " << options.address << ":" << server.port() << ", " << store->describe()
         << ", day zone " << zone->describe() << ", send rate ";
    if (limiter.enabled())
        line << options.sendRate << "/s, burst " << options.sendBurst;
    else
        line << "off";
    line << ", " << options.threads << " threads, connections " << caps.total() << " in all";
    if (caps.perAddress()) line << ", " << caps.perAddress() << " per address";
    if (!proxies.empty())
        line << ", " << proxies.size() << " trusted proxies ("
             << (options.proxyProtocol ? "PROXY protocol" : "X-Forwarded-For") << ")";
    line << ", daily rows kept " << options.retentionDays << " days, promo image "
         << (options.promoImage.empty() ? "none" : "set")
         << (files ? ", game files " + std::to_string(files->size()) + " under play/" : "")
         << (options.testClock.empty() ? "" : ", TEST CLOCK");
    log.line(line.str());
    // std::endl flushes, so a program reading this through a pipe gets the port before run()
    // blocks.
    if (options.printPort) std::cout << server.port() << std::endl;
    server.run();
    // Sends still queued are stored before the store closes; their connections are gone.
    committer.stop();
    log.flushRefusals();
    log.line("stopped");
    return 0;
}
