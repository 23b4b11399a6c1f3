#include "server/list_answers.h"

#include <algorithm>
#include <unordered_map>

#include "platform/url_vars.h"

namespace lx::server {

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

std::shared_ptr<const ListAnswers::Kept> ListAnswers::merge(const Kept& kept,
                                                            std::span<const Row> rows) const {
    // A row that does not rank before the last of a full list stays out of it, and cannot raise
    // a row in it either: most rows of a busy board change nothing.
    bool full = kept.rows.size() >= static_cast<std::size_t>(length_);
    auto staysOut = [&](const Row& row) { return full && !ranksBefore(row, kept.rows.back()); };
    if (std::all_of(rows.begin(), rows.end(), staysOut)) return nullptr;
    std::vector<Row> next = kept.rows;
    std::unordered_map<std::string, std::size_t> placeOf;
    for (std::size_t i = 0; i < next.size(); ++i) placeOf.emplace(nicknameKey(next[i].nickname), i);
    for (const Row& row : rows) {
        if (staysOut(row)) continue;
        auto [same, fresh] = placeOf.try_emplace(nicknameKey(row.nickname), next.size());
        if (fresh)
            next.push_back(row);
        else if (row.score > next[same->second].score)
            next[same->second] = row;
    }
    std::stable_sort(next.begin(), next.end(), ranksBefore);
    if (next.size() > static_cast<std::size_t>(length_)) next.resize(static_cast<std::size_t>(length_));
    return keep(std::move(next));
}

void ListAnswers::apply(std::span<const ListRow> changed) {
    if (changed.empty()) return;
    std::map<ListKey, std::vector<Row>> byList;
    for (const ListRow& r : changed) byList[r.list].push_back(r.row);
    std::vector<ListKey> touched;
    std::lock_guard lock(mutex_);
    std::optional<Lists> next;
    for (const auto& [list, rows] : byList) {
        touched.push_back(list);
        auto it = current_->find(list);
        if (it == current_->end()) continue;
        if (auto merged = merge(*it->second, rows)) {
            if (!next) next = *current_;
            (*next)[list] = std::move(merged);
        }
    }
    publish(std::move(next), touched);
}

bool ListAnswers::refresh(std::span<const ListKey> lists, ListReader& reader) {
    if (lists.empty()) return true;
    std::vector<std::uint64_t> before;
    {
        std::lock_guard lock(mutex_);
        for (const ListKey& list : lists) before.push_back(changesOf(list));
    }
    std::vector<std::optional<std::vector<Row>>> read;
    bool ok = true;
    for (const ListKey& list : lists) {
        read.push_back(reader.top(list, length_));
        ok = ok && read.back();
    }
    std::lock_guard lock(mutex_);
    Lists next = *current_;
    std::vector<ListKey> dropped;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        auto it = next.find(lists[i]);
        if (!read[i]) {
            // Not read again, so not known to be right any more.
            if (it != next.end()) next.erase(it);
            dropped.push_back(lists[i]);
        } else if (it != next.end()) {
            // Rows only rise: what was read and what is kept are both true as far as they go,
            // whichever came later, so the higher of each stands.
            if (auto merged = merge(*it->second, *read[i])) it->second = std::move(merged);
        } else if (changesOf(lists[i]) == before[i]) {
            next.emplace(lists[i], keep(std::move(*read[i])));
        }
    }
    publish(std::move(next), dropped);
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

void ListAnswers::publish(std::optional<Lists> lists, std::span<const ListKey> touched) {
    for (const ListKey& list : touched) ++changes_[list];
    // Only today's and yesterday's lists are served: forget the days before those.
    std::int64_t newest = allTime;
    for (const auto& entry : lists ? *lists : *current_) newest = std::max(newest, entry.first.day);
    for (const auto& entry : changes_) newest = std::max(newest, entry.first.day);
    auto old = [&](const auto& entry) { return entry.first.day != allTime && entry.first.day < newest - 1; };
    std::erase_if(changes_, old);
    // Readers pick up nothing new when no kept answer changed.
    if (!lists) return;
    std::erase_if(*lists, old);
    current_ = std::make_shared<const Lists>(std::move(*lists));
    generation_.fetch_add(1, std::memory_order_release);
}

}  // namespace lx::server
