#include "server/commit_notice.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace lx::server {

std::string noticeOf(const std::vector<ListRow>& changed) {
    std::string text;
    for (const ListRow& r : changed) {
        if (!text.empty()) text += ',';
        text += std::to_string(r.list.board.game) + ' ' + std::to_string(r.list.board.mode) + ' ' +
                std::to_string(r.list.day) + ' ' + std::to_string(r.row.score) + ' ' +
                std::to_string(r.row.reached) + ' ' + r.row.nickname;
    }
    if (text.size() <= noticeLimit) return text;
    std::set<ListKey> lists;
    for (const ListRow& r : changed) lists.insert(r.list);
    text.clear();
    for (const ListKey& list : lists) {
        if (!text.empty()) text += ',';
        text += std::to_string(list.board.game) + ' ' + std::to_string(list.board.mode) + ' ' +
                std::to_string(list.day);
    }
    return text;
}

// Reads a notice back into the change it tells of; anything not in its form names no list.
void readNotice(std::string_view text, OutsideChange& change) {
    while (!text.empty()) {
        std::string_view item = text.substr(0, text.find(','));
        text.remove_prefix(std::min(text.size(), item.size() + 1));
        std::vector<std::string_view> parts;
        while (!item.empty()) {
            std::string_view part = item.substr(0, item.find(' '));
            item.remove_prefix(std::min(item.size(), part.size() + 1));
            parts.push_back(part);
        }
        if (parts.size() != 3 && parts.size() != 6) continue;
        std::int64_t numbers[5] = {0, 0, 0, 0, 0};
        bool ok = true;
        for (std::size_t i = 0; i < std::min<std::size_t>(parts.size(), 5); ++i) {
            auto [end, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), numbers[i]);
            ok = ok && ec == std::errc{} && end == parts[i].data() + parts[i].size();
        }
        if (!ok) continue;
        ListKey list{{static_cast<int>(numbers[0]), static_cast<int>(numbers[1])}, numbers[2]};
        if (!scoreCeiling(list.board)) continue;
        if (parts.size() == 3)
            change.lists.push_back(list);
        else if (validNickname(parts[5]))
            change.rows.push_back({list, {std::string(parts[5]), numbers[3], numbers[4]}});
    }
}

}  // namespace lx::server
