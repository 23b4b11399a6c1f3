#pragma once
// The HTTP side of the service: worker threads with an event loop, a read connection and a
// cache of list answers each; one acceptor handing connections round the workers.

#include <cstdint>
#include <memory>
#include <string>

#include "server/day_clock.h"
#include "server/group_commit.h"
#include "server/options.h"
#include "server/rate_limiter.h"
#include "server/refusal_log.h"
#include "server/score_store.h"
#include "server/static_files.h"

namespace lb {

struct ServiceParts {
    ScoreStore& store;
    GroupCommitter& committer;
    RateLimiter& limiter;
    Clock& clock;
    const DayZone& zone;
    Log& log;
    const StaticFiles* files = nullptr;  // the browser game's files under play/, when served
};

class HttpServer {
public:
    HttpServer(const Options& options, ServiceParts parts);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; false and a reason on failure.
    bool listen(std::string& error);
    unsigned short port() const;
    // Serves until SIGINT or SIGTERM.
    void run();

    struct Impl;  // the sessions of the .cpp reach the workers through it

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace lb
