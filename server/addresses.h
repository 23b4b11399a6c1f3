#pragma once
// Client addresses: as keys of the per-address counts, and the player's address behind a
// trusted reverse proxy.

#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace lx::server {

// The address's bytes, for maps keyed by address.
std::string addressKey(const boost::asio::ip::address& address);

// The address as IPv4 when it is an IPv4 address seen through an IPv6 socket.
boost::asio::ip::address plainAddress(const boost::asio::ip::address& address);

// The player's address: the peer's, or when the peer is a trusted proxy, the last address that
// proxy added to X-Forwarded-For (one a player writes into the header itself stands before it).
boost::asio::ip::address clientAddress(const boost::asio::ip::address& peer, std::string_view forwardedFor,
                                       const std::vector<boost::asio::ip::address>& trustedProxies);

}  // namespace lx::server
