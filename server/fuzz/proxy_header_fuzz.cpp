// Any bytes at all must read as a header, a refusal or a wait for more; a header never
// takes more than was sent nor more than the limit, reads the same alone, and more bytes
// after what was decided change nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/proxy_header.h"

using lx::server::ProxyHeader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProxyHeader h = lx::server::parseProxyHeader(bytes);
    if (h.status == ProxyHeader::Status::NeedMore) {
        if (size >= lx::server::proxyHeaderLimit) std::abort();
        return 0;
    }
    std::string more = std::string(bytes) + "GET / HTTP/1.1\r\n\r\n";
    ProxyHeader extended = lx::server::parseProxyHeader(more);
    if (extended.status != h.status || extended.size != h.size || extended.source != h.source) std::abort();
    if (h.status == ProxyHeader::Status::Invalid) return 0;
    if (h.size == 0 || h.size > size || h.size > lx::server::proxyHeaderLimit) std::abort();
    ProxyHeader alone = lx::server::parseProxyHeader(bytes.substr(0, h.size));
    if (alone.status != h.status || alone.size != h.size || alone.source != h.source) std::abort();
    return 0;
}
