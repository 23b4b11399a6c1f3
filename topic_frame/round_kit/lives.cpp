#include "topic_frame/round_kit/lives.h"

#include <string>

namespace lx {

void Lives::reset(int count, TextField* counter, std::vector<NodeRef> icons) {
    left_ = count;
    counter_ = NodeRef(counter);
    icons_ = std::move(icons);
    show();
}

bool Lives::lose() {
    if (left_ > 0) --left_;
    show();
    return left_ <= 0;
}

void Lives::show() {
    if (auto* tf = dynamic_cast<TextField*>(counter_.get())) tf->setText(std::to_string(left_));
    for (std::size_t k = 0; k < icons_.size(); ++k)
        if (Node* icon = icons_[k].get()) icon->visible = static_cast<int>(k) < left_;
}

}  // namespace lx
