#include "server/group_commit.h"

#include <utility>
#include <vector>

namespace lx::server {

GroupCommitter::GroupCommitter(ScoreStore& store, std::size_t maxBatch)
    : store_(store), maxBatch_(maxBatch == 0 ? 1 : maxBatch), thread_([this] { run(); }) {}

void GroupCommitter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void GroupCommitter::submit(Send send, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(send), std::move(done)});
    }
    wake_.notify_one();
}

std::optional<std::string> GroupCommitter::takeError() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, std::nullopt);
}

void GroupCommitter::run() {
    std::vector<Item> batch;
    std::vector<Send> sends;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            // Sends that arrived while the previous sync ran all share this one.
            while (!queue_.empty() && batch.size() < maxBatch_) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        sends.clear();
        for (Item& item : batch) sends.push_back(item.send);
        CommitResult result = store_.commit(sends);
        if (!result.ok) {
            std::lock_guard lock(mutex_);
            error_ = result.error;
        }
        for (std::size_t i = 0; i < batch.size(); ++i)
            batch[i].done(result.ok ? std::optional(result.outcomes[i]) : std::nullopt);
        batch.clear();
    }
}

}  // namespace lx::server
