#pragma once
// A notice: a modal card that tells the player one thing plainly, with its title on a
// ribbon, a body of wrapped text and one button; the card is as tall as its text and sits
// in the middle of the stage.

#include <string>

#include "platform/text_metrics.h"
#include "platform/ui/modal.h"

namespace lx::ui {

class Notice : public Modal {
public:
    Notice(const TextMetrics& metrics, std::string name, const std::string& title, const std::string& body,
           const std::string& button);

    // New words for the notice; the card fits them.
    void setText(const std::string& title, const std::string& body);
    TextField& title() { return *title_; }
    TextField& body() { return *body_; }
    // Closes the notice on release; its onRelease may be extended by the owner.
    Node& button() { return *button_; }

private:
    void layOut();
    Shape* card_ = nullptr;
    TextField* title_ = nullptr;
    TextField* body_ = nullptr;
    Node* button_ = nullptr;
};

}  // namespace lx::ui
