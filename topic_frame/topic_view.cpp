// What the frame's screens look like: the mode menu, the how-to screen and the results.
// The logic that wires them is topic.cpp.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/modal.h"
#include "platform/ui/widgets.h"
#include "topic_frame/topic.h"

namespace lx {
namespace {

constexpr float W = Stage::width;

using ui::drawBack;

// The background and the title of a topic screen.
void addHeader(Node& layer, const TextMetrics& m, const std::string& title, const std::string& subtitle) {
    ui::addBackground(layer);
    ui::addText(layer, m, "tf_title", title, W / 2, 18, 26, ui::text, Align::Centre, Font::Black);
    if (!subtitle.empty())
        ui::addText(layer, m, "tf_subtitle", subtitle, W / 2, 50, ui::sizeCaption, ui::textSecondary,
                    Align::Centre);
}

using ui::addWideButton;

}  // namespace

// Builds every node of the mode menu and hands back references to the ones the topic's logic has
// to wire. The nodes belong to the layer, so the returned controls may not be used after the layer
// is gone.
Topic::MenuControls Topic::buildMenu(Node& layer) {
    const TextMetrics& m = services().metrics;
    addHeader(layer, m, std::string(info().title), "");
    auto& quit = ui::addIconButton(layer, m, "btnQuit", ui::margin, 14, drawBack);
    auto& muteButton = ui::addMuteButton(layer, m, "btnMute", W - ui::margin - 44, 14);

    auto& pill = layer.add<Shape>("overallPill");
    pill.roundRect(W / 2 - 110, 58, 220, 32, 16, ui::withAlpha(ui::card, 230));
    auto& overallTf =
        ui::addText(layer, m, "tf_overall", "OVERALL: 0", W / 2, 0, 17, ui::text, Align::Centre, Font::Black);
    // Centres the text in the pill, which spans 58 to 90 and so has its middle at 74. The text is
    // created at y 0 first because its line height can be asked for only once it exists.
    overallTf.y = 74 - overallTf.lineHeight() / 2;

    // The mode buttons share the room between the score and the bottom buttons.
    const float top = 110, gap = 16, room = 3 * 118 + 2 * gap;
    const int count = settings_.modeCount();
    // The height is capped at 118, which three modes fill exactly: room is 386, and (386 - 32) / 3
    // = 118. Two modes would get 185 and are capped; four would shrink to (386 - 48) / 4 = 84.5.
    // The test for a count above 0 avoids a division by zero.
    const float h =
        count > 0 ? std::min(118.f, (room - static_cast<float>(count - 1) * gap) / static_cast<float>(count))
                  : 0;
    std::vector<Node*> modeButtons, boardButtons;
    // Modes are numbered from 1, and the settings must hold an entry for each number up to the
    // count, since the pointer is followed unchecked.
    for (int mode = 1; mode <= count; ++mode) {
        const ModeInfo& info = *settings_.mode(mode);
        bool hasBoard = info.board;
        float y = top + static_cast<float>(mode - 1) * (h + gap);
        // A mode with a board gives up 76 units on its right: 64 for the board button and a gap of
        // 12 between the two.
        float w = hasBoard ? W - 2 * ui::margin - 76 : W - 2 * ui::margin;
        auto& b = layer.add<Node>("b" + std::to_string(mode));
        b.x = ui::margin;
        b.y = y;
        // The shapes and texts on the button take no input themselves, so a press anywhere on it
        // counts for the button node.
        b.childrenTakeInput = false;
        auto& bg = b.add<Shape>("bg");
        // The shadow is drawn first and 4 units lower, so that the card covers all of it but the
        // bottom edge.
        bg.roundRect(0, 4, w, h, ui::corner, ui::shadow);
        bg.roundRect(0, 0, w, h, ui::corner, ui::card);
        // The local `info` hides the topic's own info(), hence the explicit this-> for the topic's
        // colour.
        bg.roundRect(8, 18, 5, h - 36, 2.5f, info.practice ? ui::tile2 : this->info().colour);
        bg.circle(w - 34, h / 2, 18, ui::withAlpha(ui::primary, 255));
        bg.polygon({{w - 39, h / 2 - 8}, {w - 26, h / 2}, {w - 39, h / 2 + 8}}, ui::onPrimary);
        ui::addText(b, m, "tf_name", info.title, 24, 28, 22, ui::text, Align::Left, Font::Black);
        auto& blurb = ui::addText(b, m, "tf_info", info.blurb, 24, 64, 13, ui::textSecondary);
        // The blurb starts at 24 and so wraps at w - 62, which leaves 10 units before the arrow's
        // circle, whose left edge is at w - 52.
        blurb.boxWidth = w - 86;
        blurb.wrap = true;
        modeButtons.push_back(&b);
        if (hasBoard) {
            ui::ButtonStyle style;
            style.fill = ui::cardLight;
            auto& res = ui::addButton(layer, m, "btnRes" + std::to_string(mode), "", W - ui::margin - 64, y,
                                      64, h, style);
            auto& icon = res.add<Shape>("icon");
            ui::drawTrophy(icon, 32, 48, 28, ui::primary);
            ui::addText(res, m, "label", "BOARD", 32, 74, 12, ui::textSecondary, Align::Centre);
            // The tag tells a press handler which mode's board is meant. The position in
            // boardButtons can't tell it: if only modes 1 and 3 have boards, mode 3 sits at index
            // 1.
            res.setTag("num", mode);
            boardButtons.push_back(&res);
        }
    }

    float by = Stage::height - ui::margin - 56;
    auto& res100 =
        addWideButton(layer, m, "btnRes100", "TOTAL BOARD", ui::margin, by, 173, 56, false, ui::drawTrophy);
    auto& submitTotal = addWideButton(layer, m, "btnSubmit", "SUBMIT TOTAL", W - ui::margin - 173, by, 173,
                                      56, true, ui::drawUpload);
    // The values are matched to the fields of MenuControls by position, so a new control must be
    // added at the same place in both.
    return {
        quit, muteButton, overallTf, res100, submitTotal, std::move(modeButtons), std::move(boardButtons)};
}

// Builds the how-to screen with the pages of all modes and all tips already in place. Which page
// or tip shows is a matter of the look chosen on their parent node, so changing it needs no
// rebuilding.
Topic::HowtoControls Topic::buildHowto(Node& layer) {
    const TextMetrics& m = services().metrics;
    addHeader(layer, m, "HOW TO PLAY", std::string(info().title));
    auto& exit = ui::addIconButton(layer, m, "btnExit", ui::margin, 14, drawBack);

    // One page per mode.
    auto& help = layer.add<Node>("help");
    // One rectangle serves both the drawn card and the backdrop of the texts on it; changing it
    // here keeps the two in step.
    const Rect helpCard{ui::margin, 80, W - 2 * ui::margin, 250};
    ui::addCard(help, "card", helpCard.x, helpCard.y, helpCard.w, helpCard.h);
    for (int mode = 1; mode <= settings_.modeCount(); ++mode) {
        const ModeInfo& info = *settings_.mode(mode);
        auto& page = help.add<Node>("page" + std::to_string(mode));
        // The look number is the mode number, so the help node is switched to a page with the mode
        // itself.
        page.lookTag = mode;
        auto& name = ui::addText(page, m, "tf_mode", info.title, W / 2, 98, 22, ui::primary, Align::Centre,
                                 Font::Black);
        name.backdrop = helpCard;
        auto& body = ui::addText(page, m, "tf_help", info.help, ui::margin + 20, 138, 17, ui::text);
        body.boxWidth = W - 2 * ui::margin - 40;
        body.wrap = true;
        body.align = Align::Centre;
        body.backdrop = helpCard;
    }

    auto& best = ui::addText(layer, m, "tf_b", "", ui::margin + 6, 348, ui::sizeBody, ui::primary,
                             Align::Left, Font::Black);
    auto& progressButton =
        ui::addIconButton(layer, m, "btnProgress", W - ui::margin - 44, 338, ui::drawChart);

    // The tip card: two looks, flipped by a press, each with a short pop-in.
    auto& hh = ui::addText(layer, m, "hh", "TAP THE CARD FOR ANOTHER TIP", W / 2, 396, 12, ui::textSecondary,
                           Align::Centre);
    // Despite its name this node is the tip card and submits nothing. showToggleLook() chooses
    // which of its children is seen.
    auto& toggle = layer.add<Node>("btnSubmit");
    toggle.x = ui::margin;
    toggle.y = 416;
    toggle.childrenTakeInput = false;
    const float tipW = W - 2 * ui::margin, tipH = 72;
    auto& tbg = toggle.add<Shape>("bg");
    tbg.roundRect(0, 3, tipW, tipH, ui::corner, ui::shadow);
    tbg.roundRect(0, 0, tipW, tipH, ui::corner, ui::cardLight);
    // The tips are taken for the mode set at the moment of building; a later change of gameMode
    // does not alter a screen already built.
    const std::vector<std::string> tips = tipsFor(gameMode);
    const int tipCount = static_cast<int>(tips.size());
    for (int look = 1; look <= tipCount; ++look) {
        // The name and the look tag carry the same number, because showToggleLook() selects by the
        // tag and then finds the node to animate by the name.
        auto& info = toggle.add<Node>("info" + std::to_string(look));
        info.lookTag = look;
        // The origin lies at the bulb's centre, 36 units in and 36 down, so the pop-in grows from
        // the bulb and not from the card's corner. Everything below is placed relative to that
        // point.
        info.x = 36;
        info.y = tipH / 2;
        // Taking the origin off again gives the card's top left corner: -36 here is 0 on the card.
        const Rect tipCard{-info.x, -info.y, tipW, tipH};  // in the units of info
        auto& bulb = info.add<Shape>("bulb");
        ui::drawStar(bulb, 0, 0, 26, ui::primary);
        auto& t = ui::addText(info, m, "tf_tip", tips[static_cast<std::size_t>(look - 1)], 24, -20, 14, ui::text);
        // The text begins at 36 + 24 = 60 on the card, so this width ends it 20 units before the
        // right edge.
        t.boxWidth = tipW - 80;
        t.wrap = true;
        t.backdrop = tipCard;
        // The page number in the card's top right corner, its right edge inside the card.
        auto& page = ui::addText(info, m, "tf_page", std::to_string(look) + "/" + std::to_string(tipCount),
                                 tipCard.x + tipW - 10, tipCard.y + 5, 12, ui::textSecondary, Align::Right);
        page.backdrop = tipCard;
    }

    // The first-visit hint, pointing at the start button.
    auto& hint = layer.add<Node>("mcHelp");
    // The hint is for looking at only and must not catch presses.
    hint.takesInput = false;
    hint.childrenTakeInput = false;
    auto& bubble = hint.add<Shape>("bubble");
    bubble.roundRect(60, 508, 270, 52, 14, ui::tileContrast);
    // The pointer's tip is at 572, 14 units above the start button's top at 586; moving the button
    // means moving the bubble too.
    bubble.polygon({{185, 560}, {195, 572}, {205, 560}}, ui::tileContrast);
    ui::addText(hint, m, "tf_hint", "NEW HERE? READ THE RULES,", W / 2, 516, 14, ui::onPrimary,
                Align::Centre);
    auto& hint2 = ui::addText(hint, m, "tf_hint2", "THEN TAP START!", W / 2, 535, 14, ui::onPrimary,
                              Align::Centre, Font::Black);
    (void)hint2;

    auto& start = addWideButton(layer, m, "btnStart", "START", ui::margin, 586, W - 2 * ui::margin, 62, true);
    // The label may be absent, hence the test. It is centred again last, since its line height
    // depends on the font and size just set.
    if (auto* label = ui::buttonLabel(start)) {
        label->font = Font::Black;
        label->size = 24;
        label->y = (62 - label->lineHeight()) / 2;
    }

    // Added after all the other nodes so that the open panel lies over them.
    auto& panel = layer.add<ProgressPanel>(m, std::string(info().title));
    return {exit, start, help, hint, toggle, hh, best, progressButton, panel};
}

// Builds the results screen with neutral contents: a score of 0, an overall of 0, a hidden badge
// and an empty review panel. The logic fills these in once the round's result is known.
Topic::OverControls Topic::buildOver(Node& layer) {
    const TextMetrics& m = services().metrics;
    addHeader(layer, m, "RESULTS", std::string(info().title));
    auto& exit = ui::addIconButton(layer, m, "btnExit", ui::margin, 14, drawBack);

    ui::addCard(layer, "scoreCard", ui::margin, 80, W - 2 * ui::margin, 196, ui::card, 18);
    ui::addText(layer, m, "cap_points", "POINTS", W / 2, 96, ui::sizeCaption, ui::textSecondary,
                Align::Centre);
    auto& scoreTf =
        ui::addText(layer, m, "tf_score", "0", W / 2, 114, 72, ui::text, Align::Centre, Font::Black);
    auto& pill = layer.add<Shape>("overallPill");
    pill.roundRect(W / 2 - 110, 222, 220, 34, 17, ui::cardLight);
    auto& overallTf =
        ui::addText(layer, m, "tf_overall", "OVERALL: 0", W / 2, 0, 17, ui::text, Align::Centre, Font::Black);
    // The middle of the pill: it starts at 222 and is 34 high, so 222 + 17 = 239.
    overallTf.y = 239 - overallTf.lineHeight() / 2;

    // The star is drawn around the node's origin, so turning or scaling the badge keeps it in
    // place. It stays hidden until the logic shows it.
    auto& badge = layer.add<Node>("mcBest");
    badge.x = W - 78;
    badge.y = 126;
    badge.takesInput = false;
    badge.childrenTakeInput = false;
    auto& star = badge.add<Shape>("star");
    ui::drawStar(star, 0, 0, 96, ui::primary);
    auto& newTf =
        ui::addText(badge, m, "tf_new", "NEW", 0, -17, 13, ui::onPrimary, Align::Centre, Font::Black);
    auto& bestTf =
        ui::addText(badge, m, "tf_best", "BEST!", 0, -2, 13, ui::onPrimary, Align::Centre, Font::Black);
    (void)newTf;
    (void)bestTf;
    badge.rotation = 0;
    badge.visible = false;

    auto& points =
        addWideButton(layer, m, "btnPoints", "SEND SCORE", ui::margin, 292, 173, 56, true, ui::drawUpload);
    auto& submitTotal = addWideButton(layer, m, "btnSubmit", "SUBMIT TOTAL", W - ui::margin - 173, 292, 173,
                                      56, true, ui::drawUpload);
    auto& res100 =
        addWideButton(layer, m, "btnRes100", "TOTAL BOARD", ui::margin, 360, 173, 56, false, ui::drawTrophy);
    auto& review = addWideButton(layer, m, "btnWords", "REVIEW", W - ui::margin - 173, 360, 173, 56, false,
                                 ui::drawTick);
    auto& progressButton = addWideButton(layer, m, "btnProgress", "MY PROGRESS", ui::margin, 428,
                                         W - 2 * ui::margin, 50, false, ui::drawChart);
    auto& again =
        addWideButton(layer, m, "btnAgain", "PLAY AGAIN", ui::margin, 520, W - 2 * ui::margin, 60, true);
    auto& exit2 = addWideButton(layer, m, "btnExit2", "MENU", ui::margin, 592, W - 2 * ui::margin, 52, false);

    // The review panel: the family fills its content.
    auto& words = layer.add<ui::Modal>("mcWords");
    // Down to the stage's margin, so that no button of the results shows half beneath it.
    ui::addCard(words, "card", ui::margin, 56, W - 2 * ui::margin, Stage::height - ui::margin - 56, ui::card, 18);
    ui::addText(words, m, "tf_title", "REVIEW", W / 2, 72, 24, ui::text, Align::Centre, Font::Black);
    // Left empty here. Its origin is inside the card and below the title, so whatever is added to
    // it counts its coordinates from there.
    auto& content = words.add<Node>("content");
    content.x = ui::margin + 16;
    content.y = 112;
    // The button's bottom edge is one margin above the card's, which itself ends one margin above
    // the stage's.
    auto& close = addWideButton(words, m, "btnExit", "CLOSE", W / 2 - 70, Stage::height - 2 * ui::margin - 48, 140,
                                48, true);
    // The handler refers to the panel directly. That holds because the button is a child of the
    // panel and does not outlive it.
    close.onPress = [&words] { words.hide(); };

    auto& panel = layer.add<ProgressPanel>(m, std::string(info().title));
    // Matched by position to OverControls, so the order must follow the fields there.
    return {exit,   exit2,  again, scoreTf, overallTf,      res100, submitTotal,
            points, review, words, content, progressButton, badge,  panel};
}

// Shows the tip that the store's `submit` key asks for: 2 gives the second, while a missing key or
// any other number gives the first. The key is only read here, so a press must store the new value
// before calling this.
void Topic::showToggleLook(Node& toggle, bool animate, Scope& scope) {
    int look = store().number("submit").value_or(1) == 2 ? 2 : 1;
    toggle.setLook(look);
    if (!animate) return;
    // A card without a tip of that number has no such child, and then nothing is animated. The
    // tweens are handed to the caller's scope, which must last as long as the pop-in should run.
    if (Node* info = toggle.child("info" + std::to_string(look))) {
        scope.keep(services().tweens.fromTo(*info, Prop::ScaleX, 0.6f, 1, 180));
        scope.keep(services().tweens.fromTo(*info, Prop::ScaleY, 0.6f, 1, 180));
        scope.keep(services().tweens.fromTo(*info, Prop::Alpha, 0, 1, 180));
    }
}

}  // namespace lx
