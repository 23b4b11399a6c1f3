#include "topics/sentence_gap/sentence_views.h"

namespace lx {
namespace {

constexpr char sep = '\x01';

// Every run of white space becomes one separator.
std::string fold(const std::string& s) {
    std::string out;
    std::size_t i = 0, len = 0;
    while (i < s.size()) {
        if (whiteSpaceAt(s, i, &len)) {
            if (out.empty() || out.back() != sep) out += sep;
            i += len;
        } else {
            out += s[i++];
        }
    }
    return out;
}

SentenceView build(const std::string& sentence, const std::string& answer, GapKind gap, Colour text,
                   Colour highlight, bool completed) {
    std::string folded = fold(sentence);
    std::string pattern = std::string(1, sep) + (gap == GapKind::Underscore ? std::string("_") : answer) + sep;
    std::string fill = " " + (completed ? answer : std::string("__")) + " ";
    SentenceView v;
    std::string plain;
    auto flushPlain = [&] {
        if (plain.empty()) return;
        for (char& c : plain)
            if (c == sep) c = ' ';
        v.spans.push_back({plain, text});
        plain.clear();
    };
    std::size_t i = 0;
    while (i < folded.size()) {
        if (folded.compare(i, pattern.size(), pattern) == 0) {
            flushPlain();
            v.spans.push_back({fill, highlight});
            ++v.gaps;
            i += pattern.size();  // both separators belong to this gap
        } else {
            plain += folded[i++];
        }
    }
    flushPlain();
    return v;
}

}  // namespace

std::string SentenceView::plain() const {
    std::string s;
    for (auto& span : spans) s += span.text;
    return s;
}

SentenceView questionView(const std::string& sentence, const std::string& answer, GapKind gap, Colour text,
                          Colour highlight) {
    return build(sentence, answer, gap, text, highlight, false);
}

SentenceView completedView(const std::string& sentence, const std::string& answer, GapKind gap, Colour text,
                           Colour highlight) {
    return build(sentence, answer, gap, text, highlight, true);
}

}  // namespace lx
