#include "platform/ui/widgets.h"

#include <cmath>
#include <numbers>

#include "platform/stage.h"

namespace lx::ui {
namespace {
constexpr float pi = std::numbers::pi_v<float>;
}

Shape& addBackground(Node& parent, std::string name) {
    auto& s = parent.add<Shape>(std::move(name));
    s.gradientRect(0, 0, Stage::width, Stage::height, bgTop, bgBottom);
    // A few soft circles give the plain gradient some depth.
    s.circle(340, 90, 120, Colour::rgb(0xFFFFFF, 8));
    s.circle(40, 560, 150, Colour::rgb(0xFFFFFF, 6));
    return s;
}

Shape& addCard(Node& parent, std::string name, float x, float y, float w, float h, Colour fill,
               float radius) {
    auto& s = parent.add<Shape>(std::move(name));
    s.roundRect(x + 0, y + 4, w, h, radius, shadow);
    s.roundRect(x, y, w, h, radius, fill);
    return s;
}

Node& addButton(Node& parent, const TextMetrics& metrics, std::string name, const std::string& label, float x,
                float y, float w, float h, const ButtonStyle& style) {
    auto& b = parent.add<Node>(std::move(name));
    b.x = x;
    b.y = y;
    b.childrenTakeInput = false;
    auto& bg = b.add<Shape>("bg");
    if (style.shadow) bg.roundRect(0, 3, w, h, style.radius, shadow);
    bg.roundRect(0, 0, w, h, style.radius, style.fill);
    if (!label.empty()) {
        auto& t = b.add<TextField>(metrics, "label");
        t.setStyle(style.font, style.size, style.label, Align::Centre);
        t.setText(label);
        t.x = w / 2;
        t.y = (h - t.lineHeight()) / 2;
        t.backdrop = {0, 0, w, h};
    }
    return b;
}

Node& addIconButton(Node& parent, const TextMetrics& metrics, std::string name, float x, float y,
                    IconDrawer draw) {
    ButtonStyle style;
    style.fill = card;
    auto& b = addButton(parent, metrics, std::move(name), "", x, y, 44, 44, style);
    auto& icon = b.add<Shape>("icon");
    draw(icon, 22, 22, 26, text);
    return b;
}

Node& addWideButton(Node& parent, const TextMetrics& m, const std::string& name, const std::string& label,
                    float x, float y, float w, float h, bool primary, IconDrawer draw) {
    ButtonStyle style;
    if (!primary) {
        style.fill = cardLight;
        style.label = text;
    }
    auto& b = addButton(parent, m, name, draw ? "" : label, x, y, w, h, style);
    if (draw) {
        auto& icon = b.add<Shape>("icon");
        draw(icon, 30, h / 2, 24, primary ? onPrimary : ui::primary);
        auto& t = addText(b, m, "label", label, w / 2 + 14, 0, 16, primary ? onPrimary : text, Align::Centre);
        t.y = (h - t.lineHeight()) / 2;
    }
    return b;
}

TextField* buttonLabel(Node& button) {
    return dynamic_cast<TextField*>(button.child("label"));
}

void addMuteIcons(Node& button, float cx, float cy, float size) {
    auto& on = button.add<Shape>("iconOn");
    drawSpeaker(on, cx, cy, size, text, true);
    on.lookTag = 1;
    auto& off = button.add<Shape>("iconOff");
    drawSpeaker(off, cx, cy, size, textSecondary, false);
    off.lookTag = 2;
}

Node& addMuteButton(Node& parent, const TextMetrics& metrics, std::string name, float x, float y) {
    ButtonStyle style;
    style.fill = card;
    auto& b = addButton(parent, metrics, std::move(name), "", x, y, 44, 44, style);
    addMuteIcons(b, 22, 22, 26);
    return b;
}

void setEnabled(Node& control, bool enabled) {
    control.alpha = enabled ? 1 : 0.4f;
    control.takesInput = enabled;
}

TextField& addText(Node& parent, const TextMetrics& metrics, std::string name, const std::string& text, float x,
                   float y, float size, Colour colour, Align align, Font font) {
    auto& t = parent.add<TextField>(metrics, std::move(name));
    t.setStyle(font, size, colour, align);
    t.setText(text);
    t.x = x;
    t.y = y;
    return t;
}

void drawGear(Shape& s, float cx, float cy, float size, Colour c) {
    float r = size * 0.34f;
    std::vector<Point> pts;
    int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        float a = 2 * pi * static_cast<float>(i) / static_cast<float>(teeth * 4);
        float rr = (i % 4 == 0 || i % 4 == 1) ? r * 1.32f : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    s.polygon(pts, c);
    s.circle(cx, cy, r * 0.42f, card);
}

void drawSpeaker(Shape& s, float cx, float cy, float size, Colour c, bool on) {
    float u = size / 10;
    s.rect(cx - 4 * u, cy - 1.5f * u, 2.2f * u, 3 * u, c);
    s.polygon({{cx - 2 * u, cy - 1.5f * u},
               {cx + 0.8f * u, cy - 4 * u},
               {cx + 0.8f * u, cy + 4 * u},
               {cx - 2 * u, cy + 1.5f * u}},
              c);
    if (on) {
        for (int k = 0; k < 2; ++k) {
            float rr = (2.2f + 1.8f * static_cast<float>(k)) * u;
            std::vector<Point> arc;
            for (int i = -4; i <= 4; ++i) {
                float a = static_cast<float>(i) * 0.16f;
                arc.push_back({cx + 1.2f * u + rr * std::cos(a), cy + rr * std::sin(a)});
            }
            s.polyline(arc, 0.9f * u, c);
        }
    } else {
        s.polyline({{cx + 2.2f * u, cy - 2 * u}, {cx + 5.6f * u, cy + 2 * u}}, 1.1f * u, wrong);
        s.polyline({{cx + 5.6f * u, cy - 2 * u}, {cx + 2.2f * u, cy + 2 * u}}, 1.1f * u, wrong);
    }
}

void drawTrophy(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.polygon({{cx - 3.4f * u, cy - 4 * u},
               {cx + 3.4f * u, cy - 4 * u},
               {cx + 2.6f * u, cy + 0.2f * u},
               {cx + 0.9f * u, cy + 1.4f * u},
               {cx - 0.9f * u, cy + 1.4f * u},
               {cx - 2.6f * u, cy + 0.2f * u}},
              c);
    s.polyline({{cx - 3.2f * u, cy - 3 * u},
                {cx - 4.6f * u, cy - 3 * u},
                {cx - 4.2f * u, cy - 0.8f * u},
                {cx - 2.6f * u, cy}},
               0.8f * u, c);
    s.polyline({{cx + 3.2f * u, cy - 3 * u},
                {cx + 4.6f * u, cy - 3 * u},
                {cx + 4.2f * u, cy - 0.8f * u},
                {cx + 2.6f * u, cy}},
               0.8f * u, c);
    s.rect(cx - 0.7f * u, cy + 1.2f * u, 1.4f * u, 1.6f * u, c);
    s.roundRect(cx - 2.6f * u, cy + 2.7f * u, 5.2f * u, 1.5f * u, 0.5f * u, c);
}

void drawChart(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.roundRect(cx - 4 * u, cy + 0.5f * u, 2 * u, 3.5f * u, 0.4f * u, c);
    s.roundRect(cx - 1 * u, cy - 1.5f * u, 2 * u, 5.5f * u, 0.4f * u, c);
    s.roundRect(cx + 2 * u, cy - 4 * u, 2 * u, 8 * u, 0.4f * u, c);
}

void drawHeart(Shape& s, float cx, float cy, float size, Colour c) {
    std::vector<Point> pts;
    for (int i = 0; i < 40; ++i) {
        float t = 2 * pi * static_cast<float>(i) / 40;
        float hx = 16 * std::pow(std::sin(t), 3.f);
        float hy = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({cx + hx * size / 34, cy - hy * size / 34 - size * 0.05f});
    }
    s.polygon(pts, c);
}

void drawTick(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.polyline({{cx - 3.5f * u, cy + 0.2f * u}, {cx - 1 * u, cy + 2.8f * u}, {cx + 3.8f * u, cy - 2.8f * u}},
               1.6f * u, c);
}

void drawCross(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.polyline({{cx - 3 * u, cy - 3 * u}, {cx + 3 * u, cy + 3 * u}}, 1.6f * u, c);
    s.polyline({{cx + 3 * u, cy - 3 * u}, {cx - 3 * u, cy + 3 * u}}, 1.6f * u, c);
}

void drawUpload(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.polygon({{cx, cy - 4 * u}, {cx + 3.4f * u, cy - 0.6f * u}, {cx - 3.4f * u, cy - 0.6f * u}}, c);
    s.rect(cx - 1 * u, cy - 0.8f * u, 2 * u, 3.6f * u, c);
    s.roundRect(cx - 4 * u, cy + 3 * u, 8 * u, 1.4f * u, 0.5f * u, c);
}

void drawBack(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.polyline({{cx + 1.5f * u, cy - 3.5f * u}, {cx - 2 * u, cy}, {cx + 1.5f * u, cy + 3.5f * u}}, 1.6f * u,
               c);
}

void drawOn(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    s.polyline({{cx - 1.5f * u, cy - 3.5f * u}, {cx + 2 * u, cy}, {cx - 1.5f * u, cy + 3.5f * u}}, 1.6f * u,
               c);
}

void drawSound(Shape& s, float cx, float cy, float size, Colour c) {
    drawSpeaker(s, cx, cy, size, c, true);
}

void drawStar(Shape& s, float cx, float cy, float size, Colour c) {
    float ro = size / 2, ri = ro * 0.45f;
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        float a = -pi / 2 + pi * static_cast<float>(i) / 5;
        float r = i % 2 == 0 ? ro : ri;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    s.polygon(pts, c);
}

void drawShare(Shape& s, float cx, float cy, float size, Colour c) {
    float u = size / 10;
    Point a{cx + 3 * u, cy - 3.2f * u}, b{cx - 3 * u, cy}, d{cx + 3 * u, cy + 3.2f * u};
    s.polyline({a, b, d}, 1.1f * u, c);
    for (Point p : {a, b, d}) s.circle(p.x, p.y, 1.8f * u, c);
}

}  // namespace lx::ui
