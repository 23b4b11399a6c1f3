#include "server/group_commit.h"

#include <algorithm>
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
      answerThread_([this] { runAnswers(); }) {
    for (int i = 0; i < std::max(1, store_.syncsAtOnce()); ++i)
        syncThreads_.emplace_back([this] { runSyncs(); });
    thread_ = std::thread([this] { run(); });
}

void GroupCommitter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    // The writer is done: what it wrote is synced and answered before the store closes.
    written_.stop();
    for (std::thread& t : syncThreads_)
        if (t.joinable()) t.join();
    synced_.stop();
    if (answerThread_.joinable()) answerThread_.join();
}

void GroupCommitter::submit(Send send, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(send), std::move(done)});
    }
    wake_.notify_one();
}

void GroupCommitter::noteFailure(const std::string& error) {
    std::lock_guard lock(failureMutex_);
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
    std::lock_guard lock(failureMutex_);
    if (!failing_) return;
    if (unloggedFailures_ > 0) log_.line("store failed " + std::to_string(unloggedFailures_) + " more times");
    log_.line("store works again");
    unloggedFailures_ = 0;
    failing_ = false;
}

void GroupCommitter::run() {
    std::vector<Item> batch;
    std::set<ListKey> unsure;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            auto due = [this] {
                return stopping_ || !queue_.empty() || !unsure_.empty() || removing_ ||
                       std::chrono::steady_clock::now() >= nextDateLook_;
            };
            // Idle, the thread sleeps until the next look at the date.
            wake_.wait_until(lock, nextDateLook_, due);
            unsure = std::move(unsure_);
            unsure_.clear();
            if (stopping_ && queue_.empty() && unsure.empty()) return;
            // Sends that arrived while the previous commit was written all share this one.
            while (!queue_.empty() && batch.size() < maxBatch_) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        if (!unsure.empty()) {
            std::vector<ListKey> lists(unsure.begin(), unsure.end());
            answers_.refresh(lists, store_.writerReader());
            unsure.clear();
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

namespace {

void addListsOf(const Send& send, std::set<ListKey>& lists) {
    lists.insert({send.board, allTime});
    lists.insert({send.board, send.day});
}

}  // namespace

void GroupCommitter::commitBatch(std::vector<Item>& batch) {
    std::vector<Send> sends;
    sends.reserve(batch.size());
    for (Item& item : batch) sends.push_back(item.send);
    CommitResult result = store_.commit(sends);
    if (result.ok) {
        std::int64_t newestDay = allTime;
        for (const Send& s : sends) newestDay = std::max(newestDay, s.day);
        written_.push({std::move(batch), std::move(result)});
        // A send of a new day is the first sign of midnight.
        planRemoval(newestDay);
        return;
    }
    noteFailure(result.error);
    if (result.mayHaveLanded) {
        // The link broke while the commit ran, which may have landed all the same: the lists
        // it touched are read again, or dropped while the store cannot be read.
        std::set<ListKey> touched;
        for (const Send& s : sends) addListsOf(s, touched);
        std::vector<ListKey> lists(touched.begin(), touched.end());
        answers_.refresh(lists, store_.writerReader());
    }
    for (Item& item : batch) item.done(std::nullopt);
}

void GroupCommitter::runSyncs() {
    std::deque<Written> synced;
    // Every commit written while the previous sync waited shares this one.
    while (written_.takeAll(synced)) {
        Synced outcome;
        outcome.ok = store_.sync(outcome.error);
        outcome.commits = std::move(synced);
        synced.clear();
        // Answered on a thread of their own, while the next sync already waits for the disk.
        synced_.push(std::move(outcome));
    }
}

void GroupCommitter::runAnswers() {
    std::deque<Synced> ready;
    while (synced_.takeAll(ready)) {
        for (Synced& s : ready) answer(s);
        ready.clear();
    }
}

void GroupCommitter::answer(Synced& synced) {
    if (synced.ok) {
        noteSuccess();
        // Before anyone hears of the commits, so that a client reads its own send.
        for (const Written& w : synced.commits) answers_.apply(w.result.changed);
        for (Written& w : synced.commits)
            for (std::size_t i = 0; i < w.items.size(); ++i) w.items[i].done(w.result.outcomes[i]);
        return;
    }
    noteFailure(synced.error);
    // Written but maybe not on the disk: no send is said stored, and the writer reads the lists
    // again so that the kept answers match what the store now shows.
    std::set<ListKey> touched;
    for (Written& w : synced.commits)
        for (Item& item : w.items) {
            addListsOf(item.send, touched);
            item.done(std::nullopt);
        }
    {
        std::lock_guard lock(mutex_);
        unsure_.insert(touched.begin(), touched.end());
    }
    wake_.notify_one();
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
