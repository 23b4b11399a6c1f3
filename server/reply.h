#pragma once
// An answer as the handlers give it, and its bytes on the wire. An answer that many requests
// share (a list's) is formatted once and then sent as it is.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace lx::server {

inline constexpr std::string_view formType = "application/x-www-form-urlencoded";
inline constexpr std::string_view textType = "text/plain; charset=utf-8";

// A reply formatted once, for a keep-alive HTTP/1.1 exchange.
struct PreparedReply {
    int status = 200;
    std::string body;
    std::string_view contentType = formType;
    std::string wire;          // the whole answer
    std::size_t headSize = 0;  // the header part of it: the answer to HEAD
};

struct Reply {
    int status = 200;
    std::string body;
    std::string_view contentType = formType;
    std::string_view allow;  // the methods a 405 names
    std::string_view cacheControl = "no-store";
    std::string headers;  // further header lines, each "Name: value\r\n"
    bool close = false;   // the connection ends after this answer
    // When set, the answer is this one and the fields above are unused.
    std::shared_ptr<const PreparedReply> prepared;

    static Reply of(std::shared_ptr<const PreparedReply> prepared) {
        Reply r;
        r.prepared = std::move(prepared);
        return r;
    }
};

std::shared_ptr<const PreparedReply> prepareReply(int status, std::string body,
                                                  std::string_view contentType = formType);

// How the exchange goes on: what the Connection header has to say.
enum class Persistence {
    KeepAlive,        // HTTP/1.1, where keeping the connection is the default
    KeepAliveHttp10,  // HTTP/1.0 asked to keep it
    Close,
};

// The bytes of the answer; without its body for HEAD (the length stays the body's).
std::string formatReply(const Reply& reply, Persistence persistence, bool head);
std::string_view statusText(int status);

}  // namespace lx::server
