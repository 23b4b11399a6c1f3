#include "platform/ui/notice.h"

#include "platform/stage.h"
#include "platform/ui/widgets.h"

namespace lx::ui {
namespace {
constexpr float cardX = 28, cardW = 334, ribbonH = 56, pad = 20, buttonW = 140, buttonH = 48;
constexpr float bodySize = 17;
}  // namespace

Notice::Notice(const TextMetrics& m, std::string name, const std::string& title, const std::string& body,
               const std::string& button)
    : Modal(std::move(name)) {
    card_ = &add<Shape>("card");
    title_ =
        &addText(*this, m, "tf_title", title, Stage::width / 2, 0, 24, onPrimary, Align::Centre, Font::Black);
    body_ = &addText(*this, m, "tf_body", body, cardX + pad, 0, bodySize, text);
    body_->boxWidth = cardW - 2 * pad;
    body_->wrap = true;
    body_->align = Align::Centre;
    button_ = &addButton(*this, m, "btnOk", button, (Stage::width - buttonW) / 2, 0, buttonW, buttonH);
    button_->onRelease = [this] { hide(); };
    layOut();
}

void Notice::setText(const std::string& title, const std::string& body) {
    title_->setText(title);
    body_->setText(body);
    layOut();
}

void Notice::layOut() {
    float bodyH = body_->textHeight();
    float h = ribbonH + pad + bodyH + pad + buttonH + pad;
    float top = (Stage::height - h) / 2;
    card_->clear();
    card_->roundRect(cardX, top + 4, cardW, h, 18, shadow);
    card_->roundRect(cardX, top, cardW, h, 18, card);
    card_->roundRect(cardX, top, cardW, ribbonH, 18, primary);
    card_->rect(cardX, top + ribbonH - 20, cardW, 20, primary);
    title_->y = top + (ribbonH - title_->lineHeight()) / 2;
    title_->backdrop = {cardX, top, cardW, ribbonH};
    body_->y = top + ribbonH + pad;
    body_->backdrop = {cardX, top, cardW, h};
    button_->y = top + h - pad - buttonH;
}

}  // namespace lx::ui
