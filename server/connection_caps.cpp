/*
 * Counts open connections in all and per address key under one mutex, and works out how many the
 * process can afford. admit() takes a place and records it in the caller's Ticket; the ticket's
 * release(), run by its destructor or by assigning over it, gives the place back. A ticket keeps a
 * plain pointer to its caps, so the caps must outlive it.
 */
#include "server/connection_caps.h"

#include <sys/resource.h>

#include <algorithm>
#include <utility>

#include "server/addresses.h"

namespace lx::server {
ConnectionCaps::ConnectionCaps(std::size_t total, std::size_t perAddress,
                               std::vector<boost::asio::ip::address> exempt)
    : total_(total), perAddress_(perAddress), exempt_(std::move(exempt)) {}

ConnectionCaps::Ticket& ConnectionCaps::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        release();
        caps_ = std::exchange(other.caps_, nullptr);
        key_ = std::move(other.key_);
    }
    return *this;
}

void ConnectionCaps::Ticket::release() {
    // A default, moved-from or already released ticket has no caps_, so releasing twice gives back
    // one place.
    if (!caps_) return;
    std::lock_guard lock(caps_->mutex_);
    --caps_->open_;
    if (!key_.empty()) {
        auto it = caps_->byAddress_.find(key_);
        // Erased at zero, so the map holds only addresses with open connections.
        if (it != caps_->byAddress_.end() && --it->second == 0) caps_->byAddress_.erase(it);
    }
    caps_ = nullptr;
}

ConnectionCaps::Verdict ConnectionCaps::admit(const boost::asio::ip::address& address, Ticket& ticket) {
    bool exempt = perAddress_ == 0 || std::find(exempt_.begin(), exempt_.end(), address) != exempt_.end();
    std::string key = exempt ? std::string{} : addressKey(address);
    std::lock_guard lock(mutex_);
    if (open_ >= total_) return Verdict::TooManyInAll;
    if (!exempt) {
        // A new entry starts at 0 and the cap here is at least 1, so a refusal never leaves an
        // empty entry behind.
        std::size_t& count = byAddress_[key];
        if (count >= perAddress_) return Verdict::TooManyFromAddress;
        ++count;
    }
    ++open_;
    ticket.release();
    ticket.caps_ = this;
    ticket.key_ = std::move(key);
    return Verdict::Admitted;
}

std::size_t raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // An unlimited or huge limit still needs no more than the service could ever serve.
    constexpr rlim_t plenty = 1 << 20;
    return static_cast<std::size_t>(std::min(limit.rlim_cur, plenty));
}

std::size_t connectionsWithin(std::size_t openFiles, std::size_t threads, std::size_t wanted) {
    // Per thread: its event loop's descriptors and a database connection; and some for the
    // listening socket, the store's own files, the log and a connection being turned away.
    std::size_t reserve = 32 + 6 * threads;
    // 1024 files and 4 threads keep 56 aside and leave 968. The comparison keeps the unsigned
    // subtraction from wrapping; too few files still give 1.
    std::size_t fit = openFiles > reserve + 1 ? openFiles - reserve : 1;
    return wanted == 0 ? fit : std::min(wanted, fit);
}

}  // namespace lx::server
