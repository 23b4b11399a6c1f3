#pragma once
// Text metrics from the browser's canvas, with Roboto loaded as a web font: the same faces
// as the desktop's, measured at a large size and scaled, as the desktop measures them.

#include <string>
#include <unordered_map>

#include "platform/text_metrics.h"

namespace lx::web {

class CanvasTextMetrics : public TextMetrics {
public:
    float width(Font font, float size, std::string_view utf8) const override;
    float lineHeight(Font font, float size) const override;
    InkExtent ink(Font font, float size, std::string_view utf8) const override;
    // From the top of a line to its baseline.
    float ascent(Font font, float size) const;

private:
    static constexpr float referenceSize = 128;
    struct Measure {
        float advance = 0, inkLeft = 0, inkRight = 0;
    };
    const Measure& measure(Font font, std::string_view utf8) const;
    void measureFont(Font font) const;

    mutable std::unordered_map<std::string, Measure> cache_;
    mutable float ascent_[2] = {-1, -1}, descent_[2] = {0, 0};
};

}  // namespace lx::web
