// What the round looks like: the game screen and its word tiles.

#include "platform/ui/widgets.h"
#include "topics/sentence_gap/sentence_topic.h"

namespace lx {
namespace {

constexpr float W = Stage::width;
constexpr float tileH = 46, tileShadow = 3;
// The sentence card, and where its text starts and must end.
constexpr float cardY = 130, cardH = 170, sentenceY = 150, sentenceBottom = cardY + cardH - 14;
// The answer area, the choices below it and the bottom bar's buttons, with room kept
// between the last line of tiles and the bar.
constexpr float answersY = 352, choicesY = 424, barY = 600, roomAboveBar = 8;
constexpr Colour tileText = Colour::rgb(0x14203A);  // dark on every tile look, for contrast

void drawClose(Shape& s, float cx, float cy, float size, Colour c) {
    ui::drawCross(s, cx, cy, size * 0.8f, c);
}
void drawBulb(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.circle(cx, cy - 1 * u, 3.4f * u, c);
    s.roundRect(cx - 1.8f * u, cy + 2 * u, 3.6f * u, 2.4f * u, 0.6f * u, c);
    s.rect(cx - 1.2f * u, cy + 4.6f * u, 2.4f * u, 0.8f * u, c);
}
void drawPalette(Shape& s, float cx, float cy, float size, Colour) {
    float r = size * 0.22f;
    s.circle(cx - r, cy - r * 0.6f, r, ui::tile1);
    s.circle(cx + r, cy - r * 0.6f, r, ui::tile2);
    s.circle(cx, cy + r * 0.9f, r, ui::tile3);
}

// A caption above a value, on a small pill.
struct Stat {
    Shape& pill;
    TextField* caption;  // none without captions
    TextField& value;
};
Stat addStat(Node& layer, const TextMetrics& m, const std::string& pill, const std::string& caption,
             const std::string& value, float x, float w, bool withCaption) {
    auto& bg = layer.add<Shape>(pill);
    bg.roundRect(x, 66, w, 50, 12, ui::card);
    TextField* cap = nullptr;
    if (withCaption)
        cap = &ui::addText(layer, m, caption, "", x + w / 2, 70, 11, ui::textSecondary, Align::Centre);
    auto& v = ui::addText(layer, m, value, "0", x + w / 2, withCaption ? 84 : 78, 22, ui::text, Align::Centre,
                          Font::Black);
    return {bg, cap, v};
}

}  // namespace

Node& SentenceTopic::makeTile(Node& parent, const std::string& text, int index, float textSize) {
    const TextMetrics& m = services().metrics;
    auto& tile = parent.add<Node>(round_.wordSymbol + std::to_string(index));
    tile.childrenTakeInput = false;
    auto& tf = tile.add<TextField>(m, "tf");
    tf.setStyle(Font::Black, textSize, tileText, Align::Left);
    tf.setText(text);
    tf.takesInput = false;
    float w = tf.textWidth() + 20;
    tf.x = 10;
    tf.y = (tileH - tf.lineHeight()) / 2;
    auto& back = tile.add<Node>("BC");
    const Colour looks[4] = {ui::tile1, ui::tile2, ui::tile3, ui::tileContrast};
    for (int look = 1; look <= 4; ++look) {
        auto& s = back.add<Shape>("look" + std::to_string(look));
        s.lookTag = look;
        s.roundRect(0, tileShadow, w, tileH, 12, ui::shadow);
        s.roundRect(0, 0, w, tileH, 12, looks[look - 1]);
    }
    // The background lies beneath the text.
    auto owned = tile.removeChild(back);
    tile.addChildAt(std::move(owned), 0);
    int bg = index % 3 + 1;
    back.setLook(bg);
    tile.setTag("bg", bg);
    tile.setTag("num", index);
    tile.setTag("w", w);
    // A narrow tile ("_") still offers a finger 44 units.
    if (w < 44) tile.hitArea = {(w - 44) / 2, 0, 44, tileH};
    return tile;
}

int SentenceTopic::choiceLines() const {
    float below = barY - roomAboveBar - choicesY - tileH - tileShadow;  // under the first line's top
    return 1 + static_cast<int>(below / placement.lineStep);
}

void SentenceTopic::fitSentence(TextField& tf, const std::vector<TextSpan>& question,
                                const std::vector<TextSpan>& completed) {
    // Both views at one size, so the text does not jump when the answer fills the gap.
    constexpr float smallestText = 18;
    for (float size = ui::sizeSentence;; size -= 1) {
        tf.size = size;
        bool fits = true;
        for (const auto* view : {&question, &completed}) {
            tf.setSpans(*view);
            fits = fits && sentenceY + tf.textHeight() <= sentenceBottom && tf.textWidth() <= tf.boxWidth;
        }
        if (fits || size <= smallestText) return;
    }
}

SentenceTopic::GameControls SentenceTopic::buildGame(Node& layer) {
    const TextMetrics& m = services().metrics;
    ui::addBackground(layer);
    auto& exit = ui::addIconButton(layer, m, "btnExit", ui::margin, 14, drawClose);
    auto& mute = ui::addMuteButton(layer, m, "btnMute", W - ui::margin - 44, 14);
    auto& label = layer.add<Node>("mcRound");
    auto& round =
        ui::addText(label, m, "tf_round", "ROUND 1", W / 2, 24, 22, ui::text, Align::Centre, Font::Black);

    // Lives, countdown and score.
    float w = (W - 2 * ui::margin - 20) / 3;
    Stat lives = addStat(layer, m, "livesPill", "cap_lives", "tf_lives", ui::margin, w, false);
    lives.value.x += 14;
    auto& heartIcon = layer.add<Shape>("heart");
    ui::drawHeart(heartIcon, ui::margin + 30, 91, 24, ui::heart);
    Stat limit =
        addStat(layer, m, "limitPill", "tf_bonus_info", "tf_limit", ui::margin + w + 10, w, round_.captions);
    Stat points = addStat(layer, m, "scorePill", "tf_score_info", "tf_score", ui::margin + 2 * (w + 10), w,
                          round_.captions);
    std::vector<Node*> scoredOnly{&lives.value, &limit.value, &points.value, &heartIcon,
                                  &lives.pill,  &limit.pill,  &points.pill};
    if (!round_.captions) {
        // Without captions, small icons tell the countdown from the score.
        auto& icons = layer.add<Shape>("statIcons");
        float cx = ui::margin + w + 10 + 22;
        icons.circle(cx, 91, 10, ui::textSecondary);
        icons.circle(cx, 91, 7.5f, ui::card);
        icons.polyline({{cx, 85}, {cx, 91}, {cx + 4, 94}}, 2, ui::textSecondary);
        ui::drawStar(icons, ui::margin + 2 * (w + 10) + 22, 91, 22, ui::primary);
        scoredOnly.push_back(&icons);
    }
    if (limit.caption) limit.caption->setText("BONUS");
    if (points.caption) points.caption->setText("SCORE");
    Node* heartMc = nullptr;
    if (round_.floatingHeart) {
        // It leaves from the lives icon.
        auto& floating = layer.add<Node>("heartHolder");
        floating.x = ui::margin + 30;
        floating.y = 52;
        floating.takesInput = false;
        floating.childrenTakeInput = false;
        auto& h = floating.add<Shape>("heartMc");
        ui::drawHeart(h, 0, 0, 20, ui::heart);
        h.y = 38.4f;
        h.alpha = 0.9f;
        h.visible = false;  // shown while it floats up from a wrong tap
        heartMc = &h;
        scoredOnly.push_back(&floating);
    }
    auto& practice = layer.add<Node>("mcPractice");
    auto& badge = practice.add<Shape>("bg");
    badge.roundRect(W / 2 - 80, 68, 160, 44, 22, ui::tile2);
    ui::addText(practice, m, "tf", "PRACTICE", W / 2, 79, ui::sizeBody, ui::onPrimary, Align::Centre,
                Font::Black);

    // The sentence.
    auto& panel = layer.add<Node>("mcHelp");
    ui::addCard(panel, "card", ui::margin, cardY, W - 2 * ui::margin, cardH, ui::card, 18);
    auto& tf = panel.add<TextField>(m, "tf");
    tf.setStyle(Font::Bold, ui::sizeSentence, ui::text, Align::Centre);
    tf.boxWidth = W - 2 * ui::margin - 32;
    tf.wrap = true;
    tf.x = ui::margin + 16;
    tf.y = sentenceY;

    // The tick: blank, right, wrong.
    auto& tick = layer.add<Node>("mcTick");
    tick.x = W / 2;
    tick.y = 320;
    tick.takesInput = false;
    tick.childrenTakeInput = false;
    auto& yes = tick.add<Shape>("correct");
    yes.lookTag = 2;
    yes.circle(0, 0, 20, ui::right);
    ui::drawTick(yes, 0, 1, 26, ui::text);
    auto& no = tick.add<Shape>("wrong");
    no.lookTag = 3;
    no.circle(0, 0, 20, ui::wrong);
    ui::drawCross(no, 0, 0, 22, ui::text);

    auto& answers = layer.add<Node>("holder2");
    answers.y = answersY;
    auto& choices = layer.add<Node>("holder");
    choices.y = choicesY;

    // The bottom bar.
    auto& bc = ui::addIconButton(layer, m, "btnBc", ui::margin, barY, drawPalette);
    // Turning about its centre.
    for (auto& c : bc.children()) {
        c->x -= 22;
        c->y -= 22;
    }
    bc.x += 22;
    bc.y += 22;
    auto& hintButton = ui::addIconButton(layer, m, "btnHint", ui::margin + 56, barY, drawBulb);
    auto& next = ui::addButton(layer, m, "btnNext", "", W - ui::margin - 160, barY - 4, 160, 52);
    auto& go =
        ui::addText(next, m, "label", "NEXT", 80, 0, ui::sizeBody, ui::onPrimary, Align::Centre, Font::Black);
    go.y = 26 - go.lineHeight() / 2;
    go.lookTag = 1;
    auto& done = ui::addText(next, m, "label2", "FINISH", 80, go.y, ui::sizeBody, ui::onPrimary,
                             Align::Centre, Font::Black);
    done.lookTag = 2;
    return {exit,
            mute,
            bc,
            hintButton,
            next,
            choices,
            answers,
            panel,
            tf,
            practice,
            tick,
            round,
            lives.value,
            limit.value,
            points.value,
            limit.caption,
            points.caption,
            heartMc,
            std::move(scoredOnly)};
}

}  // namespace lx
