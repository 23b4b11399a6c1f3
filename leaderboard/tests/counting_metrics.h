#pragma once
// Text metrics for the leaderboard's tests: every character as wide as `advance` times
// the size (the headless driver's rule), and a count of what was measured, so that a test
// can tell how often, and how much text, fitting a row costs.

#include <algorithm>
#include <cstddef>

#include "platform/text_metrics.h"

namespace lx::testing {

class CountingMetrics : public TextMetrics {
public:
    float advance = 0.6f;  // a character's width as a fraction of the size

    float width(Font, float size, std::string_view utf8) const override {
        if (utf8.empty()) return 0;
        std::size_t chars = decodeUtf8(utf8).size();
        ++calls;
        measuredChars += chars;
        longest = std::max(longest, chars);
        return static_cast<float>(chars) * size * advance;
    }
    float lineHeight(Font, float size) const override { return size * 1.2f; }
    // Where a laid-out line's ink lies, for centring it: not a measurement of fitting, so
    // not counted.
    InkExtent ink(Font, float size, std::string_view utf8) const override {
        std::size_t first = utf8.find_first_not_of(' ');
        if (first == std::string_view::npos) return {};
        std::size_t last = utf8.find_last_not_of(' ');
        auto chars = [&](std::string_view t) { return static_cast<float>(decodeUtf8(t).size()) * size * advance; };
        return {chars(utf8.substr(0, first)), chars(utf8.substr(0, last + 1))};
    }

    void reset() const { calls = measuredChars = longest = 0; }

    // What was measured since the last reset: texts, their characters, the longest one.
    mutable std::size_t calls = 0;
    mutable std::size_t measuredChars = 0;
    mutable std::size_t longest = 0;
};

}  // namespace lx::testing
