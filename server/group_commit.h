#pragma once
// Group commit: sends from every connection queue up for one writer thread, which stores
// whatever has gathered in one transaction. Sync threads make the commits durable, as many at
// once as the store allows: a sync serves every commit written since another sync last took
// its share, so the writer's work on the next batch overlaps the wait for the disk, and a sync
// need not wait for one already waiting. Once synced, one more thread merges the raised rows
// into the kept list answers and reports each outcome. Between batches, and never ahead of a
// waiting send, the writer removes the rows of days older than the retention in small steps.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "server/day_clock.h"
#include "server/list_answers.h"
#include "server/refusal_log.h"
#include "server/score_store.h"

namespace lx::server {

struct Retention {
    int days = 8;                                                          // daily rows older than this go
    int batchRows = 100;                                                   // rows removed at one go
    std::chrono::steady_clock::duration every = std::chrono::minutes(10);  // between looks at the date
};

// Items passed from one thread to another, taken all at once.
template <typename T>
class Handoff {
public:
    void push(T item) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(item));
        }
        ready_.notify_one();
    }
    // Waits for items and moves every one into `into` (empty); false once stopped and empty.
    bool takeAll(std::deque<T>& into) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !items_.empty(); });
        into.swap(items_);
        return !into.empty();
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> items_;
    bool stopping_ = false;
};

class GroupCommitter {
public:
    // Called on one of its threads once the send is durable (an outcome) or failed (nothing).
    using Done = std::function<void(std::optional<SendOutcome>)>;

    GroupCommitter(ScoreStore& store, ListAnswers& answers, const Calendar& calendar, Retention retention,
                   std::size_t maxBatch, Log& log);
    GroupCommitter(const GroupCommitter&) = delete;
    GroupCommitter& operator=(const GroupCommitter&) = delete;
    // Stores what is still queued (reporting each outcome), then stops the thread.
    void stop();
    ~GroupCommitter() { stop(); }

    void submit(Send send, Done done);

private:
    struct Item {
        Send send;
        Done done;
    };
    // A commit written and not yet known durable.
    struct Written {
        std::vector<Item> items;
        CommitResult result;
    };
    // Commits synced together, and whether the sync worked.
    struct Synced {
        std::deque<Written> commits;
        bool ok = false;
        std::string error;
    };
    void run();
    void commitBatch(std::vector<Item>& batch);
    void runSyncs();
    void runAnswers();
    // Merges the synced rows into the kept answers and answers their sends.
    void answer(Synced& synced);
    // Starts removing what is older than the retention before `today`, unless that is done.
    void planRemoval(std::int64_t today);
    void removeSome();
    // Logs a store failure, though not every one of a long outage.
    void noteFailure(const std::string& error);
    void noteSuccess();

    ScoreStore& store_;
    ListAnswers& answers_;
    const Calendar& calendar_;
    Retention retention_;
    std::size_t maxBatch_;
    Log& log_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    // Lists to read again on the writer's thread, after a sync that failed.
    std::set<ListKey> unsure_;

    Handoff<Written> written_;  // to the sync thread
    Handoff<Synced> synced_;    // to the answering thread

    // Writer thread only: the removal of old days.
    std::optional<std::int64_t> removedBefore_;  // every day before this is gone
    std::optional<std::int64_t> removing_;       // the day before which a removal runs
    std::size_t removalBoard_ = 0;
    std::chrono::steady_clock::time_point nextDateLook_{};
    // Failures since the last one logged, and whether the store is failing.
    std::mutex failureMutex_;
    std::uint64_t unloggedFailures_ = 0;
    std::chrono::steady_clock::time_point lastFailureLogged_{};
    bool failing_ = false;

    std::thread answerThread_;  // last: these start once the rest is ready
    std::vector<std::thread> syncThreads_;
    std::thread thread_;
};

}  // namespace lx::server
