#pragma once
// The PROXY protocol header (version 1, text, and version 2, binary) with which a trusted
// TCP proxy starts each connection it opens to the service, naming the player's address.

#include <cstddef>
#include <optional>
#include <string_view>

#include <boost/asio/ip/address.hpp>

namespace lx::server {

struct ProxyHeader {
    enum class Status {
        NeedMore,  // what came so far may still be the start of a header
        Valid,
        Invalid,  // not a header, or a malformed one: the connection is refused
    };
    Status status = Status::NeedMore;
    std::size_t size = 0;  // Valid: the header's bytes; the request starts after them
    // Valid: the player's address; nothing when the proxy speaks for itself (v1 UNKNOWN,
    // v2 LOCAL, or an address that is not IP), and the connection's own peer stands.
    std::optional<boost::asio::ip::address> source;
};

// The longest header taken: 107 bytes for version 1 (its own limit), the 16-byte start and
// at most 512 bytes of addresses and extensions for version 2.
constexpr std::size_t proxyHeaderLimit = 16 + 512;

// Reads the header at the start of what the connection has sent so far.
ProxyHeader parseProxyHeader(std::string_view bytes);

}  // namespace lx::server
