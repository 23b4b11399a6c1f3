#include "platform/sdl/font_metrics.h"

#include "platform/sdl/fonts.h"

namespace lx::sdl {
namespace {

// The faces and the metrics over them, kept alive together.
class OwnedFontMetrics : public TextMetrics {
public:
    explicit OwnedFontMetrics(std::unique_ptr<FontSet> fonts) : fonts_(std::move(fonts)), metrics_(*fonts_) {}
    float width(Font font, float size, std::string_view utf8) const override {
        return metrics_.width(font, size, utf8);
    }
    float lineHeight(Font font, float size) const override { return metrics_.lineHeight(font, size); }

private:
    std::unique_ptr<FontSet> fonts_;
    TtfTextMetrics metrics_;
};

}  // namespace

std::unique_ptr<TextMetrics> loadFontMetrics(std::string* error) {
    auto fonts = FontSet::load(FontSet::defaultFolder(), error);
    if (!fonts) return nullptr;
    return std::make_unique<OwnedFontMetrics>(std::move(fonts));
}

}  // namespace lx::sdl
