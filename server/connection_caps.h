#pragma once
// How many connections the service holds: in all, and from one address, so that one address
// opening connections it never uses cannot keep everyone else waiting. The caps sit below the
// process's open-file limit, which the service first raises as far as it may.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace lx::server {

class ConnectionCaps {
public:
    // perAddress 0: no cap per address. Connections from an exempt address (a trusted proxy,
    // which carries many players) count only towards the total.
    ConnectionCaps(std::size_t total, std::size_t perAddress, std::vector<boost::asio::ip::address> exempt);
    ConnectionCaps(const ConnectionCaps&) = delete;
    ConnectionCaps& operator=(const ConnectionCaps&) = delete;

    // Held by a connection for as long as it lasts.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept { *this = std::move(other); }
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket() { release(); }

    private:
        friend class ConnectionCaps;
        void release();
        ConnectionCaps* caps_ = nullptr;
        std::string key_;  // empty: counted in the total only
    };

    enum class Verdict { Admitted, TooManyFromAddress, TooManyInAll };
    // Admits the connection into the ticket, or says which cap it is over.
    Verdict admit(const boost::asio::ip::address& address, Ticket& ticket);

    std::size_t total() const { return total_; }
    std::size_t perAddress() const { return perAddress_; }

private:
    std::size_t total_;
    std::size_t perAddress_;
    std::vector<boost::asio::ip::address> exempt_;
    std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> byAddress_;
};

// Raises the soft open-file limit to the hard one; the limit in force afterwards.
std::size_t raiseOpenFileLimit();

// The connections the service can hold with that many open files: what its threads, store and
// log need is kept aside. `wanted` 0: as many as fit.
std::size_t connectionsWithin(std::size_t openFiles, std::size_t threads, std::size_t wanted);

}  // namespace lx::server
