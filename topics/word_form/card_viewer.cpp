#include "topics/word_form/card_viewer.h"

#include "platform/ui/widgets.h"
#include "topics/word_form/word_form_topic.h"

namespace lx {
namespace {

constexpr float W = Stage::width;
constexpr float cardTop = 80, cardBottom = 640;
constexpr float rowX = ui::margin + 16, rowW = W - 2 * rowX, rowH = 80, rowsTop = 174, rowGap = 12;
constexpr int coversOnValue = 1, coversOffValue = 2;

float rowY(int row) {
    return rowsTop + static_cast<float>(row) * (rowH + rowGap);
}

void drawEye(Shape& s, float cx, float cy, float size, Colour c, Colour hole) {
    float u = size / 10;
    s.polygon({{cx - 5 * u, cy},
               {cx - 2.5f * u, cy - 2.6f * u},
               {cx + 2.5f * u, cy - 2.6f * u},
               {cx + 5 * u, cy},
               {cx + 2.5f * u, cy + 2.6f * u},
               {cx - 2.5f * u, cy + 2.6f * u}},
              c);
    s.circle(cx, cy, 1.9f * u, hole);
    s.circle(cx, cy, 0.9f * u, c);
}

}  // namespace

CardViewer::CardViewer(WordFormTopic& topic) : Node("mcCards"), topic_(topic), verbs_(topic.isVerbs()) {
    if (verbs_) {
        // A new order of the verbs every time the page is shown.
        topic_.services().random.shuffle(topic_.words);
        for (const VerbEntry& e : topic_.words)
            cards_.push_back({upperCase(e.base), upperCase(e.past), upperCase(e.participle)});
    } else {
        for (const NounEntry& e : topic_.bank().nouns)
            cards_.push_back({upperCase(e.singular), upperCase(e.plural)});
    }
    build();
    showNext();
}

bool CardViewer::coversOn() const {
    return topic_.sopic().number("hiding").value_or(coversOffValue) == coversOnValue;
}

bool CardViewer::covered(int cover) const {
    Node* c = covers_.size() >= static_cast<std::size_t>(cover) ? covers_[static_cast<std::size_t>(cover - 1)]
                                                                : nullptr;
    return c && c->visible;
}

void CardViewer::build() {
    const TextMetrics& m = topic_.services().metrics;
    ui::addCard(*this, "card", ui::margin, cardTop, W - 2 * ui::margin, cardBottom - cardTop, ui::card);
    // The page's own title and line of help stand above the cards.
    const std::vector<const char*> captions =
        verbs_ ? std::vector<const char*>{"BASE FORM", "PAST SIMPLE", "PAST PARTICIPLE"}
               : std::vector<const char*>{"SINGULAR", "PLURAL"};
    for (std::size_t row = 0; row < captions.size(); ++row) {
        float y = rowY(static_cast<int>(row));
        auto& box = add<Shape>("row" + std::to_string(row + 1));
        box.roundRect(rowX, y, rowW, rowH, ui::corner, ui::cardLight);
        ui::addText(*this, m, "caption" + std::to_string(row + 1), captions[row], rowX + 14, y + 7, 11,
                    ui::textSecondary);
        auto& tf = ui::addText(*this, m, "tf" + std::to_string(row + 1), "", W / 2, y + 28, 30, ui::text,
                               Align::Centre, Font::Black);
        tf.backdrop = {rowX, y, rowW, rowH};
        tf_.push_back(&tf);
    }
    const int rows = static_cast<int>(captions.size());
    tfCount_ = &ui::addText(*this, m, "tf_count", "", W / 2, rowY(rows) + 2, ui::sizeCaption,
                            ui::textSecondary, Align::Centre);
    const float buttonsY = rowY(rows) + 30, buttonsH = 54;
    if (verbs_) {
        // The covers lie over the past simple and the participle.
        for (int cover = 1; cover <= 2; ++cover) {
            float y = rowY(cover);
            auto& c = add<Node>("c" + std::to_string(cover));
            c.childrenTakeInput = false;
            auto& s = c.add<Shape>("bg");
            s.roundRect(rowX, y, rowW, rowH, ui::corner, ui::primary);
            // The cover keeps the row's caption, so it says which form lies under it.
            ui::addText(c, m, "caption", captions[static_cast<std::size_t>(cover)], rowX + 14, y + 7, 11,
                        ui::onPrimary);
            drawEye(s, W / 2 - 70, y + rowH / 2 + 6, 30, ui::onPrimary, ui::primary);
            auto& t = ui::addText(c, m, "tf", "TAP TO SEE", W / 2 + 20, 0, ui::sizeBody, ui::onPrimary,
                                  Align::Centre, Font::Black);
            t.y = y + (rowH - t.lineHeight()) / 2 + 6;
            c.onPress = [this, cover] { unhide(cover); };
            covers_.push_back(&c);
        }
        ui::ButtonStyle light;
        light.fill = ui::cardLight;
        light.label = ui::text;
        const float half = (rowW - 10) / 2;
        auto& toggle = ui::addButton(*this, m, "btnShow", "", rowX, buttonsY, half, buttonsH, light);
        const char* looks[] = {"COVERS ON", "COVERS OFF"};
        for (int look = 1; look <= 2; ++look) {
            auto& icon = toggle.add<Shape>("icon" + std::to_string(look));
            icon.lookTag = look;
            drawEye(icon, 26, buttonsH / 2, 22, look == 1 ? ui::primary : ui::textSecondary, ui::cardLight);
            if (look == 1) icon.rect(16, buttonsH / 2 - 1, 20, 2, ui::cardLight);
            auto& t = ui::addText(toggle, m, "label" + std::to_string(look), looks[look - 1], half / 2 + 16,
                                  0, ui::sizeCaption + 1, ui::text, Align::Centre, Font::Black);
            t.y = (buttonsH - t.lineHeight()) / 2;
            t.lookTag = look;
        }
        toggle.onPress = [this] { setShow(); };
        btnShow_ = &toggle;
        auto& next = ui::addButton(*this, m, "btnNext", "NEXT", rowX + half + 10, buttonsY, half, buttonsH);
        next.onPress = [this] { showNext(); };
        // The hint of the first visit, under the buttons.
        auto& hint = add<Node>("mcHelp");
        hint.takesInput = false;
        hint.childrenTakeInput = false;
        const float hy = buttonsY + buttonsH + 14;
        auto& bubble = hint.add<Shape>("bubble");
        bubble.roundRect(rowX, hy + 10, rowW, 50, 14, ui::tileContrast);
        bubble.polygon(
            {{rowX + half / 2 - 10, hy + 10}, {rowX + half / 2, hy}, {rowX + half / 2 + 10, hy + 10}},
            ui::tileContrast);
        ui::addText(hint, m, "tf_hint", "COVERS ON HIDES THE FORMS: TRY TO SAY", W / 2, hy + 16, 13,
                    ui::onPrimary, Align::Centre);
        ui::addText(hint, m, "tf_hint2", "THEM, THEN TAP A COVER TO CHECK.", W / 2, hy + 34, 13,
                    ui::onPrimary, Align::Centre, Font::Black);
        mcHelp_ = &hint;
        Store& store = topic_.sopic();
        if (store.has("helped2")) {
            hint.visible = false;
        } else {
            store.set("helped2", std::int64_t{1});
            store.flush();
        }
        toggle.setLook(coversOn() ? coversOnValue : coversOffValue);
    } else {
        auto& next = ui::addButton(*this, m, "btnNext", "NEXT", rowX, buttonsY, rowW, buttonsH);
        next.onPress = [this] { showNext(); };
    }
}

void CardViewer::showNext() {
    if (cards_.empty()) return;
    index_ = (index_ + 1) % count();
    showCard();
}

void CardViewer::showCard() {
    const auto& card = cards_[static_cast<std::size_t>(index_)];
    for (std::size_t i = 0; i < tf_.size(); ++i) {
        TextField& tf = *tf_[i];
        tf.size = 30;
        tf.setText(i < card.size() ? card[i] : "");
        while (tf.size > 16 && tf.textWidth() > rowW - 28) tf.size -= 1;
    }
    tfCount_->setText(std::to_string(index_ + 1) + " / " + std::to_string(count()));
    if (!verbs_) return;
    topic_.playSound("clickSound");
    for (Node* c : covers_) c->visible = coversOn();
}

void CardViewer::unhide(int cover) {
    if (cover < 1 || cover > static_cast<int>(covers_.size())) return;
    topic_.playSound("clickSound");
    covers_[static_cast<std::size_t>(cover - 1)]->visible = false;
}

void CardViewer::setShow() {
    if (!btnShow_) return;
    Store& store = topic_.sopic();
    bool on = !coversOn();
    store.set("hiding", std::int64_t{on ? coversOnValue : coversOffValue});
    for (Node* c : covers_) c->visible = on;
    topic_.playSound("clickSound");
    if (mcHelp_) mcHelp_->visible = false;
    store.flush();
    btnShow_->setLook(on ? coversOnValue : coversOffValue);
}

}  // namespace lx
