#include "leaderboard/protocol.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace lx::leaderboard {
namespace {

// `cant` as a row count: a decimal integer, optionally signed; nothing when it is not
// one. Values beyond the cap (however many digits) read as the cap.
std::optional<std::int64_t> rowCount(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    if (negative) return 0;
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return 0;
    digits.remove_prefix(first);
    if (digits.size() > 6) return maxRows;
    std::int64_t n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return n < maxRows ? n : maxRows;
}

// The shape of URL-encoded variables, stricter than the decoder, which takes any piece
// without '=' for a name: every piece is name=value, written only in the characters an
// encoder writes (no spaces, no markup). An error page or a plain-text message fails it.
bool urlEncodedShape(std::string_view body) {
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    if (!body.empty() && body.front() == '?') body.remove_prefix(1);
    static constexpr std::string_view marks = "-_.~%+=*!'(),;:/?@$";
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = std::min(body.find('&', start), body.size());
        std::string_view piece = body.substr(start, end - start);
        if (!piece.empty() && piece.find('=') == std::string_view::npos) return false;
        for (char c : piece) {
            bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            if (!alnum && marks.find(c) == std::string_view::npos) return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string submitUrl(std::string_view base) {
    return std::string(base) + "submitAir.php";
}

UrlVars submitForm(std::string_view nickname, std::int64_t score, int game, int mode) {
    UrlVars form{{"nickname", std::string(nickname)},
                 {"score", std::to_string(score)},
                 {"gameid", std::to_string(game)}};
    if (mode != 0) form.add("gameMode", std::to_string(mode));
    return form;
}

std::string listUrl(std::string_view base, int game, int mode, Period period) {
    std::string url =
        std::string(base) + "loadAir.php?gameid=" + std::to_string(game) + "&mod=" + std::to_string(mode);
    if (period == Period::Today) url += "&datum=1";
    if (period == Period::Yesterday) url += "&datum=2";
    return url;
}

std::optional<std::vector<Row>> parseList(std::string_view body) {
    if (!urlEncodedShape(body)) return std::nullopt;
    auto vars = UrlVars::decode(body);
    if (!vars) return std::nullopt;
    // One index of the answer's names (the first of a repeated name counts), so that
    // looking up every row stays linear in the size of the answer.
    std::unordered_map<std::string_view, const std::string*> byName;
    byName.reserve(vars->items().size());
    for (const auto& [name, value] : vars->items()) byName.try_emplace(name, &value);

    std::int64_t cant = 0;
    if (auto it = byName.find("cant"); it != byName.end()) {
        auto n = rowCount(*it->second);
        if (!n) return std::nullopt;
        cant = *n;
    }
    std::vector<Row> rows;
    for (std::int64_t i = 0; i < cant; ++i) {
        std::string index = std::to_string(i);
        auto nick = byName.find("nick" + index);
        auto score = byName.find("score" + index);
        if (nick == byName.end() || score == byName.end()) continue;
        rows.push_back(Row{*nick->second, *score->second});
    }
    return rows;
}

}  // namespace lx::leaderboard
