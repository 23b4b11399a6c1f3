#include "server/addresses.h"

#include <algorithm>

namespace lx::server {

std::string addressKey(const boost::asio::ip::address& address) {
    std::string key;
    if (address.is_v4()) {
        auto bytes = address.to_v4().to_bytes();
        key.assign(bytes.begin(), bytes.end());
    } else {
        auto bytes = address.to_v6().to_bytes();
        key.assign(bytes.begin(), bytes.end());
    }
    return key;
}

boost::asio::ip::address plainAddress(const boost::asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    return address;
}

boost::asio::ip::address clientAddress(const boost::asio::ip::address& peer, std::string_view forwardedFor,
                                       const std::vector<boost::asio::ip::address>& trustedProxies) {
    if (forwardedFor.empty() ||
        std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end())
        return peer;
    std::string_view last = forwardedFor.substr(forwardedFor.rfind(',') + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(std::string(last), ec);
    return ec ? peer : plainAddress(address);
}

}  // namespace lx::server
