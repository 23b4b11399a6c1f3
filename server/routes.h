#pragma once
// The requests the service answers, apart from how they arrive: a request as its handler sees
// it, the way the handler answers, and the table of paths. A handler file adds its own paths
// (addBoardRoutes, addPromoRoute) and knows nothing of sockets.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "server/refusal_log.h"
#include "server/reply.h"

namespace lx::server {

enum class Method { Get, Head, Post, Other };

struct Request {
    Method method = Method::Get;
    std::string_view path;   // below the base path, without the leading '/': "loadAir.php"
    std::string_view query;  // after the '?'
    std::string_view body;
    std::string_view ifNoneMatch;     // the If-None-Match header, for a cached copy's tag
    std::string_view acceptEncoding;  // the Accept-Encoding header
    boost::asio::ip::address client;  // the player's address (behind a trusted proxy, the forwarded one)
    std::size_t worker = 0;           // the transport thread serving it: the index of state kept per thread
};

class Responder {
public:
    virtual ~Responder() = default;
    // Answers the request now.
    virtual void reply(Reply reply) = 0;
    // For an answer that comes later, from any thread; the callback is called once.
    virtual std::function<void(Reply)> later() = 0;
};

using Handler = std::function<void(const Request&, Responder&)>;

class Routes {
public:
    explicit Routes(Log& log) : log_(log) {}
    // A GET route answers HEAD as well.
    void add(std::string path, Method method, Handler handler);
    // A handler for `folder` and every path below it ("folder/..."), whatever the method:
    // it answers 404 and 405 itself. The paths added with add() come first.
    void addFolder(std::string folder, Handler handler);
    // The path's handler for the method, or 404 / 405.
    void dispatch(const Request& request, Responder& responder) const;

private:
    struct Route {
        std::string path;
        Method method;
        std::string allow;  // every method the path takes, for a 405
        Handler handler;
    };
    std::vector<Route> routes_;
    std::vector<std::pair<std::string, Handler>> folders_;
    Log& log_;
};

// A refusal: counted in the log, with its reason as a line of text.
Reply refuse(Log& log, Refusal kind, int status, std::string reason);

}  // namespace lx::server
