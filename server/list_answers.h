#pragma once
// The lists' answers, encoded and kept, so that a read is a lookup however many sends arrive.
// Whoever learns that lists changed (the writer after its commit, the store's watcher after
// another instance's) reads them again and publishes their new answers at once; the readers
// pick the new set up with one atomic load while nothing changes.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "server/reply.h"
#include "server/score_store.h"

namespace lx::server {

// The body of a list answer: "cant=N&nick0=...&score0=...".
std::string encodeList(const std::vector<Row>& rows);

class ListAnswers {
    using Answers = std::map<ListKey, std::shared_ptr<const PreparedReply>>;

public:
    // What one reading thread holds: the set of answers it last picked up.
    class View {
        friend class ListAnswers;
        std::uint64_t generation_ = ~std::uint64_t{0};
        std::shared_ptr<const Answers> answers_;
    };

    // `length`: rows in a list.
    explicit ListAnswers(int length) : length_(length), current_(std::make_shared<Answers>()) {}

    int length() const { return length_; }
    // The kept answer of the list, or nothing.
    std::shared_ptr<const PreparedReply> find(View& view, ListKey list) const;
    // For a list not kept: reads it, and keeps it unless a change overtook the read. Nothing
    // when the store failed.
    std::shared_ptr<const PreparedReply> load(ListKey list, ListReader& reader);
    // Reads the lists again and keeps their new answers. A list that cannot be read is dropped
    // instead, so that no outdated answer stays; false then.
    bool refresh(std::span<const ListKey> lists, ListReader& reader);
    // After a change that names no lists: every kept answer is read again.
    bool refreshAll(ListReader& reader);

private:
    void publish(std::shared_ptr<const Answers> answers);  // with mutex_ held

    int length_;
    mutable std::mutex mutex_;  // guards current_ and the publishing
    std::shared_ptr<const Answers> current_;
    std::atomic<std::uint64_t> generation_{0};
    // Moves on whenever an answer is dropped or every answer is in doubt: a read of the store
    // that began before is then too old to keep.
    std::atomic<std::uint64_t> doubts_{0};
    // One refresh at a time, so that the answer read last is the one published last.
    std::mutex refreshing_;
};

}  // namespace lx::server
