// What the word-form topics add to the frame's screens: the menu's direction switch and
// title, and the results screen's sound button.

#include "platform/ui/widgets.h"
#include "topics/word_form/word_form_topic.h"

namespace lx {
namespace {

constexpr float W = Stage::width;
constexpr float rowY = 506, rowH = 76;

// Two arrows, one each way: the switch between the directions. Look 2 turns them round.
void drawSwap(Shape& s, float cx, float cy, float size, Colour c, bool flipped) {
    float u = size / 10, d = flipped ? -1.f : 1.f;
    s.polyline({{cx - 4 * u * d, cy - 2 * u}, {cx + 4 * u * d, cy - 2 * u}}, 1.4f * u, c);
    s.polygon({{cx + 5 * u * d, cy - 2 * u},
               {cx + 2.4f * u * d, cy - 4.2f * u},
               {cx + 2.4f * u * d, cy + 0.2f * u}},
              c);
    s.polyline({{cx + 4 * u * d, cy + 2.4f * u}, {cx - 4 * u * d, cy + 2.4f * u}}, 1.4f * u, c);
    s.polygon({{cx - 5 * u * d, cy + 2.4f * u},
               {cx - 2.4f * u * d, cy + 0.2f * u},
               {cx - 2.4f * u * d, cy + 4.6f * u}},
              c);
}

}  // namespace

WordFormTopic::SwitchControls WordFormTopic::buildSwitch(Node& layer) {
    const TextMetrics& m = services().metrics;
    Node* button = nullptr;
    if (!isVerbs()) {
        auto& b = layer.add<Node>("btnSwitch");
        b.childrenTakeInput = false;
        auto& bg = b.add<Shape>("bg");
        bg.roundRect(ui::margin, rowY + 4, W - 2 * ui::margin, rowH, ui::corner, ui::shadow);
        bg.roundRect(ui::margin, rowY, W - 2 * ui::margin, rowH, ui::corner, ui::cardLight);
        bg.circle(W - ui::margin - 38, rowY + rowH / 2, 24, ui::primary);
        for (int look = 1; look <= 2; ++look) {
            auto& icon = b.add<Shape>("icon" + std::to_string(look));
            icon.lookTag = look;
            drawSwap(icon, W - ui::margin - 38, rowY + rowH / 2, 28, ui::onPrimary, look == 2);
        }
        button = &b;
    } else {
        ui::addCard(layer, "titleCard", ui::margin, rowY, W - 2 * ui::margin, rowH, ui::cardLight);
    }
    // The title of the direction, over the switch and taking none of its presses.
    auto& title = layer.add<Node>("mcTitle");
    title.takesInput = false;
    title.childrenTakeInput = false;
    const float textX = isVerbs() ? W / 2 : ui::margin + 18;
    const Align align = isVerbs() ? Align::Centre : Align::Left;
    const char* captions[] = {isVerbs() ? "EVERY VERB ASKS TWO FORMS" : "YOU SEE A SINGULAR, TYPE ITS PLURAL",
                              "YOU SEE A PLURAL, TYPE ITS SINGULAR"};
    const char* names[] = {isVerbs() ? "GO \xC2\xB7 WENT \xC2\xB7 GONE" : "SINGULAR TO PLURAL",
                           "PLURAL TO SINGULAR"};
    for (int look = 1; look <= (isVerbs() ? 1 : 2); ++look) {
        auto& page = title.add<Node>("look" + std::to_string(look));
        page.lookTag = look;
        ui::addText(page, m, "tf_caption", captions[look - 1], textX, rowY + 12, 12, ui::textSecondary,
                    align);
        ui::addText(page, m, "tf_title", names[look - 1], textX, rowY + 32, 22, ui::text, align, Font::Black);
    }
    return {button, title};
}

void WordFormTopic::showDirection() {
    if (!switch_) return;
    int look = gameType == 2 ? 2 : 1;
    if (switch_->btnSwitch) switch_->btnSwitch->setLook(look);
    switch_->mcTitle.setLook(look);
}

void WordFormTopic::addOverMute(Node& layer) {
    auto& button = ui::addMuteButton(layer, services().metrics, "btnMute", W - ui::margin - 44, 14);
    setMute(button);
    if (hlavni().sopic().number("mute").value_or(0) == 1) silence();
}

}  // namespace lx
