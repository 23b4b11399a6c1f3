#include "platform/url_vars.h"

#include <cstdint>

namespace lx {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Well-formed UTF-8 without control characters other than tab, CR and LF.
bool plainText(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return false;
            ++i;
            continue;
        }
        int extra = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
        if (extra < 0 || (extra == 1 && c < 0xc2)) return false;
        std::uint32_t cp = c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) return false;
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
            (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

const std::string* UrlVars::find(std::string_view name) const {
    for (auto& [n, v] : items_)
        if (n == name) return &v;
    return nullptr;
}

std::string UrlVars::get(std::string_view name, std::string fallback) const {
    const std::string* v = find(name);
    return v ? *v : std::move(fallback);
}

std::string percentEncode(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= s.size()) return std::nullopt;
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UrlVars::encode() const {
    std::string out;
    for (auto& [n, v] : items_) {
        if (!out.empty()) out += '&';
        out += percentEncode(n);
        out += '=';
        out += percentEncode(v);
    }
    return out;
}

std::optional<UrlVars> UrlVars::decode(std::string_view body) {
    if (!body.empty() && body.front() == '?') body.remove_prefix(1);
    // Trailing line breaks are common at the end of an answer body.
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    UrlVars vars;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view piece = body.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t eq = piece.find('=');
            std::string_view rawName = piece.substr(0, eq);
            std::string_view rawValue = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
            auto name = percentDecode(rawName);
            auto value = percentDecode(rawValue);
            if (!name || !value || name->empty() || !plainText(*name) || !plainText(*value)) return std::nullopt;
            vars.add(std::move(*name), std::move(*value));
        }
        if (end == body.size()) break;
        start = end + 1;
    }
    return vars;
}

}  // namespace lx
