// What the typing round looks like: its loading bar, and the game state with the word,
// the answer fields, the marks, the counters and the keys.

#include "platform/ui/widgets.h"
#include "topics/word_form/typing_round.h"
#include "topics/word_form/word_form_topic.h"

namespace lx {
namespace {

constexpr float W = Stage::width;
constexpr float fieldW = W - 2 * ui::margin;
constexpr float markR = 15;
// The rows of the game state, top to bottom.
constexpr float statsY = 62, statsH = 48, cardY = 118, buttonsY = 336, buttonsH = 54, answerY = 400,
                keysTop = 432;

void drawClose(Shape& s, float cx, float cy, float size, Colour c) {
    ui::drawCross(s, cx, cy, size * 0.8f, c);
}

// A flash over a control, shown while it is pressed from a keyboard or a key.
void addFlash(Node& control) {
    auto* bg = dynamic_cast<Shape*>(control.child("bg"));
    if (!bg || bg->prims().empty()) return;
    const Shape::Prim& face = bg->prims().back();
    auto& bc = control.add<Shape>("bc");
    bc.roundRect(face.points[0].x, face.points[0].y, face.points[1].x, face.points[1].y, face.radius,
                 ui::withAlpha(ui::text, 110));
    bc.alpha = 0;
    bc.takesInput = false;
}

// A counter on a pill: its caption above its value.
struct Stat {
    Node& group;
    TextField& caption;
    TextField& value;
};
Stat addStat(Node& layer, const TextMetrics& m, const std::string& name, const std::string& caption,
             const std::string& value, float x, float w) {
    auto& g = layer.add<Node>(name);
    auto& bg = g.add<Shape>("bg");
    bg.roundRect(x, statsY, w, statsH, 12, ui::card);
    auto& cap =
        ui::addText(g, m, "caption", caption, x + w / 2, statsY + 4, 11, ui::textSecondary, Align::Centre);
    auto& v = ui::addText(g, m, value, "0", x + w / 2, statsY + 18, 22, ui::text, Align::Centre, Font::Black);
    return {g, cap, v};
}

Node& addMark(Node& parent, const std::string& name, float cx, float cy) {
    auto& mark = parent.add<Node>(name);
    mark.takesInput = false;
    mark.childrenTakeInput = false;
    auto& yes = mark.add<Shape>("right");
    yes.lookTag = TypingRound::markRight;
    yes.circle(cx, cy, markR, ui::right);
    ui::drawTick(yes, cx, cy + 1, 20, ui::onPrimary);
    auto& no = mark.add<Shape>("wrong");
    no.lookTag = TypingRound::markWrong;
    no.circle(cx, cy, markR, ui::wrong);
    ui::drawCross(no, cx, cy, 16, ui::text);
    return mark;
}

// An answer field: its background in three looks, its caption, the text typed and its mark.
TypingRound::Field addField(Node& layer, const TextMetrics& m, const std::string& name,
                            const std::string& mark, const std::string& caption, float y, float h,
                            bool single) {
    auto& node = layer.add<Node>(name);
    node.x = ui::margin;
    node.y = y;
    node.childrenTakeInput = false;
    auto& bc = node.add<Node>("bc");
    // Verbs: plain and selected. Plurals: the one field, plain, right and wrong.
    const Colour edges[3] = {single ? ui::primary : ui::line, single ? ui::right : ui::primary, ui::wrong};
    for (int look = 1; look <= 3; ++look) {
        auto& s = bc.add<Shape>("look" + std::to_string(look));
        s.lookTag = look;
        s.roundRect(0, 3, fieldW, h, ui::corner, ui::shadow);
        s.roundRect(0, 0, fieldW, h, ui::corner, edges[look - 1]);
        s.roundRect(2.5f, 2.5f, fieldW - 5, h - 5, ui::corner - 2, ui::cardLight);
    }
    if (!caption.empty()) ui::addText(node, m, "caption", caption, 14, 6, 11, ui::textSecondary);
    auto& tf = ui::addText(node, m, "tf_word", "", fieldW / 2, 0, TypingRound::fieldTextSize, ui::text,
                           Align::Centre, Font::Black);
    tf.y = (caption.empty() ? h / 2 : h / 2 + 6) - tf.lineHeight() / 2;
    auto& tick = addMark(node, mark, fieldW - 14 - markR, h / 2);
    // The text stays clear of the mark on either side.
    const float room = fieldW - 2 * (14 + 2 * markR + 8);
    // Where the next letter goes, after the text.
    auto& caret = node.add<Shape>("caret");
    caret.roundRect(0, 0, 3, TypingRound::fieldTextSize, 1.5f, ui::primary);
    caret.y = tf.y + (tf.lineHeight() - TypingRound::fieldTextSize) / 2;
    caret.takesInput = false;
    caret.visible = false;
    return {node, bc, tf, tick, caret, nullptr, room};
}

}  // namespace

void TypingRound::buildLoading(Node& layer) {
    const TextMetrics& m = topic_.services().metrics;
    ui::addBackground(layer);
    ui::addCard(layer, "card", 40, 214, W - 80, 190, ui::card, 18);
    ui::addText(layer, m, "tf_title", std::string(topic_.info().title), W / 2, 240, 28, ui::text,
                Align::Centre, Font::Black);
    ui::addText(layer, m, "tf_ready", "WARM UP YOUR FINGERS...", W / 2, 284, ui::sizeCaption,
                ui::textSecondary, Align::Centre);
    auto& track = layer.add<Shape>("track");
    track.roundRect(91, 336, 208, 22, 11, ui::cardLight);
    auto& scaler = layer.add<Shape>("scaler");
    scaler.x = 95;
    scaler.y = 340;
    scaler.roundRect(0, 0, 200, 14, 7, ui::primary);
    loading_ = topic_.services().tweens.fromTo(scaler, Prop::Width, 0, 200, loadingMs, [this] { ready(); });
}

TypingRound::Controls TypingRound::buildGame(Node& layer) {
    const TextMetrics& m = topic_.services().metrics;
    const bool single = rules_.forms == 1;
    ui::addBackground(layer);
    auto& over = ui::addIconButton(layer, m, "btnOver", ui::margin, 12, drawClose);
    ui::addText(layer, m, "tf_topic", std::string(topic_.info().title), W / 2, 22, 20, ui::text,
                Align::Centre, Font::Black);

    // The counters: time, bonus, score and lives.
    const float gap = 8, w = (W - 2 * ui::margin - 3 * gap) / 4;
    auto x = [&](int k) { return ui::margin + static_cast<float>(k) * (w + gap); };
    Stat time = addStat(layer, m, "statTime", "TIME", "tf_limit", x(0), w);
    Stat bonus = addStat(layer, m, "statBonus", "BONUS", "tf_current", x(1), w);
    Stat points = addStat(layer, m, "statScore", "SCORE", "tf_score", x(2), w);
    auto& livesGroup = layer.add<Node>("statLives");
    auto& livesBg = livesGroup.add<Shape>("bg");
    livesBg.roundRect(x(3), statsY, w, statsH, 12, ui::card);
    TextField* livesTf = nullptr;
    std::vector<Node*> l;
    if (rules_.lifeIcons) {
        for (int k = 0; k < 3; ++k) {
            auto& heart = livesGroup.add<Shape>("l" + std::to_string(k));
            ui::drawHeart(heart, x(3) + w / 2 + static_cast<float>(k - 1) * 24, statsY + statsH / 2, 20,
                          ui::heart);
            l.push_back(&heart);
        }
    } else {
        ui::addText(livesGroup, m, "caption", "LIVES", x(3) + w / 2, statsY + 4, 11, ui::textSecondary,
                    Align::Centre);
        auto& heart = livesGroup.add<Shape>("heart");
        ui::drawHeart(heart, x(3) + 22, statsY + 30, 16, ui::heart);
        livesTf = &ui::addText(livesGroup, m, "tf_lives", "5", x(3) + w / 2 + 10, statsY + 18, 22, ui::text,
                               Align::Centre, Font::Black);
        l = {&time.group, &bonus.group, &livesGroup};
    }
    auto& practice = layer.add<Node>("mcPractice");
    auto& badge = practice.add<Shape>("bg");
    badge.roundRect(ui::margin, statsY, 2 * w + gap, statsH, 12, ui::tile2);
    ui::addText(practice, m, "tf", "PRACTICE", ui::margin + w + gap / 2, statsY + 13, ui::sizeBody,
                ui::onPrimary, Align::Centre, Font::Black);

    // The word shown.
    const float cardH = single ? 92 : 80;
    auto& mc = layer.add<Node>("mc");
    mc.takesInput = false;
    mc.childrenTakeInput = false;
    ui::addCard(mc, "card", ui::margin, cardY, fieldW, cardH, ui::card, 18);
    TextField* tff = nullptr;
    if (single)
        tff = &ui::addText(mc, m, "tff", "THE PLURAL OF", W / 2, cardY + 10, ui::sizeCaption,
                           ui::textSecondary, Align::Centre);
    else
        ui::addText(mc, m, "tf_caption", "BASE FORM", W / 2, cardY + 10, ui::sizeCaption, ui::textSecondary,
                    Align::Centre);
    auto& wordTf = ui::addText(mc, m, "tf_word", "", W / 2, cardY + 30, single ? 38 : 34, ui::text,
                               Align::Centre, Font::Black);

    // The answer fields.
    std::vector<Field> fields;
    if (single) {
        fields.push_back(addField(layer, m, "answer", "mcTick", "", cardY + cardH + 12, 68, true));
    } else {
        const float h = 58, top = cardY + cardH + 8;
        fields.push_back(addField(layer, m, "answer1", "mcTick1", "PAST SIMPLE", top, h, false));
        fields.push_back(addField(layer, m, "answer2", "mcTick2", "PAST PARTICIPLE", top + h + 8, h, false));
        Field& second = fields.back();
        auto& cc = ui::addText(second.node, m, "cc", "TAP HERE TO TYPE", fieldW / 2, 0, ui::sizeCaption,
                               ui::textSecondary, Align::Centre);
        cc.y = h / 2 + 6 - cc.lineHeight() / 2;
        second.cc = &cc;
    }

    // Same word and check.
    ui::ButtonStyle light;
    light.fill = ui::cardLight;
    light.label = ui::text;
    light.font = Font::Black;
    auto& same = ui::addButton(layer, m, "btnSame", "SAME", ui::margin, buttonsY, 110, buttonsH, light);
    addFlash(same);
    ui::ButtonStyle strong;
    strong.font = Font::Black;
    strong.size = 20;
    const float checkX = ui::margin + 110 + 10;
    auto& check =
        ui::addButton(layer, m, "btnCheck", "", checkX, buttonsY, W - ui::margin - checkX, buttonsH, strong);
    const char* looks[] = {"CHECK", "NEXT", "END"};
    for (int look = 1; look <= 3; ++look) {
        auto& t =
            ui::addText(check, m, "label" + std::to_string(look), looks[look - 1],
                        (W - ui::margin - checkX) / 2, 0, 20, ui::onPrimary, Align::Centre, Font::Black);
        t.y = (buttonsH - t.lineHeight()) / 2;
        t.lookTag = look;
    }

    // The answer marker: plurals in the room between the one box and the buttons.
    auto& answer = layer.add<Node>("mcAnswer");
    answer.takesInput = false;
    answer.childrenTakeInput = false;
    const float markerY = single ? (fields.back().node.y + 68 + buttonsY) / 2 - 8 : answerY;
    auto& answerTf = ui::addText(answer, m, "tf", "", W / 2, markerY, ui::sizeCaption, ui::primary,
                                 Align::Centre, Font::Black);
    answer.visible = false;

    // The keys, with erase closing the bottom row.
    KeyboardLayout keys;
    keys.top = keysTop;
    keys.keyHeight = 62;
    keys.rowGap = 8;
    keys.textSize = 22;
    Keyboard kb = addKeyboard(
        layer, m, roundKeyChars, keys, [this](const std::string& c) { writeChar(c); }, [this] { erase(); });
    for (Node* key : kb.keys)
        if (key) addFlash(*key);
    if (kb.erase) addFlash(*kb.erase);

    // Plurals: the best to beat.
    Node* best = nullptr;
    if (single) {
        auto& b = layer.add<Node>("bestBadge");
        b.takesInput = false;
        b.childrenTakeInput = false;
        auto& pill = b.add<Shape>("bg");
        const float pillW = 118, left = W - ui::margin - pillW;
        pill.roundRect(left, 16, pillW, 36, 18, ui::card);
        ui::drawStar(pill, left + 20, 34, 22, ui::primary);
        ui::addText(b, m, "tf", "", left + 36, 25, ui::sizeCaption, ui::text, Align::Left, Font::Black);
        best = &b;
    }
    return {std::move(fields), mc,           wordTf,         tff,     answer,
            answerTf,          check,        same,           over,    time.value,
            bonus.value,       points.value, points.caption, livesTf, std::move(l),
            livesGroup,        practice,     best,           kb};
}

}  // namespace lx
