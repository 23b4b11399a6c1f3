#include <algorithm>

#include "platform/node.h"
#include "platform/text_metrics.h"

namespace lx {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char32_t>(c);
            ++i;
            continue;
        }
        int extra = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
        if (extra < 0) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t cp = c & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    return out;
}

std::string upperCase(std::string_view utf8) {
    std::u32string cps = decodeUtf8(utf8);
    for (char32_t& c : cps) {
        if (c >= U'a' && c <= U'z') c -= 32;
        else if (c >= 0xe0 && c <= 0xfe && c != 0xf7) c -= 32;
        else if (c == 0xff) c = 0x178;
    }
    return encodeUtf8(cps);
}

InkExtent TextMetrics::ink(Font font, float size, std::string_view utf8) const {
    std::size_t first = utf8.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t last = utf8.find_last_not_of(' ');
    return {width(font, size, utf8.substr(0, first)), width(font, size, utf8.substr(0, last + 1))};
}

float FixedTextMetrics::width(Font, float size, std::string_view utf8) const {
    return static_cast<float>(decodeUtf8(utf8).size()) * size * advance_;
}

// ---- TextField ----

TextField::TextField(const TextMetrics& metrics, std::string name) : Node(std::move(name)), metrics_(metrics) {}

void TextField::setText(std::string utf8) {
    spans_.clear();
    if (!utf8.empty()) spans_.push_back({utf8, colour});
    text_ = std::move(utf8);
    plainColour_ = true;
    dirty_ = true;
}

void TextField::setSpans(std::vector<TextSpan> spans) {
    text_.clear();
    for (auto& s : spans) text_ += s.text;
    spans_ = std::move(spans);
    plainColour_ = false;
    dirty_ = true;
}

void TextField::setStyle(Font f, float sz, Colour c, Align a) {
    font = f;
    size = sz;
    colour = c;
    align = a;
    dirty_ = true;
}

float TextField::lineHeight() const { return metrics_.lineHeight(font, size); }

void TextField::layout() const {
    float key[4] = {size, boxWidth, wrap ? 1.f : 0.f, font == Font::Black ? 1.f : 0.f};
    bool same = std::equal(std::begin(key), std::end(key), std::begin(key_));
    if (!dirty_ && same && plainColour_ == laidPlain_ && (!plainColour_ || colour == laidColour_)) return;
    std::copy(std::begin(key), std::end(key), std::begin(key_));
    dirty_ = false;
    laidPlain_ = plainColour_;
    laidColour_ = colour;
    lines_.clear();

    // Pieces: words with the spaces that follow them, each in its span's colour; a line
    // break is a piece of its own.
    struct Piece {
        std::string text;
        Colour colour;
        bool lineBreak = false;
    };
    std::vector<Piece> pieces;
    for (auto& span : spans_) {
        Colour c = plainColour_ ? colour : span.colour;
        std::string cur;
        for (std::size_t i = 0; i < span.text.size(); ++i) {
            char ch = span.text[i];
            if (ch == '\n') {
                if (!cur.empty()) pieces.push_back({cur, c});
                cur.clear();
                pieces.push_back({{}, c, true});
                continue;
            }
            cur += ch;
            bool endOfWord = ch == ' ' && (i + 1 == span.text.size() || span.text[i + 1] != ' ');
            if (endOfWord && wrap) {
                pieces.push_back({cur, c});
                cur.clear();
            }
        }
        if (!cur.empty()) pieces.push_back({cur, c});
    }

    auto lineText = [](const TextLine& l) {
        std::string t;
        for (auto& s : l.spans) t += s.text;
        return t;
    };
    auto trimmedWidth = [&](const TextLine& l) {
        std::string t = lineText(l);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return metrics_.width(font, size, t);
    };
    auto append = [](TextLine& l, const Piece& p) {
        if (!l.spans.empty() && l.spans.back().colour == p.colour) l.spans.back().text += p.text;
        else l.spans.push_back({p.text, p.colour});
    };

    TextLine line;
    bool any = false;
    for (auto& p : pieces) {
        any = true;
        if (p.lineBreak) {
            lines_.push_back(std::move(line));
            line = {};
            continue;
        }
        if (wrap && boxWidth > 0 && !line.spans.empty()) {
            TextLine trial = line;
            append(trial, p);
            if (trimmedWidth(trial) > boxWidth) {
                lines_.push_back(std::move(line));
                line = {};
            }
        }
        append(line, p);
    }
    if (any) lines_.push_back(std::move(line));

    for (auto& l : lines_) {
        l.width = trimmedWidth(l);
        InkExtent ink = metrics_.ink(font, size, lineText(l));
        l.inkLeft = ink.left;
        l.inkRight = ink.right;
        l.spanX.clear();
        std::string prefix;
        for (auto& s : l.spans) {
            l.spanX.push_back(metrics_.width(font, size, prefix));
            prefix += s.text;
        }
    }
}

const std::vector<TextLine>& TextField::lines() const {
    layout();
    return lines_;
}

float TextField::textWidth() const {
    float w = 0;
    for (auto& l : lines()) w = std::max(w, l.width);
    return w;
}

float TextField::textHeight() const {
    std::size_t n = lines().size();
    if (n == 0) return 0;
    return lineHeight() * (1 + lineSpacing * static_cast<float>(n - 1));
}

float TextField::lineX(std::size_t i) const {
    const auto& ls = lines();
    if (i >= ls.size()) return 0;
    const TextLine& l = ls[i];
    // A centred line is centred on its ink, so neither a space at either end nor the side
    // bearings of its end glyphs push it off the middle.
    float inkMiddle = (l.inkLeft + l.inkRight) / 2;
    if (boxWidth > 0) {
        switch (align) {
            case Align::Left: return 0;
            case Align::Centre: return boxWidth / 2 - inkMiddle;
            case Align::Right: return boxWidth - l.width;
        }
    }
    switch (align) {
        case Align::Left: return 0;
        case Align::Centre: return -inkMiddle;
        case Align::Right: return -l.width;
    }
    return 0;
}

float TextField::lineY(std::size_t i) const { return lineHeight() * lineSpacing * static_cast<float>(i); }

Rect TextField::contentBounds() const {
    float h = std::max({textHeight(), boxWidth > 0 ? lineHeight() : 0.f, boxHeight});
    if (boxWidth > 0) return {0, 0, boxWidth, h};
    float w = textWidth();
    if (w <= 0) return {};
    float x0 = align == Align::Left ? 0 : align == Align::Centre ? -w / 2 : -w;
    return {x0, 0, w, h};
}

void TextField::typeText(std::string_view utf8) {
    if (!editable) return;
    std::u32string cur = decodeUtf8(text_);
    std::u32string allowed = decodeUtf8(restrictTo);
    bool changed = false;
    for (char32_t c : decodeUtf8(utf8)) {
        if (c < 0x20 || c == 0x7f) continue;
        if (!allowed.empty() && allowed.find(c) == std::u32string::npos) continue;
        if (maxChars && cur.size() >= maxChars) break;
        cur += c;
        changed = true;
    }
    if (!changed) return;
    setText(encodeUtf8(cur));
    if (onChange) {
        auto fn = onChange;
        fn();
    }
}

void TextField::backspace() {
    if (!editable) return;
    std::u32string cur = decodeUtf8(text_);
    if (cur.empty()) return;
    cur.pop_back();
    setText(encodeUtf8(cur));
    if (onChange) {
        auto fn = onChange;
        fn();
    }
}

}  // namespace lx
