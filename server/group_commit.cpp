#include "server/group_commit.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace lx::server {

GroupCommitter::GroupCommitter(ScoreStore& store, ListAnswers& answers, const Calendar& calendar,
                               Retention retention, std::size_t maxBatch, Log& log)
    : store_(store),
      answers_(answers),
      calendar_(calendar),
      retention_(retention),
      maxBatch_(maxBatch == 0 ? 1 : maxBatch),
      log_(log),
      thread_([this] { run(); }) {}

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

void GroupCommitter::noteFailure(const std::string& error) {
    auto now = std::chrono::steady_clock::now();
    ++unloggedFailures_;
    if (failing_ && now - lastFailureLogged_ < std::chrono::seconds(10)) return;
    std::string times = unloggedFailures_ > 1 ? " (" + std::to_string(unloggedFailures_) + " times)" : "";
    log_.line("store failed" + times + ": " + error);
    unloggedFailures_ = 0;
    lastFailureLogged_ = now;
    failing_ = true;
}

void GroupCommitter::noteSuccess() {
    if (!failing_) return;
    if (unloggedFailures_ > 0) log_.line("store failed " + std::to_string(unloggedFailures_) + " more times");
    log_.line("store works again");
    unloggedFailures_ = 0;
    failing_ = false;
}

void GroupCommitter::run() {
    std::vector<Item> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            auto due = [this] {
                return stopping_ || !queue_.empty() || removing_ ||
                       std::chrono::steady_clock::now() >= nextDateLook_;
            };
            // Idle, the thread sleeps until the next look at the date.
            wake_.wait_until(lock, nextDateLook_, due);
            if (stopping_ && queue_.empty()) return;
            // Sends that arrived while the previous sync ran all share this one.
            while (!queue_.empty() && batch.size() < maxBatch_) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        if (!batch.empty()) {
            commitBatch(batch);
            batch.clear();
            continue;
        }
        if (std::chrono::steady_clock::now() >= nextDateLook_) {
            nextDateLook_ = std::chrono::steady_clock::now() + retention_.every;
            if (auto today = calendar_.today()) planRemoval(*today);
        }
        if (removing_) removeSome();
    }
}

void GroupCommitter::commitBatch(std::vector<Item>& batch) {
    std::vector<Send> sends;
    sends.reserve(batch.size());
    for (Item& item : batch) sends.push_back(item.send);
    CommitResult result = store_.commit(sends);
    if (result.ok) {
        noteSuccess();
        // Before anyone hears of the commit, so that a client reads its own send.
        answers_.apply(result.changed);
    } else {
        noteFailure(result.error);
    }
    if (!result.ok && result.mayHaveLanded) {
        // The link broke while the commit ran, which may have landed all the same: the lists
        // it touched are read again, or dropped while the store cannot be read.
        std::set<ListKey> touched;
        for (const Send& s : sends) {
            touched.insert({s.board, allTime});
            touched.insert({s.board, s.day});
        }
        std::vector<ListKey> lists(touched.begin(), touched.end());
        answers_.refresh(lists, store_.writerReader());
    }
    std::int64_t newestDay = allTime;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        batch[i].done(result.ok ? std::optional(result.outcomes[i]) : std::nullopt);
        newestDay = std::max(newestDay, sends[i].day);
    }
    // A send of a new day is the first sign of midnight.
    if (result.ok) planRemoval(newestDay);
}

void GroupCommitter::planRemoval(std::int64_t today) {
    std::int64_t before = today - retention_.days;
    if (before <= 0) return;
    if (removing_ ? *removing_ >= before : (removedBefore_ && *removedBefore_ >= before)) return;
    removing_ = before;
    removalBoard_ = 0;
}

void GroupCommitter::removeSome() {
    auto boards = allBoards();
    if (removalBoard_ >= boards.size()) {
        removedBefore_ = removing_;
        removing_.reset();
        return;
    }
    auto removed = store_.removeDaysBefore(boards[removalBoard_], *removing_, retention_.batchRows);
    if (!removed) {
        // Tried again at the next look at the date.
        noteFailure("removing old days");
        removing_.reset();
        return;
    }
    if (*removed < retention_.batchRows) ++removalBoard_;
}

}  // namespace lx::server
