#include "sharing/banners.h"

#include <algorithm>

#include "platform/ui/widgets.h"

namespace lx::sharing {
namespace {

constexpr float iconSize = 44, inset = 8, radius = 16;
constexpr float nameSize = 16, nameMinSize = 11;

// Each look its own colour, so a banner that changes from one showing to the next shows it.
Colour lookColour(std::size_t lookCount, int n) {
    if (lookCount == 1) return ui::primary;
    constexpr Colour colours[] = {ui::tile1, ui::tile2, ui::tile3};
    return colours[(n - 1) % 3];
}

// The app's monogram, as its icon shows it: the first letters of its first two words.
std::string monogram(const std::string& name) {
    std::string out;
    bool wordStart = true;
    for (char c : name) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letter && wordStart && out.size() < 2)
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        wordStart = c == ' ';
    }
    return out.empty() ? "?" : out;
}

}  // namespace

Banner::Banner(std::string name, const TextMetrics& metrics, Links& links, std::vector<OtherApp> apps,
               float width)
    : Node(std::move(name)), apps_(std::move(apps)) {
    childrenTakeInput = false;  // the banner takes a press as a whole
    auto& bg = add<Shape>("bg");
    bg.roundRect(0, 3, width, height, radius, ui::shadow);
    for (std::size_t i = 0; i < apps_.size(); ++i)
        if (apps_[i].set()) addLook(metrics, static_cast<int>(i) + 1, width);
    onPress = [this, &links] { links.open(shown().address); };
}

void Banner::addLook(const TextMetrics& metrics, int n, float width) {
    const OtherApp& app = apps_[static_cast<std::size_t>(n - 1)];
    const Colour colour = lookColour(apps_.size(), n);
    const bool wide = width >= wideFrom;
    auto& look = add<Node>("look" + std::to_string(n));
    look.lookTag = n;

    auto& art = look.add<Shape>("art");
    // The card, ringed in the look's colour.
    art.roundRect(0, 0, width, height, radius, colour);
    art.roundRect(2, 2, width - 4, height - 4, radius - 2, ui::card);
    art.roundRect(inset, inset, iconSize, iconSize, 12, colour);
    auto& letter = ui::addText(look, metrics, "tf_initial", monogram(app.name), inset + iconSize / 2, 0, 20,
                               ui::onPrimary, Align::Centre, Font::Black);
    letter.y = inset + (iconSize - letter.lineHeight()) / 2;
    letter.backdrop = {inset, inset, iconSize, iconSize};

    const float textX = inset + iconSize + 10;
    float right = width - 10;
    if (wide) {
        constexpr float pillW = 62, pillH = 32;
        float pillX = width - pillW - 12;
        art.roundRect(pillX, (height - pillH) / 2, pillW, pillH, pillH / 2, ui::primary);
        auto& get = ui::addText(look, metrics, "tf_get", "GET", pillX + pillW / 2, 0, 15, ui::onPrimary,
                                Align::Centre, Font::Black);
        get.y = (height - get.lineHeight()) / 2;
        get.backdrop = {pillX, (height - pillH) / 2, pillW, pillH};
        right = pillX - 8;
    }
    const float room = right - textX;
    auto& title = ui::addText(look, metrics, "tf_app", app.name.empty() ? "ANOTHER GAME" : app.name, textX, 0,
                              nameSize, ui::text, Align::Left, Font::Black);
    // A longer name is written smaller, down to a size that still reads.
    if (float w = title.textWidth(); w > room) title.size = std::max(nameMinSize, nameSize * room / w);
    auto& caption = ui::addText(look, metrics, "tf_caption", "FREE IN THE STORE", textX, 0, 13,
                                ui::textSecondary, Align::Left);
    float block = title.lineHeight() + 2 + caption.lineHeight();
    title.y = (height - block) / 2;
    caption.y = title.y + title.lineHeight() + 2;
    title.backdrop = caption.backdrop = {0, 0, width, height};
}

bool Banner::showLook(int n) {
    if (n < 1 || n > static_cast<int>(apps_.size()) || !apps_[static_cast<std::size_t>(n - 1)].set())
        return false;
    setLook(n);
    return true;
}

std::unique_ptr<Banner> makeRandomBanner(const TextMetrics& metrics, Links& links, Random& random,
                                         const std::array<OtherApp, 3>& apps, float width) {
    std::vector<int> set;
    for (int i = 0; i < 3; ++i)
        if (apps[static_cast<std::size_t>(i)].set()) set.push_back(i + 1);
    if (set.empty()) return nullptr;
    auto banner = std::make_unique<Banner>("mcBanner3", metrics, links,
                                           std::vector<OtherApp>(apps.begin(), apps.end()), width);
    banner->showLook(set[static_cast<std::size_t>(random.below(static_cast<int>(set.size())))]);
    return banner;
}

std::unique_ptr<Banner> makeSingleBanner(const TextMetrics& metrics, Links& links, const OtherApp& app,
                                         float width) {
    if (!app.set()) return nullptr;
    return std::make_unique<Banner>("mcBanner", metrics, links, std::vector<OtherApp>{app}, width);
}

}  // namespace lx::sharing
