#include "server/proxy_header.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "server/addresses.h"

namespace lx::server {
namespace {

using Status = ProxyHeader::Status;
namespace ip = boost::asio::ip;

constexpr std::string_view v1Start = "PROXY ";
constexpr std::size_t v1Limit = 107;  // the longest line, "\r\n" included
constexpr std::string_view v2Start{"\r\n\r\n\0\r\nQUIT\n", 12};

ProxyHeader invalid() {
    return {Status::Invalid, 0, std::nullopt};
}

// True when `bytes` could still grow into `start` (or already begins with it).
bool mayStartWith(std::string_view bytes, std::string_view start) {
    std::size_t n = std::min(bytes.size(), start.size());
    return bytes.substr(0, n) == start.substr(0, n);
}

// A port as the text form writes it: 0 to 65535 in decimal, without a leading zero.
bool isPort(std::string_view text) {
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text.front() == '0')) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 65535;
}

bool printable(char c) {
    return c >= 0x20 && c <= 0x7e;
}

// "PROXY TCP4 203.0.113.5 192.0.2.1 51234 443\r\n", or "PROXY UNKNOWN ...\r\n": printable
// text up to the line's end.
ProxyHeader parseV1(std::string_view bytes) {
    std::size_t end = bytes.substr(0, v1Limit).find("\r\n");
    if (end == std::string_view::npos) {
        // Within its limit and nothing a header cannot hold yet (a last '\r' may start the
        // line's end): wait for more.
        if (bytes.size() >= v1Limit) return invalid();
        std::string_view text = bytes.back() == '\r' ? bytes.substr(0, bytes.size() - 1) : bytes;
        return std::all_of(text.begin(), text.end(), printable) ? ProxyHeader{} : invalid();
    }
    std::string_view line = bytes.substr(v1Start.size(), end - v1Start.size());
    if (!std::all_of(line.begin(), line.end(), printable)) return invalid();
    ProxyHeader header{Status::Valid, end + 2, std::nullopt};
    // The proxy could not tell the player's address: the rest of the line says nothing.
    if (line == "UNKNOWN" || line.rfind("UNKNOWN ", 0) == 0) return header;
    std::array<std::string_view, 5> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::size_t space = line.find(' ');
        if ((space == std::string_view::npos) != (i + 1 == fields.size())) return invalid();
        fields[i] = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    }
    const auto& [family, source, destination, sourcePort, destinationPort] = fields;
    if (!isPort(sourcePort) || !isPort(destinationPort)) return invalid();
    boost::system::error_code ec, destinationEc;
    if (family == "TCP4") {
        auto address = ip::make_address_v4(std::string(source), ec);
        ip::make_address_v4(std::string(destination), destinationEc);
        if (ec || destinationEc) return invalid();
        header.source = address;
    } else if (family == "TCP6") {
        auto address = ip::make_address_v6(std::string(source), ec);
        ip::make_address_v6(std::string(destination), destinationEc);
        // A zone ("%eth0") names an interface of the proxy's, not a player.
        if (ec || destinationEc || address.scope_id() != 0) return invalid();
        header.source = plainAddress(address);
    } else {
        return invalid();
    }
    return header;
}

// The 12-byte signature, version and command, family and transport, the length of what
// follows (big-endian), then the addresses and any extensions, which are passed over.
ProxyHeader parseV2(std::string_view bytes) {
    if (bytes.size() < 16) return ProxyHeader{};
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    std::uint8_t version = byte(12) >> 4, command = byte(12) & 0x0f;
    std::uint8_t family = byte(13) >> 4, transport = byte(13) & 0x0f;
    std::size_t length = static_cast<std::size_t>(byte(14)) << 8 | byte(15);
    if (version != 2 || command > 1 || family > 3 || transport > 2) return invalid();
    if (16 + length > proxyHeaderLimit) return invalid();
    // The address block each family needs at the least: two addresses and two ports.
    constexpr std::array<std::size_t, 4> addressBytes{0, 12, 36, 216};
    if (length < addressBytes[family]) return invalid();
    if (bytes.size() < 16 + length) return ProxyHeader{};
    ProxyHeader header{Status::Valid, 16 + length, std::nullopt};
    // LOCAL: the proxy's own connection (a health check); an unspecified family or a Unix
    // socket names no player address either.
    if (command == 0 || family == 0 || family == 3) return header;
    // A player's address comes only with a stream (TCP) connection.
    if (transport != 1) return invalid();
    if (family == 1) {
        ip::address_v4::bytes_type address;
        std::copy_n(bytes.begin() + 16, address.size(), address.begin());
        header.source = ip::address_v4(address);
    } else {
        ip::address_v6::bytes_type address;
        std::copy_n(bytes.begin() + 16, address.size(), address.begin());
        header.source = plainAddress(ip::address_v6(address));
    }
    return header;
}

}  // namespace

ProxyHeader parseProxyHeader(std::string_view bytes) {
    if (bytes.empty()) return ProxyHeader{};
    if (mayStartWith(bytes, v1Start)) return bytes.size() < v1Start.size() ? ProxyHeader{} : parseV1(bytes);
    if (mayStartWith(bytes, v2Start)) return bytes.size() < v2Start.size() ? ProxyHeader{} : parseV2(bytes);
    return invalid();
}

}  // namespace lx::server
