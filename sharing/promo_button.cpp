#include "sharing/promo_button.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/widgets.h"

namespace lx::sharing {
namespace {

constexpr std::string_view idMark = "?id=";
constexpr std::size_t maxIdChars = 150;

bool idChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

}  // namespace

std::optional<std::string> storeIdFromLink(std::string_view link) {
    std::size_t at = link.find(idMark);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view id = link.substr(at + idMark.size());
    if (id.empty() || id.size() > maxIdChars) return std::nullopt;
    for (char c : id)
        if (!idChar(c)) return std::nullopt;
    // Names joined by single dots, as store ids are: never "..", nor a dot at either end.
    if (id.front() == '.' || id.back() == '.' || id.find("..") != std::string_view::npos) return std::nullopt;
    return std::string(id);
}

std::string storePage(std::string_view form, std::string_view id) {
    constexpr std::string_view slot = "{id}";
    std::string out(form);
    if (std::size_t at = out.find(slot); at != std::string::npos) out.replace(at, slot.size(), id);
    return out;
}

std::string promoAddress(std::string_view base, double number) {
    // Six places of a number below 1, never rounded up to "1.000000".
    double clamped = std::isfinite(number) ? std::fmin(std::fmax(number, 0.0), 1.0) : 0.0;
    auto micro = static_cast<long>(std::floor(clamped * 1e6));
    if (micro > 999999) micro = 999999;
    char digits[32];
    std::snprintf(digits, sizeof digits, "0.%06ld", micro);
    return std::string(base) + "promo/loadAndroidIcon.php?num" + digits;
}

PromoButton::PromoButton(Services& services, const Settings& settings)
    : Node("btnPhoneMore"), links_(services.links), storePageForm_(settings.storePageForm) {
    const TextMetrics& m = services.metrics;
    childrenTakeInput = false;  // takes a press as a whole
    auto& bg = add<Shape>("bg");
    bg.roundRect(0, 3, width, height, ui::corner, ui::shadow);
    bg.roundRect(0, 0, width, height, ui::corner, ui::cardLight);
    auto& icon = add<Shape>("icon");
    ui::drawStar(icon, 26, height / 2, 22, ui::primary);
    auto& label = ui::addText(*this, m, "label", "MORE GAMES", 44, 0, 16, ui::text, Align::Left);
    label.y = (height - label.lineHeight()) / 2;
    label.backdrop = {0, 0, width, height};
    onPress = [this] {
        if (state_ == State::Live) links_.open(target_);
    };
    setState(State::Asking);
    request_ = services.http.get(promoAddress(settings.promoBase, services.random.next()),
                                 [this](const HttpResult& r) { answered(r); });
}

void PromoButton::answered(const HttpResult& result) {
    if (!result.ok) return setState(State::Hidden);
    auto vars = result.vars();
    const std::string* image = vars ? vars->find("image") : nullptr;
    if (!image || image->empty()) return setState(State::Inert);
    // The picture is not fetched: the button keeps its own look.
    auto id = storeIdFromLink(vars->get("link"));
    if (!id) return setState(State::Inert);
    target_ = storePage(storePageForm_, *id);
    setState(State::Live);
}

void PromoButton::setState(State s) {
    state_ = s;
    visible = s != State::Hidden;
    ui::setEnabled(*this, s == State::Live);
    if (s != State::Live) target_.clear();
}

}  // namespace lx::sharing
