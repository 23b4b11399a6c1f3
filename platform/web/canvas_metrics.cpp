#include "platform/web/canvas_metrics.h"

#include <algorithm>
#include <cmath>

#include "platform/web/browser.h"

namespace lx::web {
namespace {

constexpr std::size_t maxCached = 20000;

int indexOf(Font f) {
    return f == Font::Black ? 1 : 0;
}

}  // namespace

const CanvasTextMetrics::Measure& CanvasTextMetrics::measure(Font font, std::string_view utf8) const {
    std::string key;
    key.reserve(utf8.size() + 1);
    key += font == Font::Black ? 'K' : 'B';
    key += utf8;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (cache_.size() >= maxCached) cache_.clear();
    float out[5] = {};
    lx_measure(utf8.data(), static_cast<int>(utf8.size()), font == Font::Black, referenceSize, out);
    // The width as the desktop's font engine gives it at this size, in whole pixels: from the
    // leftmost ink or the pen's start to the end of the pen's last advance or the last pixel
    // its ink touches, whichever is further. (Layouts then break lines where the desktop's do.)
    float advance = out[0], inkLeft = out[1], inkRight = out[2];
    bool inked = inkRight > inkLeft;
    float width = std::floor(advance);
    if (inked) width = std::max(width, std::floor(inkRight) + 1);
    if (inked && inkLeft < 0) width += std::ceil(-inkLeft);
    return cache_.emplace(std::move(key), Measure{width, inkLeft, inkRight}).first->second;
}

void CanvasTextMetrics::measureFont(Font font) const {
    int i = indexOf(font);
    if (ascent_[i] >= 0) return;
    float out[5] = {};
    lx_measure("Hg", 2, font == Font::Black, referenceSize, out);
    ascent_[i] = out[3];
    descent_[i] = out[4];
}

float CanvasTextMetrics::width(Font font, float size, std::string_view utf8) const {
    if (utf8.empty() || size <= 0) return 0;
    return measure(font, utf8).advance * size / referenceSize;
}

float CanvasTextMetrics::lineHeight(Font font, float size) const {
    if (size <= 0) return 0;
    measureFont(font);
    int i = indexOf(font);
    float h = ascent_[i] + descent_[i];
    return h > 0 ? h * size / referenceSize : size * 1.2f;
}

float CanvasTextMetrics::ascent(Font font, float size) const {
    measureFont(font);
    float a = ascent_[indexOf(font)];
    return a > 0 ? a * size / referenceSize : size * 0.93f;
}

InkExtent CanvasTextMetrics::ink(Font font, float size, std::string_view utf8) const {
    std::size_t first = utf8.find_first_not_of(' ');
    if (first == std::string_view::npos || size <= 0) return {};
    std::size_t last = utf8.find_last_not_of(' ');
    const Measure& visible = measure(font, utf8.substr(first, last + 1 - first));
    float unit = size / referenceSize;
    float lead = width(font, size, utf8.substr(0, first));
    float left = lead + visible.inkLeft * unit;
    float right = lead + visible.inkRight * unit;
    return {left, std::max(left, right)};
}

}  // namespace lx::web
