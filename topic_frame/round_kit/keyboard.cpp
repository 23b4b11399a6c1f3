#include "topic_frame/round_kit/keyboard.h"

#include <cctype>

#include "platform/ui/widgets.h"

namespace lx {
namespace {

void drawErase(Shape& s, float cx, float cy, float size, Colour c, Colour cut) {
    float u = size / 10;
    s.polygon({{cx - 5 * u, cy},
               {cx - 2 * u, cy - 3.2f * u},
               {cx + 5 * u, cy - 3.2f * u},
               {cx + 5 * u, cy + 3.2f * u},
               {cx - 2 * u, cy + 3.2f * u}},
              c);
    ui::drawCross(s, cx + 1.4f * u, cy, size * 0.45f, cut);
}

int keyOf(const KeyChars& chars, char letter) {
    for (int k = 2; k <= 27; ++k)
        if (chars[static_cast<std::size_t>(k)].size() == 1 && chars[static_cast<std::size_t>(k)][0] == letter)
            return k;
    return 0;
}

}  // namespace

Node* Keyboard::keyFor(std::string_view typed) const {
    if (typed.size() != 1 || !std::isalpha(static_cast<unsigned char>(typed[0]))) return nullptr;
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0])));
    for (int k = 2; k <= 27; ++k) {
        Node* key = keys[static_cast<std::size_t>(k)];
        if (!key) continue;
        auto* label = dynamic_cast<TextField*>(key->find("key"));
        if (label && label->text().size() == 1 && label->text()[0] == up) return key;
    }
    return nullptr;
}

bool Keyboard::type(std::string_view typed) const {
    bool any = false;
    for (char c : typed) {
        Node* key = keyFor(std::string_view(&c, 1));
        if (!key || !key->visible || !key->onPress) continue;
        auto press = key->onPress;
        press();
        any = true;
    }
    return any;
}

Keyboard addKeyboard(Node& parent, const TextMetrics& m, const KeyChars& chars, const KeyboardLayout& l,
                     std::function<void(const std::string&)> onChar, std::function<void()> onErase) {
    Keyboard kb;
    const float keyW = (l.width - 2 * l.side - 9 * l.gap) / 10;
    ui::ButtonStyle style;
    style.fill = ui::cardLight;
    style.label = ui::text;
    style.size = l.textSize;
    style.font = Font::Black;
    style.radius = 9;
    auto addKey = [&](int n, float x, float y, float w) {
        std::string c(chars[static_cast<std::size_t>(n)]);
        Node& key = ui::addButton(parent, m, "btn" + std::to_string(n), n == 1 ? " " : c, x, y, w,
                                  l.keyHeight, style);
        if (TextField* label = ui::buttonLabel(key)) {
            label->setName("key");
            label->setText(c);
        }
        key.onPress = [onChar, c] {
            if (!c.empty() && onChar) onChar(c);
        };
        kb.keys[static_cast<std::size_t>(n)] = &key;
    };
    const float row1 = l.top, row2 = row1 + l.keyHeight + l.rowGap, row3 = row2 + l.keyHeight + l.rowGap;
    const std::string_view top = "QWERTYUIOP", middle = "ASDFGHJKL", bottom = "ZXCVBNM";
    for (std::size_t i = 0; i < top.size(); ++i)
        if (int k = keyOf(chars, top[i]))
            addKey(k, l.side + static_cast<float>(i) * (keyW + l.gap), row1, keyW);
    for (std::size_t i = 0; i < middle.size(); ++i)
        if (int k = keyOf(chars, middle[i]))
            addKey(k, l.side + (keyW + l.gap) / 2 + static_cast<float>(i) * (keyW + l.gap), row2, keyW);
    const float wide = (l.width - 2 * l.side - 7 * keyW - 8 * l.gap) / 2;
    addKey(1, l.side, row3, wide);
    kb.keys[1]->alpha = 0.45f;  // an empty key: there, but plainly not a letter
    for (std::size_t i = 0; i < bottom.size(); ++i)
        if (int k = keyOf(chars, bottom[i]))
            addKey(k, l.side + wide + l.gap + static_cast<float>(i) * (keyW + l.gap), row3, keyW);
    if (l.eraseKey) {
        Node& back =
            ui::addButton(parent, m, "btnBack", "", l.width - l.side - wide, row3, wide, l.keyHeight, style);
        auto& mark = back.add<Shape>("icon");
        drawErase(mark, wide / 2, l.keyHeight / 2, 28, ui::text, ui::cardLight);
        back.onPress = [onErase] {
            if (onErase) onErase();
        };
        kb.erase = &back;
    }
    kb.bottom = row3 + l.keyHeight;
    return kb;
}

}  // namespace lx
