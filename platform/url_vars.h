#pragma once
// URL-encoded variables ("a=1&b=two+words"): the form of the leaderboard's requests and
// answers. Shared by the game's HTTP client and the leaderboard service.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lx {

// Ordered name/value pairs; a name may repeat (lookups take the first).
class UrlVars {
public:
    UrlVars() = default;
    UrlVars(std::initializer_list<std::pair<std::string, std::string>> init) : items_(init) {}

    void add(std::string name, std::string value) { items_.emplace_back(std::move(name), std::move(value)); }
    const std::string* find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::string get(std::string_view name, std::string fallback = {}) const;
    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }
    bool empty() const { return items_.empty(); }

    // "a=1&b=x%20y": names and values percent-encoded (space as %20).
    std::string encode() const;
    // Parses a body of URL-encoded variables: percent escapes decoded, '+' read as a
    // space, a leading '?' and empty pieces ignored, a piece without '=' a name with an
    // empty value. Nothing for a body that is not URL-encoded variables: a bad escape,
    // control characters, bytes that are not UTF-8, or a piece with an empty name.
    static std::optional<UrlVars> decode(std::string_view body);

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

// Percent-encodes all but A-Z a-z 0-9 - _ . ~
std::string percentEncode(std::string_view s);
// Decodes %XX and '+'; nothing on a malformed escape.
std::optional<std::string> percentDecode(std::string_view s);

}  // namespace lx
