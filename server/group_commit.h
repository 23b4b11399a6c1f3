#pragma once
// Group commit: sends from every connection queue up for one writer thread, which stores
// whatever has gathered in one transaction and one sync, then reports each outcome.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "server/score_store.h"

namespace lx::server {

class GroupCommitter {
public:
    // Called on the writer thread once the send is durable (an outcome) or failed (nothing).
    using Done = std::function<void(std::optional<SendOutcome>)>;

    GroupCommitter(ScoreStore& store, std::size_t maxBatch);
    GroupCommitter(const GroupCommitter&) = delete;
    GroupCommitter& operator=(const GroupCommitter&) = delete;
    // Stores what is still queued (reporting each outcome), then stops the thread.
    void stop();
    ~GroupCommitter() { stop(); }

    void submit(Send send, Done done);
    // The last store failure since the previous call, for the log.
    std::optional<std::string> takeError();

private:
    struct Item {
        Send send;
        Done done;
    };
    void run();

    ScoreStore& store_;
    std::size_t maxBatch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    std::optional<std::string> error_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lx::server
