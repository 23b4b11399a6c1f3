#include "platform/ui/toast.h"

#include <algorithm>

#include "platform/stage.h"
#include "platform/ui/widgets.h"

namespace lx::ui {

Toast::Toast(Node& root, const TextMetrics& metrics, Scheduler& scheduler, Tweens& tweens)
    : root_(root), metrics_(metrics), scheduler_(scheduler), tweens_(tweens) {}

Toast::~Toast() {
    hold_.cancel();
    fade_.cancel();
    // Hidden, not taken out: the tree may be tearing itself down at this moment.
    if (Node* n = node_.get()) n->visible = false;
}

bool Toast::shown() const {
    Node* n = node_.get();
    return n && n->visible && n->alpha > 0;
}

void Toast::show(const std::string& text, bool success) {
    hold_.cancel();
    fade_.cancel();
    if (Node* old = node_.get(); old && old->parent()) old->parent()->removeChild(*old);

    auto& toast = root_.add<Node>("mcToast");
    toast.takesInput = false;
    toast.childrenTakeInput = false;
    node_ = NodeRef(&toast);

    constexpr float pad = 16, icon = 18, gap = 8, maxW = maxWidth;
    auto& bg = toast.add<Shape>("bg");
    auto& label = addText(toast, metrics_, "label", text, 0, 0, sizeCaption, ui::text, Align::Left);
    label.boxWidth = maxW - 2 * pad - icon - gap;
    label.wrap = true;
    float w = std::min(maxW, 2 * pad + icon + gap + label.textWidth());
    float h = std::max(height, label.textHeight() + 20);
    float left = (Stage::width - w) / 2;
    bg.roundRect(left, top + 3, w, h, h / 2, shadow);
    bg.roundRect(left, top, w, h, h / 2, primary);
    bg.roundRect(left + 2, top + 2, w - 4, h - 4, h / 2 - 2, onPrimary);
    auto& mark = toast.add<Shape>("icon");
    if (success) {
        drawTick(mark, left + pad + icon / 2, top + h / 2, icon, right);
    } else {
        drawCross(mark, left + pad + icon / 2, top + h / 2, icon, wrong);
    }
    label.x = left + pad + icon + gap;
    label.y = top + (h - label.textHeight()) / 2;
    label.backdrop = {left, top, w, h};

    hold_ = scheduler_.after(holdMs, [this] {
        if (Node* n = node_.get())
            fade_ = tweens_.to(*n, Prop::Alpha, 0, fadeMs, [this] {
                if (Node* faded = node_.get()) faded->visible = false;
            });
    });
}

}  // namespace lx::ui
