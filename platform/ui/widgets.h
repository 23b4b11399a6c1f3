#pragma once
// Building blocks drawn in code: backgrounds, cards, buttons and small icons.

#include <string>

#include "platform/node.h"
#include "platform/text_metrics.h"
#include "platform/ui/palette.h"

namespace lx::ui {

// The full-stage background gradient.
Shape& addBackground(Node& parent, std::string name = "bg");

// A rounded card with a soft shadow; a plain shape (takes presses so what lies beneath
// is covered).
Shape& addCard(Node& parent, std::string name, float x, float y, float w, float h, Colour fill = card,
               float radius = corner);

struct ButtonStyle {
    Colour fill = primary;
    Colour label = onPrimary;
    float size = sizeBody;
    Font font = Font::Bold;
    float radius = corner;
    bool shadow = true;
};

// A button at (x, y) of w x h: a container that takes a press as a whole, with a shape
// "bg" and, when `label` is not empty, a centred text field "label".
Node& addButton(Node& parent, const TextMetrics& metrics, std::string name, const std::string& label, float x,
                float y, float w, float h, const ButtonStyle& style = {});
TextField* buttonLabel(Node& button);

// A 44 x 44 button showing an icon drawn by `draw` (about its centre, 26 units).
using IconDrawer = void (*)(Shape&, float cx, float cy, float size, Colour);
Node& addIconButton(Node& parent, const TextMetrics& metrics, std::string name, float x, float y,
                    IconDrawer draw);

// A button of the primary colour (or the secondary card colour) with its label, and with an
// icon at its left end when `draw` is given.
Node& addWideButton(Node& parent, const TextMetrics& metrics, const std::string& name,
                    const std::string& label, float x, float y, float w, float h, bool primary,
                    IconDrawer draw = nullptr);

// The sound toggle's icons, about (cx, cy): the speaker in look 1 (sound on) and the
// crossed speaker in look 2 (sound off). Every sound toggle shows these.
void addMuteIcons(Node& button, float cx, float cy, float size);
// A 44 x 44 sound toggle with both looks.
Node& addMuteButton(Node& parent, const TextMetrics& metrics, std::string name, float x, float y);

// A control (one that takes a press as a whole) that has nothing to do is dimmed and
// takes no presses: they go to what lies beneath it. Enabled, it is bright and takes them.
void setEnabled(Node& control, bool enabled);

// A text field placed at (x, y); centred text puts its centre at x.
TextField& addText(Node& parent, const TextMetrics& metrics, std::string name, const std::string& text,
                   float x, float y, float size = sizeBody, Colour colour = ui::text,
                   Align align = Align::Left, Font font = Font::Bold);

// Icons drawn into `s` about the centre (cx, cy), fitting a box of `size`.
void drawGear(Shape& s, float cx, float cy, float size, Colour c);
void drawSpeaker(Shape& s, float cx, float cy, float size, Colour c, bool on);
void drawTrophy(Shape& s, float cx, float cy, float size, Colour c);
void drawChart(Shape& s, float cx, float cy, float size, Colour c);
void drawHeart(Shape& s, float cx, float cy, float size, Colour c);
void drawTick(Shape& s, float cx, float cy, float size, Colour c);
void drawCross(Shape& s, float cx, float cy, float size, Colour c);
void drawUpload(Shape& s, float cx, float cy, float size, Colour c);
void drawStar(Shape& s, float cx, float cy, float size, Colour c);
// A chevron pointing left (back) or right (on).
void drawBack(Shape& s, float cx, float cy, float size, Colour c);
void drawOn(Shape& s, float cx, float cy, float size, Colour c);
// The speaker with its sound waves: the mute buttons' icon.
void drawSound(Shape& s, float cx, float cy, float size, Colour c);
void drawShare(Shape& s, float cx, float cy, float size, Colour c);

}  // namespace lx::ui
