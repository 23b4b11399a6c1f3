#include "server/list_answers.h"

#include <algorithm>
#include <unordered_map>

#include "platform/url_vars.h"

namespace lx::server {
namespace {

bool ranksBefore(const Row& a, const Row& b) {
    return a.score != b.score ? a.score > b.score : a.reached < b.reached;
}

}  // namespace

std::string encodeList(const std::vector<Row>& rows) {
    UrlVars answer;
    answer.add("cant", std::to_string(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        answer.add("nick" + std::to_string(i), rows[i].nickname);
        answer.add("score" + std::to_string(i), std::to_string(rows[i].score));
    }
    return answer.encode();
}

std::shared_ptr<const ListAnswers::Kept> ListAnswers::keep(std::vector<Row> rows) const {
    auto kept = std::make_shared<Kept>();
    kept->answer = prepareReply(200, encodeList(rows));
    kept->rows = std::move(rows);
    return kept;
}

std::shared_ptr<const PreparedReply> ListAnswers::find(View& view, ListKey list) const {
    // The usual case reads one shared counter and nothing else shared.
    if (generation_.load(std::memory_order_acquire) != view.generation_) {
        std::lock_guard lock(mutex_);
        view.lists_ = current_;
        view.generation_ = generation_.load(std::memory_order_relaxed);
    }
    auto it = view.lists_->find(list);
    return it == view.lists_->end() ? nullptr : it->second->answer;
}

std::uint64_t ListAnswers::changesOf(ListKey list) const {
    auto it = changes_.find(list);
    return changesOfAll_ + (it == changes_.end() ? 0 : it->second);
}

std::shared_ptr<const PreparedReply> ListAnswers::load(ListKey list, ListReader& reader) {
    std::uint64_t before;
    {
        std::lock_guard lock(mutex_);
        before = changesOf(list);
    }
    auto rows = reader.top(list, length_);
    if (!rows) return nullptr;
    auto kept = keep(std::move(*rows));
    std::lock_guard lock(mutex_);
    if (auto it = current_->find(list); it != current_->end()) return it->second->answer;
    // Read before a change that the kept lists do not have: good for this request only.
    if (changesOf(list) != before) return kept->answer;
    Lists next = *current_;
    next.emplace(list, kept);
    publish(std::move(next), {});
    return kept->answer;
}

void ListAnswers::apply(std::span<const ListRow> changed) {
    if (changed.empty()) return;
    std::lock_guard updating(updating_);
    std::map<ListKey, std::vector<const Row*>> byList;
    for (const ListRow& r : changed) byList[r.list].push_back(&r.row);
    std::vector<ListKey> touched;
    std::vector<std::pair<ListKey, std::shared_ptr<const Kept>>> merged;
    std::shared_ptr<const Lists> current;
    {
        std::lock_guard lock(mutex_);
        current = current_;
    }
    for (const auto& [list, rows] : byList) {
        touched.push_back(list);
        auto it = current->find(list);
        if (it == current->end()) continue;
        std::vector<Row> next = it->second->rows;
        std::unordered_map<std::string, std::size_t> placeOf;
        for (std::size_t i = 0; i < next.size(); ++i) placeOf.emplace(nicknameKey(next[i].nickname), i);
        for (const Row* row : rows) {
            auto [same, fresh] = placeOf.try_emplace(nicknameKey(row->nickname), next.size());
            if (fresh)
                next.push_back(*row);
            else if (row->score > next[same->second].score)
                next[same->second] = *row;
        }
        std::stable_sort(next.begin(), next.end(), ranksBefore);
        if (next.size() > static_cast<std::size_t>(length_)) next.resize(static_cast<std::size_t>(length_));
        merged.emplace_back(list, keep(std::move(next)));
    }
    std::lock_guard lock(mutex_);
    Lists next = *current_;
    // A list that a read kept meanwhile may predate this commit: it goes, to be read again.
    for (const ListKey& list : touched)
        if (!current->contains(list)) next.erase(list);
    for (auto& [list, kept] : merged) next[list] = std::move(kept);
    publish(std::move(next), touched);
}

bool ListAnswers::refresh(std::span<const ListKey> lists, ListReader& reader) {
    if (lists.empty()) return true;
    std::lock_guard updating(updating_);
    std::vector<std::pair<ListKey, std::shared_ptr<const Kept>>> fresh;
    bool ok = true;
    for (const ListKey& list : lists) {
        auto rows = reader.top(list, length_);
        ok = ok && rows;
        fresh.emplace_back(list, rows ? keep(std::move(*rows)) : nullptr);
    }
    std::lock_guard lock(mutex_);
    Lists next = *current_;
    for (auto& [list, kept] : fresh) {
        if (kept)
            next[list] = std::move(kept);
        else
            next.erase(list);
    }
    publish(std::move(next), lists);
    return ok;
}

bool ListAnswers::refreshAll(ListReader& reader) {
    std::vector<ListKey> lists;
    {
        std::lock_guard lock(mutex_);
        ++changesOfAll_;
        for (const auto& entry : *current_) lists.push_back(entry.first);
    }
    return refresh(lists, reader);
}

void ListAnswers::publish(Lists lists, std::span<const ListKey> touched) {
    for (const ListKey& list : touched) ++changes_[list];
    // Only today's and yesterday's lists are served: forget the days before those.
    std::int64_t newest = allTime;
    for (const auto& entry : lists) newest = std::max(newest, entry.first.day);
    for (const auto& entry : changes_) newest = std::max(newest, entry.first.day);
    auto old = [&](const auto& entry) { return entry.first.day != allTime && entry.first.day < newest - 1; };
    std::erase_if(lists, old);
    std::erase_if(changes_, old);
    current_ = std::make_shared<const Lists>(std::move(lists));
    generation_.fetch_add(1, std::memory_order_release);
}

}  // namespace lx::server
