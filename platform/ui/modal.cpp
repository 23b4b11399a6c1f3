#include "platform/ui/modal.h"

#include "platform/stage.h"

namespace lx::ui {

Shape& addDim(Node& parent, float w, float h) {
    auto& dim = parent.add<Shape>("dim");
    dim.rect(0, 0, w, h, modalDim);
    return dim;
}

Modal::Modal(std::string name) : Node(std::move(name)) {
    addDim(*this, Stage::width, Stage::height);
}

void Modal::show() {
    visible = true;
    bringToFront();
}

}  // namespace lx::ui
