#pragma once
#include <string_view>

#include "platform/node.h"

namespace lx {

// Where the ink of a text lies along its line, from the pen's start, in stage units.
struct InkExtent {
    float left = 0, right = 0;
    float width() const { return right - left; }
};

// Width and height of a text in a font and size, in stage units.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float width(Font font, float size, std::string_view utf8) const = 0;
    // Height of one line (ascent plus descent) of the font at this size.
    virtual float lineHeight(Font font, float size) const = 0;
    // The ink of a text: leading and trailing spaces and the side bearings of its first and
    // last glyphs left out, so a centred line is centred on what shows. This default knows
    // no bearings: the ink runs from the end of the leading spaces to the last visible character.
    virtual InkExtent ink(Font font, float size, std::string_view utf8) const;
};

// A simple stand-in: every character the same fraction of the size. For tests and for
// tools that run without fonts; the game uses the real font's metrics.
class FixedTextMetrics : public TextMetrics {
public:
    explicit FixedTextMetrics(float advance = 0.6f) : advance_(advance) {}
    float width(Font font, float size, std::string_view utf8) const override;
    float lineHeight(Font, float size) const override { return size * 1.2f; }

private:
    float advance_;
};

}  // namespace lx
