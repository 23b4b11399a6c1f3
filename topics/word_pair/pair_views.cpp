// What the word-pair screens look like: the menu, the how-to pages, the loading bar, the
// quiz rounds and the results (the pairs and letter-guess rounds are pair_rounds.cpp). The logic that
// wires them is pair_topic.cpp and pair_quiz.cpp.

#include <algorithm>
#include <string>

#include "platform/ui/widgets.h"
#include "sharing/promo_button.h"
#include "topics/word_pair/pair_controls.h"

namespace lx {
namespace {

constexpr float W = Stage::width;
constexpr Colour lightTop = Colour::rgb(0xEEF3FB), lightBottom = Colour::rgb(0xC9D8EE);
constexpr Colour placedOverall = Colour::rgb(0x1B2A4A);  // dark, for the light look
// Indexed by mode minus one, for modes 1 to 5. The round number 7 and the practice numbers 5 and 6
// must be turned into a tile's number first: 7 would read past the end, and a practice round would
// take another mode's colour.
constexpr Colour modeColours[5] = {ui::tile1, ui::tile2, ui::tile3, ui::tileContrast, ui::primary};

void drawClose(Shape& s, float cx, float cy, float size, Colour c) {
    ui::drawCross(s, cx, cy, size * 0.8f, c);
}
void drawLock(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.polyline({{cx - 2.4f * u, cy - 0.5f * u},
                {cx - 2.4f * u, cy - 2.6f * u},
                {cx - 1.2f * u, cy - 4 * u},
                {cx + 1.2f * u, cy - 4 * u},
                {cx + 2.4f * u, cy - 2.6f * u},
                {cx + 2.4f * u, cy - 0.5f * u}},
               1.1f * u, c);
    // The body is drawn after the shackle and starts 0.8 units above the centre, while the
    // shackle's ends reach down to 0.5 units above it, so the body covers the open ends.
    s.roundRect(cx - 3.6f * u, cy - 0.8f * u, 7.2f * u, 5.2f * u, 0.8f * u, c);
}

// References to nodes that the layer owns, so they hold only as long as the screen does. Callers
// unpack them by position, left before right.
struct TopButtons {
    Node& left;
    Node& right;
};

// The title bar of a screen with a button at each end: `leftName` drawn by `leftIcon`, and
// the sound button `rightName`.
TopButtons addTop(Node& layer, const TextMetrics& m, const std::string& title, const std::string& subtitle,
                  const char* leftName, ui::IconDrawer leftIcon, const char* rightName);

// The title bar of a screen, with room for a button at each end.
void addHeader(Node& layer, const TextMetrics& m, const std::string& title, const std::string& subtitle) {
    auto& bar = layer.add<Shape>("header");
    bar.roundRect(8, 6, W - 16, 60, 18, ui::withAlpha(ui::card, 235));
    // A title without a subtitle starts lower, at 21 instead of 13, to sit near the middle of the
    // 60-high bar. With a subtitle it moves up to leave room for the second line at 43.
    float y = subtitle.empty() ? 21 : 13;
    ui::addText(layer, m, "tf_title", title, W / 2, y, 24, ui::text, Align::Centre, Font::Black);
    if (!subtitle.empty())
        ui::addText(layer, m, "tf_subtitle", subtitle, W / 2, 43, 12, ui::textSecondary, Align::Centre);
}

// A small square button beside a tile.
TopButtons addTop(Node& layer, const TextMetrics& m, const std::string& title, const std::string& subtitle,
                  const char* leftName, ui::IconDrawer leftIcon, const char* rightName) {
    addHeader(layer, m, title, subtitle);
    return {ui::addIconButton(layer, m, leftName, ui::margin, 14, leftIcon),
            ui::addMuteButton(layer, m, rightName, W - ui::margin - 44, 14)};
}

Node& addSideButton(Node& layer, const TextMetrics& m, const std::string& name, float x, float y, float h,
                    ui::IconDrawer icon, const char* caption) {
    ui::ButtonStyle style;
    style.fill = ui::cardLight;
    // The button gets an empty label because the icon and the caption take its place. Both are
    // centred at x 23, half of the width 46. For a tile height of 68 the icon's centre lies at y
    // 27 and the caption starts at y 46.
    auto& b = ui::addButton(layer, m, name, "", x, y, 46, h, style);
    icon(b.add<Shape>("icon"), 23, h / 2 - 7, 22, ui::primary);
    ui::addText(b, m, "label", caption, 23, h - 22, 10, ui::textSecondary, Align::Centre);
    return b;
}

// A wrapped paragraph.
TextField& addParagraph(Node& parent, const TextMetrics& m, const std::string& name, const std::string& text,
                        float x, float y, float width, float size, Colour colour = ui::text) {
    auto& t = ui::addText(parent, m, name, text, x, y, size, colour);
    // The width makes `x` the left edge of a box and the lines are centred inside it, so callers
    // pass the box's left edge here, not the middle of the screen as they do for single centred
    // lines.
    t.boxWidth = width;
    t.wrap = true;
    t.align = Align::Centre;
    return t;
}

struct ModeText {
    std::string title, blurb, glyph;
};

// Modes 1 to 4 have their own text and any other number falls through to PAIRS. A caller holding a
// round's number has to map it first, or practice round 5 would be announced as PAIRS instead of
// CHOICE OF FOUR.
ModeText modeText(int mode, const PairTopicSettings& s) {
    std::string noun = s.partner;
    switch (mode) {
        case 1:
            // The article comes from the topic's row, so the antonyms topic reads "IS IT AN
            // ANTONYM? 75 SECONDS" and the synonyms topic "IS IT A SYNONYM? 75 SECONDS".
            return {"TRUE OR FALSE", "IS IT " + s.article + " " + noun + "? 75 SECONDS", "T/F"};
        case 2:
            return {"CHOICE OF FOUR", "FOUR WORDS, ONE " + noun, "1-4"};
        case 3:
            return {"LETTER GUESS", "SPELL THE " + noun + ", 8 WORDS", "A_C"};
        case 4:
            return {"PRACTICE", "NO CLOCK, NO LIVES LOST, NOTHING RECORDED", "P"};
        default:
            return {"PAIRS", "MATCH THE PAIRS. 90 SECONDS", "="};
    }
}

std::string lowerNoun(const PairTopicSettings& s) {
    std::string out = s.partner;
    // The parameter is an unsigned char because `std::tolower` is undefined for negative values,
    // which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string howtoText(int mode, const PairTopicSettings& s) {
    // The article is compared with "AN" and not lower-cased: any other value in the row gives "a".
    std::string n = lowerNoun(s), an = s.article == "AN" ? "an" : "a";
    // Appended to the help of modes 1 and 2 alone, since `earnExtraLife` rewards just those two
    // rounds. The 10 and the 3 are typed into the text; they repeat the `rights_ >= 10` test and
    // `maxEarnedLives`, so a change to either rule has to be made here as well.
    const std::string extra =
        "\n\nExtra lives: finish a round with at least 10 right answers and no mistakes to earn one "
        "(you can keep up to 3). Every round starts with all of them, and they are spent before your lives.";
    switch (mode) {
        case 1:
            return "A word and a partner appear. Is the partner " + an + " " + n +
                   " of the word? Tap TRUE or FALSE, or press T or F (or the arrows left and right).\n\n"
                   "Right: +10 points. Wrong: -3 points and a life. 75 seconds, 3 lives." +
                   extra;
        case 2:
            return "Which of the four words is " + an + " " + n +
                   " of the word shown? Tap it, or press 1 to 4.\n\n"
                   "Right: +10 points. Wrong: -3 points and a life. 90 seconds, 3 lives." +
                   extra;
        case 3:
            return "Spell " + an + " " + n +
                   " of the word shown, letter by letter. 8 words, 3 minutes and 5 lives for each.";
        case 4:
            return "Play at your own pace: no clock, no lives lost, and nothing is recorded. Choose a round:";
        // The plural is made by adding an "s" to the lower-case partner noun, here and in the
        // question "ARE THEY ...S?" of the quiz, so a row's `partner` must be a noun that forms
        // its plural that way.
        default:
            return "Three words and their " + n + "s stand in a column of six cards. Tap a word, then its " +
                   n +
                   ": the pair leaves the column for +10 points, and an empty column brings three new "
                   "pairs.\n\nA wrong pair costs 2 points and a life. 90 seconds, 5 lives.";
    }
}

// A word on a small card, centred at (cx, cy).
void addChip(Node& parent, const TextMetrics& m, const std::string& name, const std::string& text, float cx,
             float cy, Colour fill, Colour colour, float size = 14) {
    // The word is added before its card because the card's size comes from the measured text. Its
    // y is 0 at first and is set once the line height is known.
    auto& tf = ui::addText(parent, m, name, text, cx, 0, size, colour, Align::Centre, Font::Black);
    tf.y = cy - tf.lineHeight() / 2;
    // The card leaves 12 on either side of the word and is at least 44 wide, so a very short word
    // still looks like a card.
    float w = std::max(tf.textWidth() + 24, 44.f), h = tf.lineHeight() + 12;
    auto& bg = parent.add<Shape>(name + "_bg");
    bg.roundRect(cx - w / 2, cy - h / 2, w, h, 10, fill);
    // The card lies beneath its word.
    auto owned = parent.removeChild(bg);
    // With the card taken out, the word is the last child, so index size minus one is the word's
    // own place and the card goes in just before it. If the word is the only child left, size is 1
    // and the card goes to index 0. This relies on the word having been added immediately before
    // the card. `owned` must be moved back in, or the card would be destroyed at the end of the
    // function.
    parent.addChildAt(std::move(owned), parent.children().size() - 1);
}

// The example of a how-to page, in the band above its start bar.
void addExample(Node& page, const TextMetrics& m, int look, const PairTopicSettings& s) {
    auto& well = page.add<Shape>("exampleWell");
    well.roundRect(ui::margin + 20, 382, W - 2 * ui::margin - 40, 106, 12, ui::withAlpha(ui::bgTop, 150));
    // As a decoration the example takes no presses itself, so its chips do not act as buttons on a
    // page where a press starts the mode.
    auto& example = addDecoration(page, "example");
    const Colour chip = ui::cardLight;
    switch (look) {
        case 1:
            addChip(example, m, "word", s.exampleWord, W / 2 - 80, 410, chip, ui::text);
            ui::addText(example, m, "and", "AND", W / 2, 402, 12, ui::textSecondary, Align::Centre);
            addChip(example, m, "partner", s.examplePartner, W / 2 + 80, 410, chip, ui::primary);
            // The example pair really is a pair, so TRUE has its full colour and FALSE is faded to
            // alpha 90 to show which answer is right.
            addChip(example, m, "true", "TRUE", W / 2 - 50, 458, ui::right, ui::onPrimary);
            addChip(example, m, "false", "FALSE", W / 2 + 50, 458, ui::withAlpha(ui::wrong, 90), ui::text);
            break;
        case 2:
            addChip(example, m, "word", s.exampleWord, W / 2, 404, chip, ui::text);
            addChip(example, m, "o1", s.exampleOthers[0], W / 2 - 110, 454, ui::tileContrast, ui::onPrimary,
                    12);
            // The partner stands second and has the colour of a right answer; the three other
            // words fill places 1, 3 and 4. The centres are only 73 or 74 apart, which is why
            // these chips use size 12 instead of 14.
            addChip(example, m, "o2", s.examplePartner, W / 2 - 37, 454, ui::right, ui::onPrimary, 12);
            addChip(example, m, "o3", s.exampleOthers[1], W / 2 + 37, 454, ui::tileContrast, ui::onPrimary,
                    12);
            addChip(example, m, "o4", s.exampleOthers[2], W / 2 + 110, 454, ui::tileContrast, ui::onPrimary,
                    12);
            break;
        case 3: {
            ui::addText(example, m, "prompt", s.letterPrompt + s.exampleWord + "' IS?", W / 2, 396, 13,
                        ui::text, Align::Centre, Font::Black);
            const std::string& word = s.examplePartner;
            // The row has one gap fewer than it has boxes, so one gap is taken off before halving.
            // For "COLD" that is 4 * 42 - 8 = 160, and the first box starts 80 left of the middle;
            // for "LARGE" it is 202 and 101.
            float box = 34, gap = 8, x0 = W / 2 - (static_cast<float>(word.size()) * (box + gap) - gap) / 2;
            auto& boxes = example.add<Shape>("boxes");
            for (std::size_t i = 0; i < word.size(); ++i) {
                float x = x0 + static_cast<float>(i) * (box + gap);
                // The first two boxes are filled and show their letters, as if already guessed;
                // the rest stay empty. "COLD" appears as C, O and two blanks.
                boxes.roundRect(x, 424, box, 42, 8, i < 2 ? ui::primary : ui::cardLight);
                if (i < 2)
                    ui::addText(example, m, "letter" + std::to_string(i), std::string(1, word[i]),
                                x + box / 2, 433, 18, ui::onPrimary, Align::Centre, Font::Black);
            }
            break;
        }
        case 5:
            // Every card shows its word; the two of one pair are the ones to tap.
            addChip(example, m, "c1", s.exampleWord, W / 2 - 70, 410, ui::tile1, ui::onPrimary);
            addChip(example, m, "c2", s.exampleOthers[0], W / 2 + 70, 410, ui::tile2, ui::onPrimary);
            addChip(example, m, "c3", s.exampleOthers[1], W / 2 - 70, 458, ui::tile3, ui::onPrimary);
            // This card shares its colour with the first one, which marks the two as the pair,
            // while the cards between them have colours of their own.
            addChip(example, m, "c4", s.examplePartner, W / 2 + 70, 458, ui::tile1, ui::onPrimary);
            break;
        default:
            break;
    }
}

}  // namespace

Node& addDecoration(Node& parent, const std::string& name, float x, float y) {
    auto& n = parent.add<Node>(name);
    n.x = x;
    n.y = y;
    // Both flags are needed: the first keeps the node itself from taking a press, the second does
    // the same for whatever is added beneath it later.
    n.takesInput = false;
    n.childrenTakeInput = false;
    return n;
}

Node& addLifeIcon(Node& parent, const TextMetrics& m, int number, float x, float y, float size,
                  bool caption) {
    auto& life = addDecoration(parent, "l" + std::to_string(number), x, y);
    auto& normal = life.add<Shape>("normal");
    // A child with a look tag is shown while its parent has that look. Look 1 is the ordinary
    // heart.
    normal.lookTag = 1;
    ui::drawHeart(normal, 0, 0, size, ui::heart);
    // Life 1 is the last one left, so it alone gets a second look. Setting look 2 on another life
    // icon would match no child and leave it blank.
    if (number != 1) return life;
    // The last life: a brighter heart with a ring round it.
    auto& last = life.add<Shape>("last");
    last.lookTag = 2;
    last.circle(0, 0, size * 0.7f, ui::withAlpha(ui::wrong, 110));
    ui::drawHeart(last, 0, 0, size * 1.2f, Colour::rgb(0xFF2D55));
    if (caption)
        ui::addText(life, m, "tf_last", "LAST LIFE", 18, -7, 11, ui::text, Align::Left, Font::Black).lookTag =
            2;
    return life;
}

void fitText(TextField& field, const std::string& text, float size, float width, float smallest) {
    // Every call starts again from the full size, so a short word shown after a long one gets its
    // large letters back.
    field.size = size;
    field.setText(text);
    while (field.size > smallest && field.textWidth() > width) field.size -= 1;
    // The field must already carry a "cy" tag, the height its middle should keep; `buildQuiz` sets
    // it on the word and option fields. As the size shrinks, the line height does too, so y is
    // worked out last. With cy 200 and a line height of 40 the text starts at 180. A text still
    // too wide at the smallest size is left as it is.
    field.y = static_cast<float>(field.tag("cy")) - field.lineHeight() / 2;
}

Node& PairTopic::addBackgroundPanel(Node& layer) {
    auto& panel = layer.add<Node>("Symbol140_10");
    // Both looks are built every time and `setBc` chooses between them from `bcc`: 1 is light, 2
    // is dark. The builders call this before adding anything else, so the panel lies beneath the
    // rest of the screen.
    auto& light = panel.add<Shape>("light");
    light.lookTag = 1;
    light.gradientRect(0, 0, W, Stage::height, lightTop, lightBottom);
    light.circle(330, 110, 130, Colour::rgb(0xFFFFFF, 90));
    light.circle(50, 580, 160, Colour::rgb(0xFFFFFF, 70));
    auto& dark = ui::addBackground(panel, "dark");
    dark.lookTag = 2;
    setBc(panel);
    return panel;
}

// ---- menu ----

PairTopic::MenuControls& PairTopic::buildMenu(Node& layer) {
    const TextMetrics& m = services().metrics;
    addBackgroundPanel(layer);
    auto [quit, muteButton] = addTop(layer, m, std::string(info().title), std::string(info().tagline),
                                     "btnQuit", ui::drawBack, "btnMute");

    auto& pill = layer.add<Shape>("overallPill");
    pill.roundRect(W / 2 - 115, 74, 230, 32, 16, ui::withAlpha(ui::card, 235));
    auto& overallTf =
        ui::addText(layer, m, "tf_overall", "OVERALL: 0", W / 2, 0, 16, ui::text, Align::Centre, Font::Black);
    // 90 is the middle of the pill, 74 plus half of its height of 32.
    overallTf.y = 90 - overallTf.lineHeight() / 2;

    std::array<Node*, 5> tiles{};
    std::vector<Node*> boards, progressButtons;
    const float tileH = 68, gap = 8, top = 116, side = 46;
    for (int mode = 1; mode <= 5; ++mode) {
        // The practice tile records nothing, so it has no chart or board button and takes the full
        // width. The others give up 108, two side buttons of 46 with a gap of 8 each.
        bool scored = mode != practiceChooser;
        // Tiles are 76 apart, so mode 1 starts at 116 and mode 5 at 420. The row below them,
        // `rowY`, follows from the same numbers and starts at 502.
        float y = top + static_cast<float>(mode - 1) * (tileH + gap);
        float w = scored ? W - 2 * ui::margin - 2 * (side + 8) : W - 2 * ui::margin;
        ModeText text = modeText(mode, settings_);
        Colour colour = modeColours[mode - 1];
        ui::ButtonStyle style;
        style.fill = ui::card;
        auto& tile = ui::addButton(layer, m, "g" + std::to_string(mode), "", ui::margin, y, w, tileH, style);
        tile.add<Shape>("emblem").circle(34, tileH / 2, 22, colour);
        auto& glyph = ui::addText(tile, m, "tf_glyph", text.glyph, 34, 0, 14, ui::onPrimary, Align::Centre,
                                  Font::Black);
        glyph.y = tileH / 2 - glyph.lineHeight() / 2;
        ui::addText(tile, m, "tf_name", text.title, 68, 13, 19, ui::text, Align::Left, Font::Black);
        auto& blurb = ui::addText(tile, m, "tf_info", text.blurb, 68, 40, 11, ui::textSecondary);
        blurb.boxWidth = w - 76;
        blurb.wrap = true;
        tiles[static_cast<std::size_t>(mode - 1)] = &tile;
        if (!scored) continue;
        float px = ui::margin + w + 8;
        auto& p = addSideButton(layer, m, "p" + std::to_string(mode), px, y, tileH, ui::drawChart, "CHART");
        // `setUpMenu` reads this tag to learn the mode. The position in the list cannot tell it:
        // practice is skipped, so the lists hold modes 1, 2, 3 and 5, and index 3 belongs to mode
        // 5.
        p.setTag("num", mode);
        progressButtons.push_back(&p);
        auto& res = addSideButton(layer, m, "btnRes" + std::to_string(mode), px + side + 8, y, tileH,
                                  ui::drawTrophy, "BOARD");
        res.setTag("num", mode);
        boards.push_back(&res);
    }

    const float rowY = top + 5 * (tileH + gap) + 6;
    auto& privacy =
        ui::addWideButton(layer, m, "btnPrivacy", "PRIVACY", ui::margin, rowY, 150, 46, false, drawLock);
    // Stays null for a topic without the switch; `setUpMenu` tests for that before wiring it.
    Node* sw = nullptr;
    if (settings_.backgroundSwitch) {
        auto& s = layer.add<Node>("prepinac");
        s.x = W - ui::margin - 196;
        s.y = rowY;
        // The switch acts as one button: its parts take no presses, so the handler set on the node
        // itself receives them.
        s.childrenTakeInput = false;
        auto& bg = s.add<Shape>("bg");
        bg.roundRect(0, 3, 196, 46, 23, ui::shadow);
        bg.roundRect(0, 0, 196, 46, 23, ui::cardLight);
        ui::addText(s, m, "tf_caption", "BACKGROUND", 16, 15, 13, ui::text, Align::Left, Font::Black);
        for (int look = 1; look <= 2; ++look) {
            auto& knob = s.add<Shape>("look" + std::to_string(look));
            // One drawing per background look, so setting the switch to `bcc` moves the knob. Its
            // centre is at 138 for look 1 and 170 for look 2; with a radius of 11 that leaves 3 to
            // either end of the track, which runs from 124 to 184.
            knob.lookTag = look;
            knob.roundRect(124, 9, 60, 28, 14, look == 1 ? lightBottom : ui::bgTop);
            knob.circle(look == 1 ? 138 : 170, 23, 11, look == 1 ? ui::primary : ui::textSecondary);
        }
        sw = &s;
    }
    Node* more = nullptr;
    // The switch and this button are both placed against the right margin of the same row. The
    // settings rows turn on one each; a row with both flags set would draw them over each other.
    if (settings_.moreGames) {
        // Where the other word-pair topic has its background switch.
        auto& b = layer.add<sharing::PromoButton>(services(), sharing::Settings{});
        b.x = W - ui::margin - sharing::PromoButton::width;
        b.y = rowY - 1;
        more = &b;
    }

    // Measured up from the bottom of the stage, unlike the rows above, which are counted down from
    // the top. A change of tile height moves those rows but not this one.
    float by = Stage::height - ui::margin - 56;
    auto& res100 = ui::addWideButton(layer, m, "btnRes100", "TOTAL BOARD", ui::margin, by, 173, 56, false,
                                     ui::drawTrophy);
    auto& submitTotal = ui::addWideButton(layer, m, "btnSubmit", "SUBMIT TOTAL", W - ui::margin - 173, by,
                                          173, 56, true, ui::drawUpload);

    // The privacy panel: closed (nothing shown) or open; a press on it closes it again.
    auto& mcPrivacy = layer.add<Node>("mcPrivacy");
    auto& open = mcPrivacy.add<Node>("open");
    // No child has look tag 1, so look 1 is the closed state. The PRIVACY button switches between
    // 1 and 2.
    open.lookTag = 2;
    auto& dim = open.add<Shape>("dim");
    dim.rect(0, 0, W, Stage::height, Colour::rgb(0x0E1830, 170));
    ui::addCard(open, "card", ui::margin, 170, W - 2 * ui::margin, 250, ui::card, 18);
    ui::addText(open, m, "tf_title", "PRIVACY", W / 2, 190, 24, ui::text, Align::Centre, Font::Black);
    addParagraph(
        open, m, "tf_text",
        "Your points, bests and progress stay on this device. A score goes to the online boards only "
        "when you send it, with the nickname you type and after you have agreed. There is no account "
        "and nothing else is collected.",
        ui::margin + 20, 234, W - 2 * ui::margin - 40, 16);
    ui::addText(open, m, "tf_close", "TAP TO CLOSE", W / 2, 390, 12, ui::textSecondary, Align::Centre);
    // The handler may hold a reference to `mcPrivacy` because it belongs to a child of that node
    // and cannot outlive it.
    open.onPress = [&mcPrivacy] { mcPrivacy.setLook(1); };
    // Raised above the privacy panel added just before, so the button is not covered by the open
    // panel's dimming and can also close it. The progress panel is added afterwards and so lies
    // above both.
    privacy.bringToFront();

    auto& panel = layer.add<PairProgressPanel>(m, std::string(info().title));
    // The members are filled by position. Many neighbours have the same type, so two swapped names
    // would still compile and wire the wrong control; keep this order in step with the struct. The
    // struct refers to nodes of the layer, and the menu screen resets it on leaving.
    menu_ = std::make_unique<MenuControls>(MenuControls{quit, muteButton, overallTf, submitTotal, res100,
                                                        privacy, mcPrivacy, tiles, boards, progressButtons,
                                                        sw, more, panel});
    return *menu_;
}

// ---- how-to ----

PairTopic::HowtoControls& PairTopic::buildHowto(Node& layer) {
    const TextMetrics& m = services().metrics;
    addBackgroundPanel(layer);
    auto [exit, muteButton] =
        addTop(layer, m, "HOW TO PLAY", std::string(info().title), "btnExit", ui::drawBack, "btnMute");

    // All pages hang under this one node, and `setUpHowto` puts the start handler on it, so a
    // press on the page counts and not just one on the start bar.
    auto& h = layer.add<Node>("h");
    ui::addCard(h, "card", ui::margin, 80, W - 2 * ui::margin, 496, ui::card, 18);
    std::array<Node*, 3> choose{};
    for (int look = 1; look <= 5; ++look) {
        ModeText text = modeText(look, settings_);
        auto& page = h.add<Node>("page" + std::to_string(look));
        // All five pages are built at once; `setUpHowto` sets the look of `h` to the chosen mode,
        // which shows the matching page.
        page.lookTag = look;
        auto& stripe = page.add<Shape>("stripe");
        stripe.roundRect(W / 2 - 30, 94, 60, 6, 3, modeColours[look - 1]);
        ui::addText(page, m, "tf_mode", text.title, W / 2, 110, 24, ui::primary, Align::Centre, Font::Black);
        addParagraph(page, m, "tf_help", howtoText(look, settings_), ui::margin + 20, 152,
                     W - 2 * ui::margin - 40, 15);
        // The practice page has three round buttons where the others have an example and a start
        // bar. A press beside the buttons does nothing, because `startMode` returns at once for
        // this mode.
        if (look == practiceChooser) {
            const char* labels[] = {"TRUE OR FALSE", "CHOICE OF FOUR", "LETTER GUESS"};
            for (int k = 0; k < 3; ++k) {
                auto& b = ui::addButton(page, m, "b" + std::to_string(k + 1), labels[k], ui::margin + 30,
                                        290 + static_cast<float>(k) * 76, W - 2 * ui::margin - 60, 60);
                // The slot decides the round: `setUpHowto` gives slot k the mode 4 + k, so the
                // labels must stay in the order true or false, choice, letter guess.
                choose[static_cast<std::size_t>(k)] = &b;
            }
            continue;
        }
        addExample(page, m, look, settings_);
        auto& go = page.add<Shape>("startBar");
        // Just a drawing without a handler of its own; the page node above it takes the press.
        go.roundRect(ui::margin + 30, 500, W - 2 * ui::margin - 60, 56, 28, ui::primary);
        auto& label = ui::addText(page, m, "tf_start", "TAP TO START", W / 2, 0, 20, ui::onPrimary,
                                  Align::Centre, Font::Black);
        label.y = 528 - label.lineHeight() / 2;
    }

    auto& badge = addDecoration(layer, "MCBESST_33");
    auto& pill = badge.add<Shape>("pill");
    pill.roundRect(W / 2 - 90, 590, 180, 44, 22, ui::withAlpha(ui::card, 235));
    ui::drawStar(pill, W / 2 - 62, 612, 26, ui::primary);
    // `showBestBadge` looks this field up by the name "tf_best", here and on the results screen,
    // so the name must stay the same in both. It also hides the badge while the mode has no best
    // above 0.
    ui::addText(badge, m, "tf_best", "BEST 0", W / 2 + 12, 600, 18, ui::text, Align::Centre, Font::Black);
    howto_ = std::make_unique<HowtoControls>(HowtoControls{exit, muteButton, h, choose, badge});
    return *howto_;
}

// ---- loading ----

void PairTopic::buildPreloadView(Node& layer) {
    const TextMetrics& m = services().metrics;
    addBackgroundPanel(layer);
    // The mode about to start, above the loading bar.
    int mode = gameMode == pairsRound ? pairs : isPractice(gameMode) ? gameMode - 3 : gameMode;
    // The mode has been mapped to a tile's number by now: 7 becomes 5, and practice rounds 4 to 6
    // become 1 to 3. That keeps `mode - 1` inside the five colours and lets a practice round show
    // the title of the round it plays.
    ModeText text = modeText(mode, settings_);
    ui::addCard(layer, "card", ui::margin + 20, 200, W - 2 * ui::margin - 40, 220, ui::card, 18);
    auto& glyph = layer.add<Shape>("glyph");
    glyph.circle(W / 2, 252, 28, modeColours[mode - 1]);
    auto& glyphTf = ui::addText(layer, m, "tf_glyph", text.glyph, W / 2, 0, 16, ui::onPrimary, Align::Centre,
                                Font::Black);
    glyphTf.y = 252 - glyphTf.lineHeight() / 2;
    ui::addText(layer, m, "tf_mode", isPractice(gameMode) ? "PRACTICE: " + text.title : text.title, W / 2,
                292, 22, ui::text, Align::Centre, Font::Black);
    ui::addText(layer, m, "tf_ready", "GET READY...", W / 2, 326, ui::sizeCaption, ui::textSecondary,
                Align::Centre);
    auto& bar = layer.add<Shape>("track");
    // The track is 4 larger than the bar on every side: 91 against 95, 362 against 366, 208 wide
    // against 200 and 22 high against 14.
    bar.roundRect(91, 362, 208, 22, 11, ui::bgTop);
    // `buildPreload` finds this shape by name and uses the result without a test, so the name must
    // stay. It grows the width from 0 to 200 in 750 ms, and the end of that movement starts the
    // game; the 200 drawn here has to match.
    auto& scaler = layer.add<Shape>("scaler");
    scaler.roundRect(0, 0, 200, 14, 7, modeColours[mode - 1]);
    scaler.x = 95;
    scaler.y = 366;
}

// ---- results ----

PairTopic::OverControls& PairTopic::buildOver(Node& layer) {
    const TextMetrics& m = services().metrics;
    addBackgroundPanel(layer);
    // This runs before `setUpOver` changes the pairs round's 7 into 5, so the title needs its own
    // mapping.
    int played = gameMode == pairsRound ? pairs : gameMode;
    auto [exit, mute2] = addTop(layer, m, "RESULTS",
                                std::string(info().title) + " \xC2\xB7 " + modeText(played, settings_).title,
                                "btnExit", ui::drawBack, "btnMute2");

    ui::addCard(layer, "scoreCard", ui::margin, 80, W - 2 * ui::margin, 176, ui::card, 18);
    ui::addText(layer, m, "cap_points", "POINTS", W / 2, 94, ui::sizeCaption, ui::textSecondary,
                Align::Centre);
    auto& scoreTf =
        ui::addText(layer, m, "tf_score", "0", W / 2, 112, 72, ui::text, Align::Centre, Font::Black);

    auto& badge = addDecoration(layer, "MCBESST_33");
    auto& pill = badge.add<Shape>("pill");
    pill.roundRect(W / 2 - 70, 206, 140, 34, 17, ui::cardLight);
    ui::drawStar(pill, W / 2 - 46, 223, 20, ui::primary);
    ui::addText(badge, m, "tf_best", "BEST 0", W / 2 + 10, 213, 15, ui::text, Align::Centre, Font::Black);

    // The star and its words are drawn around the node's own origin, since `setUpOver` scales and
    // turns the whole badge when a record is set.
    auto& record = addDecoration(layer, "mcRecord", W - 76, 132);
    auto& star = record.add<Shape>("star");
    ui::drawStar(star, 0, 0, 104, ui::primary);
    ui::addText(record, m, "tf_new", "NEW", 0, -18, 13, ui::onPrimary, Align::Centre, Font::Black);
    ui::addText(record, m, "tf_record", "RECORD!", 0, -3, 12, ui::onPrimary, Align::Centre, Font::Black);
    // Hidden until `setUpOver` finds a score above the stored best.
    record.visible = false;

    // The topic total lies on the background itself: dark on the light look, white on the dark.
    auto& overallTf = ui::addText(layer, m, "tf_overall", "OVERALL: 0", W / 2, 266, 18, placedOverall,
                                  Align::Centre, Font::Black);

    auto& extraLife = addDecoration(layer, "mcExtraLife");
    auto& lifePill = extraLife.add<Shape>("pill");
    lifePill.roundRect(W / 2 - 130, 294, 260, 34, 17, ui::card);
    ui::drawHeart(lifePill, W / 2 - 106, 311, 20, ui::heart);
    auto& extraTf = ui::addText(extraLife, m, "tf_extraLife", "+1 EXTRA LIFE", W / 2 + 10, 302, 15, ui::text,
                                Align::Centre, Font::Black);
    extraLife.visible = false;

    // The shell reaches this button through `btnPoints()`, and `disablePoints` fades it to half
    // once the points have been sent.
    auto& points = ui::addWideButton(layer, m, "btnPoints", "SEND SCORE", ui::margin, 340, 173, 56, true,
                                     ui::drawUpload);
    auto& submitTotal = ui::addWideButton(layer, m, "btnSubmit", "SUBMIT TOTAL", W - ui::margin - 173, 340,
                                          173, 56, true, ui::drawUpload);
    auto& res100 = ui::addWideButton(layer, m, "btnRes100", "TOTAL BOARD", ui::margin, 406, 173, 52, false,
                                     ui::drawTrophy);
    auto& review = ui::addWideButton(layer, m, "btnReview", "REVIEW", W - ui::margin - 173, 406, 173, 52,
                                     false, ui::drawTick);
    auto& progressButton = ui::addWideButton(layer, m, "btnProgress", "MY PROGRESS", ui::margin, 468,
                                             W - 2 * ui::margin, 50, false, ui::drawChart);
    auto& again =
        ui::addWideButton(layer, m, "btnAgain", "PLAY AGAIN", ui::margin, 530, W - 2 * ui::margin, 58, true);
    if (auto* label = ui::buttonLabel(again)) {
        label->font = Font::Black;
        label->size = 22;
        // The larger font changes the line height, so the label is centred in the button's height
        // of 58 again, after the size has been set. The label is a pointer that may be null, hence
        // the test around this.
        label->y = (58 - label->lineHeight()) / 2;
    }
    auto& exit2 =
        ui::addWideButton(layer, m, "btnExit2", "MENU", ui::margin, 598, W - 2 * ui::margin, 50, false);

    // Added last so that it covers the results when opened. `showProgress` and `showReview` both
    // use this one panel, and `setUpOver` hides it at first.
    auto& panel = layer.add<PairProgressPanel>(m, std::string(info().title));
    // Filled by position like the menu's controls, with long runs of the same type, so the order
    // here must follow the struct.
    over_ = std::make_unique<OverControls>(
        OverControls{scoreTf, overallTf, exit, exit2, again, progressButton, res100, review, mute2, points,
                     submitTotal, record, badge, extraLife, extraTf, panel});
    return *over_;
}

// ---- the quiz rounds ----

PairTopic::QuizControls& PairTopic::buildQuiz(Node& layer, bool choiceRound) {
    const TextMetrics& m = services().metrics;
    addBackgroundPanel(layer);
    auto [exit, muteButton] = addTop(layer, m, choiceRound ? "CHOICE OF FOUR" : "TRUE OR FALSE?",
                                     std::string(info().title), "btnExit", drawClose, "btnMute");

    // Lives (with the extra lives beside them), seconds left, points.
    const float statW = (W - 2 * ui::margin - 16) / 3, statY = 76;
    // Three equal cards with two gaps of 8 between them, the 16 taken off in `statW`: lives on the
    // left, time in the middle, points on the right.
    auto& stats = layer.add<Shape>("stats");
    for (int k = 0; k < 3; ++k)
        stats.roundRect(ui::margin + static_cast<float>(k) * (statW + 8), statY, statW, 48, 12,
                        ui::withAlpha(ui::card, 240));
    std::array<Node*, 3> icons{};
    for (int k = 0; k < 3; ++k) {
        // Icon k stands for life k + 1, so index 0 is the heart with the last-life look. The
        // hearts are 24 apart, starting 18 inside the card.
        icons[static_cast<std::size_t>(k)] =
            &addLifeIcon(layer, m, k + 1, ui::margin + 18 + static_cast<float>(k) * 24, statY + 24, 20, true);
    }
    auto& extraTf = ui::addText(layer, m, "tf_extra", "", ui::margin + statW - 8, statY + 14, 15, ui::primary,
                                Align::Right, Font::Black);
    float tx = ui::margin + statW + 8, sx = ui::margin + 2 * (statW + 8);
    ui::addText(layer, m, "cap_limit", "TIME", tx + statW / 2, statY + 4, 10, ui::textSecondary,
                Align::Centre);
    auto& limitTf = ui::addText(layer, m, "tf_limit", "0", tx + statW / 2, statY + 17, 20, ui::text,
                                Align::Centre, Font::Black);
    ui::addText(layer, m, "cap_score", "POINTS", sx + statW / 2, statY + 4, 10, ui::textSecondary,
                Align::Centre);
    auto& scoreTf = ui::addText(layer, m, "tf_score", "0", sx + statW / 2, statY + 17, 20, ui::text,
                                Align::Centre, Font::Black);
    // The practice badge lies over the clock, which does not run in practice.
    auto& badge = addDecoration(layer, "mcPractice");
    auto& practiceLook = badge.add<Node>("practice");
    // Shown when the badge is set to look 2; with look 1 nothing matches and the clock stays
    // visible. The cover has exactly the place and size of the clock's card.
    practiceLook.lookTag = 2;
    auto& practiceBg = practiceLook.add<Shape>("bg");
    practiceBg.roundRect(tx, statY, statW, 48, 12, ui::tile2);
    auto& practiceTf = ui::addText(practiceLook, m, "tf", "PRACTICE", tx + statW / 2, 0, 14, ui::onPrimary,
                                   Align::Centre, Font::Black);
    practiceTf.y = statY + 24 - practiceTf.lineHeight() / 2;

    // The word's card.
    const float cardTop = 138, cardH = choiceRound ? 150 : 256;
    auto& card = layer.add<Node>("mcWord");
    ui::addCard(card, "bg", ui::margin, cardTop, W - 2 * ui::margin, cardH, ui::card, 18);
    // The y of 0 is a placeholder. The "cy" tag set below holds the middle of the line, and
    // `fitText` derives y from it when a word is put in.
    auto& tf1 = ui::addText(card, m, "tf1", "", W / 2, 0, 32, ui::text, Align::Centre, Font::Black);
    // Stays null in the choice round, whose card shows one word; code that uses it has to know
    // which round is running.
    TextField* tf2 = nullptr;
    if (choiceRound) {
        ui::addText(card, m, "cap_question",
                    "WHICH WORD IS " + settings_.article + " " + settings_.partner + " OF", W / 2,
                    cardTop + 24, 13, ui::textSecondary, Align::Centre);
        tf1.setTag("cy", cardTop + 88);
    } else {
        // The two words, then the question about them.
        tf1.setTag("cy", cardTop + 62);
        ui::addText(card, m, "cap_and", "AND", W / 2, cardTop + 100, 13, ui::textSecondary, Align::Centre);
        tf2 = &ui::addText(card, m, "tf2", "", W / 2, 0, 32, ui::primary, Align::Centre, Font::Black);
        tf2->setTag("cy", cardTop + 150);
        auto& rule = card.add<Shape>("rule");
        rule.roundRect(W / 2 - 80, cardTop + 196, 160, 2, 1, ui::line);
        ui::addText(card, m, "cap_question", "ARE THEY " + settings_.partner + "S?", W / 2, cardTop + 210, 16,
                    ui::text, Align::Centre, Font::Black);
    }

    // The answer mark: blank, right, wrong.
    auto& tick = addDecoration(layer, "tick", W / 2, cardTop + cardH + 26);
    // Each of the marked looks: a pill of its colour with its sign and its word.
    const struct {
        const char* name;
        const char* word;
        Colour colour;
        ui::IconDrawer sign;
    } marks[] = {{"correct", "RIGHT", ui::right, ui::drawTick}, {"wrong", "WRONG", ui::wrong, ui::drawCross}};
    for (int k = 0; k < 2; ++k) {
        auto& mark = tick.add<Node>(marks[k].name);
        // Looks 2 and 3 are right and wrong. Look 1 has no child, which makes it the blank state
        // between answers.
        mark.lookTag = k + 2;
        auto& pill = mark.add<Shape>("pill");
        // The pill is drawn around the node's origin, 26 below the card. In the choice round that
        // puts it from 296 to 332, between the card's end at 288 and the first option at 336, so a
        // change to one of these heights can make them overlap.
        pill.roundRect(-62, -18, 124, 36, 18, marks[k].colour);
        marks[k].sign(pill, -38, 0, 22, ui::onPrimary);
        auto& word =
            ui::addText(mark, m, "tf", marks[k].word, 12, 0, 16, ui::onPrimary, Align::Centre, Font::Black);
        word.y = -word.lineHeight() / 2;
    }

    // Whichever controls the running round does not have stay null: the two answer buttons in the
    // choice round, the four options in true or false. `keyDown` tests an option before using it.
    Node* btnTrue = nullptr;
    Node* btnFalse = nullptr;
    std::array<Node*, 4> options{};
    if (!choiceRound) {
        const float y = 470, h = 120, w = (W - 2 * ui::margin - 12) / 2;
        // The return type is written out because a lambda would otherwise deduce a plain `Node`
        // and try to copy the button instead of handing back a reference to it.
        auto answerButton = [&](const char* name, const char* label, const char* keys, float x, Colour fill,
                                ui::IconDrawer icon) -> Node& {
            ui::ButtonStyle style;
            style.fill = fill;
            auto& b = ui::addButton(layer, m, name, "", x, y, w, h, style);
            icon(b.add<Shape>("icon"), w / 2, 34, 34, ui::onPrimary);
            ui::addText(b, m, "label", label, w / 2, 58, 24, ui::onPrimary, Align::Centre, Font::Black);
            ui::addText(b, m, "keys", keys, w / 2, 92, 11, ui::withAlpha(ui::onPrimary, 200), Align::Centre);
            return b;
        };
        btnTrue = &answerButton("btnTrue", "TRUE", "KEY T OR LEFT", ui::margin, ui::right, ui::drawTick);
        // The tags are the numbers `answer` takes, 1 for true and 0 for false, the same ones
        // `keyDown` passes for the keys.
        btnTrue->setTag("num", 1);
        btnFalse = &answerButton("btnFalse", "FALSE", "KEY F OR RIGHT", ui::margin + w + 12, ui::wrong,
                                 ui::drawCross);
        btnFalse->setTag("num", 0);
    } else {
        const float top = 336, h = 66, gap = 10;
        // Options are 76 apart, so they start at 336, 412, 488 and 564, and the last one ends at
        // 630.
        for (int k = 0; k < 4; ++k) {
            ui::ButtonStyle style;
            style.fill = ui::tileContrast;
            auto& o = ui::addButton(layer, m, "o" + std::to_string(k + 1), "", ui::margin,
                                    top + static_cast<float>(k) * (h + gap), W - 2 * ui::margin, h, style);
            // Tags count from 1 like the digit keys and the argument of `answer`, while the array
            // counts from 0: option 3 is stored at index 2.
            o.setTag("num", k + 1);
            auto& keyBadge = o.add<Shape>("key");
            // The fourth colour in the table is `tileContrast`, the fill of the option itself, so
            // a badge in it could not be seen. The last option therefore takes the fifth colour.
            keyBadge.roundRect(12, h / 2 - 15, 30, 30, 8, modeColours[k == 3 ? 4 : k]);
            auto& number = ui::addText(o, m, "tf_key", std::to_string(k + 1), 27, 0, 16, ui::onPrimary,
                                       Align::Centre, Font::Black);
            number.y = h / 2 - number.lineHeight() / 2;
            // The word is centred 14 right of the button's middle to keep away from the key badge,
            // which covers 12 to 42 at the left.
            auto& tf = ui::addText(o, m, "tf", "", (W - 2 * ui::margin) / 2 + 14, 0, 22, ui::onPrimary,
                                   Align::Centre, Font::Black);
            tf.setTag("cy", h / 2);
            options[static_cast<std::size_t>(k)] = &o;
        }
    }
    // Filled by position: the pointers from `tf2` to `options` may be null, the rest are
    // references. The struct owns none of the nodes; it is reset when the round's screen is left.
    quiz_ =
        std::make_unique<QuizControls>(QuizControls{tf1, tf2, btnTrue, btnFalse, options, scoreTf, limitTf,
                                                    extraTf, icons, tick, badge, exit, muteButton, card});
    return *quiz_;
}

}  // namespace lx
