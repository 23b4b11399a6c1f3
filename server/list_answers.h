#pragma once
// The lists' answers, encoded and kept, so that a read is a lookup however many sends arrive.
// The writer merges the rows its commit raised into the kept lists at once; whoever learns of
// other changes (the store's watcher, after another instance's commits) reads those lists
// again and merges what it read. Rows only ever rise, so merging in whatever order is right.
// Readers pick up the new set with one atomic load while nothing changes.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "server/reply.h"
#include "server/score_store.h"

namespace lx::server {

// The body of a list answer: "cant=N&nick0=...&score0=...".
std::string encodeList(const std::vector<Row>& rows);

class ListAnswers {
    struct Kept {
        std::vector<Row> rows;
        std::shared_ptr<const PreparedReply> answer;
    };
    using Lists = std::map<ListKey, std::shared_ptr<const Kept>>;

public:
    // What one reading thread holds: the set of answers it last picked up.
    class View {
        friend class ListAnswers;
        std::uint64_t generation_ = ~std::uint64_t{0};
        std::shared_ptr<const Lists> lists_;
    };

    // `length`: rows in a list.
    explicit ListAnswers(int length) : length_(length), current_(std::make_shared<Lists>()) {}

    int length() const { return length_; }
    // The kept answer of the list, or nothing.
    std::shared_ptr<const PreparedReply> find(View& view, ListKey list) const;
    // For a list not kept: reads it, and keeps it unless a change to it overtook the read.
    // Nothing when the store failed.
    std::shared_ptr<const PreparedReply> load(ListKey list, ListReader& reader);
    // The rows a commit raised, merged into the kept lists: a row only ever rises, so merging
    // what is already there changes nothing.
    void apply(std::span<const ListRow> changed);
    // Reads the lists again and merges what it read into the kept ones. A list that cannot be
    // read is dropped instead, so that no outdated answer stays; false then.
    bool refresh(std::span<const ListKey> lists, ListReader& reader);
    // After a change that names no lists: every kept list is read again.
    bool refreshAll(ListReader& reader);

private:
    std::shared_ptr<const Kept> keep(std::vector<Row> rows) const;
    // The kept rows with these, each nickname at its higher score, ranked and cut to length;
    // nothing when that changes no row.
    std::shared_ptr<const Kept> merge(const Kept& kept, std::span<const Row> rows) const;
    // Publishes the lists (when any kept answer changed); every list named has changed, for
    // load(). mutex_ held.
    void publish(std::optional<Lists> lists, std::span<const ListKey> touched);
    std::uint64_t changesOf(ListKey list) const;  // mutex_ held

    int length_;
    mutable std::mutex mutex_;  // guards current_, changes_ and the publishing
    std::shared_ptr<const Lists> current_;
    std::atomic<std::uint64_t> generation_{0};
    // How often each list changed, and every list at once (when any may have): a read of the
    // store that began before its list changed is too old to keep.
    std::map<ListKey, std::uint64_t> changes_;
    std::uint64_t changesOfAll_ = 0;
};

}  // namespace lx::server
