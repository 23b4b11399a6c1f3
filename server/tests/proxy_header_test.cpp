// The PROXY header a trusted proxy starts its connections with: both versions as proxies
// send them, the request after them left alone, and whatever is malformed refused.

#include <gtest/gtest.h>

#include <string>

#include "server/proxy_header.h"

namespace lx::server {
namespace {

using Status = ProxyHeader::Status;

const std::string v2Signature{"\r\n\r\n\0\r\nQUIT\n", 12};

// A version 2 header: version and command, family and transport, then what follows.
std::string v2(unsigned char command, unsigned char family, const std::string& rest) {
    std::string h = v2Signature;
    h += static_cast<char>(command);
    h += static_cast<char>(family);
    h += static_cast<char>(rest.size() >> 8);
    h += static_cast<char>(rest.size() & 0xff);
    return h + rest;
}

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

const std::string inet = bytes({203, 0, 113, 5, 192, 0, 2, 1, 0xc8, 0x22, 0x01, 0xbb});
const std::string inet6 = bytes({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  0x20, 0x01,
                                 0x0d, 0xb8, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 80, 1,    187});
const std::string request = "GET /loadAir.php?gameid=304&mod=100 HTTP/1.1\r\nHost: x\r\n\r\n";

TEST(ProxyHeader, BothVersionsNameThePlayerAndLeaveTheRequestAfterThem) {
    struct Case {
        const char* what;
        std::string header;
        const char* source;  // nullptr: the proxy speaks for itself
    };
    const Case cases[] = {
        {"v1 IPv4", "PROXY TCP4 203.0.113.5 192.0.2.1 51234 443\r\n", "203.0.113.5"},
        {"v1 IPv6", "PROXY TCP6 2001:db8::1 2001:db8::2 0 65535\r\n", "2001:db8::1"},
        {"v1 IPv4 seen as IPv6", "PROXY TCP6 ::ffff:203.0.113.5 ::ffff:192.0.2.1 1 2\r\n", "203.0.113.5"},
        {"v1 unknown", "PROXY UNKNOWN\r\n", nullptr},
        {"v1 unknown with addresses", "PROXY UNKNOWN ffff:f...f:ffff 1 2\r\n", nullptr},
        {"v2 IPv4", v2(0x21, 0x11, inet), "203.0.113.5"},
        {"v2 IPv6", v2(0x21, 0x21, inet6), "2001:db8::1"},
        {"v2 with extensions after the addresses", v2(0x21, 0x11, inet + bytes({0x04, 0, 2, 'h', 'i'})),
         "203.0.113.5"},
        {"v2 local (a health check)", v2(0x20, 0x00, ""), nullptr},
        {"v2 local with addresses", v2(0x20, 0x11, inet), nullptr},
        {"v2 unspecified family", v2(0x21, 0x00, "xyz"), nullptr},
        {"v2 Unix socket", v2(0x21, 0x31, std::string(216, 'a')), nullptr},
    };
    for (const Case& c : cases) {
        ProxyHeader h = parseProxyHeader(c.header + request);
        ASSERT_EQ(h.status, Status::Valid) << c.what;
        EXPECT_EQ(h.size, c.header.size()) << c.what;
        if (c.source) {
            ASSERT_TRUE(h.source) << c.what;
            EXPECT_EQ(*h.source, boost::asio::ip::make_address(c.source)) << c.what;
        } else {
            EXPECT_FALSE(h.source) << c.what;
        }
        // Byte by byte, as a slow proxy might send it: more is needed until the last byte.
        for (std::size_t n = 0; n < c.header.size(); ++n)
            EXPECT_EQ(parseProxyHeader(c.header.substr(0, n)).status, Status::NeedMore) << c.what << " " << n;
    }
}

TEST(ProxyHeader, AnythingMalformedIsRefused) {
    const std::string longLine = "PROXY TCP6 " + std::string(100, '1') + "\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a request without a header", request},
        {"lower case", "proxy TCP4 203.0.113.5 192.0.2.1 1 2\r\n"},
        {"an unknown family", "PROXY UDP4 203.0.113.5 192.0.2.1 1 2\r\n"},
        {"a field missing", "PROXY TCP4 203.0.113.5 192.0.2.1 1\r\n"},
        {"a field too many", "PROXY TCP4 203.0.113.5 192.0.2.1 1 2 3\r\n"},
        {"two spaces", "PROXY TCP4  203.0.113.5 192.0.2.1 1 2\r\n"},
        {"a space at the end", "PROXY TCP4 203.0.113.5 192.0.2.1 1 2 \r\n"},
        {"a port too large", "PROXY TCP4 203.0.113.5 192.0.2.1 65536 2\r\n"},
        {"a port with a leading zero", "PROXY TCP4 203.0.113.5 192.0.2.1 01 2\r\n"},
        {"a port with a sign", "PROXY TCP4 203.0.113.5 192.0.2.1 +1 2\r\n"},
        {"an address with a leading zero", "PROXY TCP4 203.0.113.05 192.0.2.1 1 2\r\n"},
        {"an address cut short", "PROXY TCP4 203.0.113 192.0.2.1 1 2\r\n"},
        {"an IPv6 address as TCP4", "PROXY TCP4 2001:db8::1 192.0.2.1 1 2\r\n"},
        {"an IPv4 address as TCP6", "PROXY TCP6 203.0.113.5 2001:db8::2 1 2\r\n"},
        {"an IPv6 zone", "PROXY TCP6 fe80::1%eth0 fe80::2 1 2\r\n"},
        {"a bad destination", "PROXY TCP4 203.0.113.5 nowhere 1 2\r\n"},
        {"a line feed alone", "PROXY TCP4 203.0.113.5 192.0.2.1 1 2\n"},
        {"a NUL in the line", std::string("PROXY TCP4 203.0.113.5\0", 23)},
        {"a control character after UNKNOWN", "PROXY UNKNOWN \x01\r\n"},
        {"no line end within 107 bytes", longLine},
        {"v2 version 1", v2(0x11, 0x11, inet)},
        {"v2 unknown command", v2(0x22, 0x11, inet)},
        {"v2 unknown family", v2(0x21, 0x41, inet)},
        {"v2 unknown transport", v2(0x21, 0x13, inet)},
        {"v2 datagrams", v2(0x21, 0x12, inet)},
        {"v2 IPv4 block too short", v2(0x21, 0x11, inet.substr(0, 11))},
        {"v2 IPv6 block too short", v2(0x21, 0x21, inet)},
        {"v2 longer than the limit", v2(0x21, 0x11, inet + std::string(proxyHeaderLimit, 'x'))},
        {"v2 signature wrong at its end", v2Signature.substr(0, 11) + "X" + std::string(20, '\0')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseProxyHeader(c.bytes).status, Status::Invalid) << c.what;
        // Refused as soon as the bytes show it: a wrong start does not wait for more.
        EXPECT_EQ(parseProxyHeader(c.bytes + request).status, Status::Invalid) << c.what;
    }
    EXPECT_EQ(parseProxyHeader("G").status, Status::Invalid);
    EXPECT_EQ(parseProxyHeader("PROXY TCP4 203.0.113.5").status, Status::NeedMore);
    // A v2 length over the limit is refused from its first 16 bytes.
    EXPECT_EQ(parseProxyHeader(v2(0x21, 0x11, std::string(600, 'x')).substr(0, 16)).status, Status::Invalid);
}

}  // namespace
}  // namespace lx::server
