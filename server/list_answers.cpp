#include "server/list_answers.h"

#include <algorithm>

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

std::shared_ptr<const PreparedReply> ListAnswers::find(View& view, ListKey list) const {
    // The usual case reads one shared counter and nothing else shared.
    if (generation_.load(std::memory_order_acquire) != view.generation_) {
        std::lock_guard lock(mutex_);
        view.answers_ = current_;
        view.generation_ = generation_.load(std::memory_order_relaxed);
    }
    auto it = view.answers_->find(list);
    return it == view.answers_->end() ? nullptr : it->second;
}

std::shared_ptr<const PreparedReply> ListAnswers::load(ListKey list, ListReader& reader) {
    std::uint64_t doubts = doubts_.load(std::memory_order_acquire);
    auto rows = reader.top(list, length_);
    if (!rows) return nullptr;
    auto answer = prepareReply(200, encodeList(*rows));
    std::lock_guard lock(mutex_);
    // A list present by now was published by a refresh that read after this read did.
    if (auto it = current_->find(list); it != current_->end()) return it->second;
    if (doubts != doubts_.load(std::memory_order_acquire)) return answer;
    auto next = std::make_shared<Answers>(*current_);
    next->emplace(list, answer);
    publish(std::move(next));
    return answer;
}

bool ListAnswers::refresh(std::span<const ListKey> lists, ListReader& reader) {
    if (lists.empty()) return true;
    std::lock_guard refreshing(refreshing_);
    std::vector<std::pair<ListKey, std::shared_ptr<const PreparedReply>>> fresh;
    bool ok = true;
    for (const ListKey& list : lists) {
        auto rows = reader.top(list, length_);
        ok = ok && rows;
        fresh.emplace_back(list, rows ? prepareReply(200, encodeList(*rows)) : nullptr);
    }
    std::lock_guard lock(mutex_);
    if (!ok) doubts_.fetch_add(1, std::memory_order_acq_rel);
    auto next = std::make_shared<Answers>(*current_);
    for (auto& [list, answer] : fresh) {
        if (answer)
            (*next)[list] = std::move(answer);
        else
            next->erase(list);
    }
    publish(std::move(next));
    return ok;
}

bool ListAnswers::refreshAll(ListReader& reader) {
    std::vector<ListKey> lists;
    {
        std::lock_guard lock(mutex_);
        doubts_.fetch_add(1, std::memory_order_acq_rel);
        for (const auto& entry : *current_) lists.push_back(entry.first);
    }
    return refresh(lists, reader);
}

void ListAnswers::publish(std::shared_ptr<const Answers> answers) {
    // Only today's and yesterday's lists are served: forget the days before those.
    std::int64_t newest = allTime;
    for (const auto& entry : *answers) newest = std::max(newest, entry.first.day);
    bool stale = std::any_of(answers->begin(), answers->end(), [&](const auto& entry) {
        return entry.first.day != allTime && entry.first.day < newest - 1;
    });
    if (stale) {
        auto pruned = std::make_shared<Answers>(*answers);
        std::erase_if(*pruned, [&](const auto& entry) {
            return entry.first.day != allTime && entry.first.day < newest - 1;
        });
        answers = std::move(pruned);
    }
    current_ = std::move(answers);
    generation_.fetch_add(1, std::memory_order_release);
}

}  // namespace lx::server
