#pragma once
// The HTTP side of the service, transport only: worker threads with an event loop each, one
// acceptor handing connections round them under the connection caps, and HTTP/1.1 with
// keep-alive; every request goes to the routes.

#include <memory>
#include <string>

#include "server/connection_caps.h"
#include "server/options.h"
#include "server/refusal_log.h"
#include "server/routes.h"

namespace lx::server {

class HttpServer {
public:
    // options.threads workers; the routes' per-thread state is indexed by Request::worker.
    HttpServer(const Options& options, const Routes& routes, ConnectionCaps& caps, Log& log);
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

}  // namespace lx::server
