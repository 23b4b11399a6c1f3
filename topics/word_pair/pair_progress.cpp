#include "topics/word_pair/pair_progress.h"

#include <algorithm>

#include "platform/stage.h"
#include "platform/ui/widgets.h"

namespace lx {
namespace {

constexpr float W = Stage::width;
// The panel's card (as the graph look places it).
constexpr float cardTop = 104, cardBottom = 560;

}  // namespace

PairProgressPanel::PairProgressPanel(const TextMetrics& m, const std::string& title)
    : ProgressPanel(m, title) {
    // The graph's own parts belong to the graph look; the card, the topic's name and the
    // close button to every look.
    for (const char* part :
         {"tf_title", "stats", "cap_best", "cap_played", "tf_best", "tf_played", "grid", "graph1"})
        if (Node* n = child(part)) n->lookTag = graphLook;

    auto addReview = [](Node& n) -> Node& {
        n.lookTag = reviewLook;
        return n;
    };
    addReview(ui::addText(*this, m, "tf_reviewTitle", "REVIEW", W / 2, cardTop + 18, 26, ui::text,
                          Align::Centre, Font::Black));
    auto& well = addReview(add<Shape>("well"));
    dynamic_cast<Shape&>(well).roundRect(34, cardTop + 80, W - 68, 270, 12, ui::withAlpha(ui::bgTop, 140));
    words_ = &dynamic_cast<TextField&>(addReview(
        ui::addText(*this, m, "tf_words", "", W / 2, cardTop + 92, 15, ui::text, Align::Centre, Font::Bold)));
    words_->lineSpacing = 1.2f;
    empty_ = &addReview(ui::addText(*this, m, "tf_empty", "NO PAIRS IN THIS ROUND", W / 2, cardTop + 200, 15,
                                    ui::textSecondary, Align::Centre));
    pageText_ = &dynamic_cast<TextField&>(addReview(
        ui::addText(*this, m, "tf_page", "", W / 2, cardTop + 358, 13, ui::textSecondary, Align::Centre)));
    ui::ButtonStyle style;
    style.fill = ui::cardLight;
    prev_ = &addReview(ui::addButton(*this, m, "btnPrev", "", 34, cardBottom - 64, 60, 48, style));
    next_ = &addReview(ui::addButton(*this, m, "btnNext", "", W - 34 - 60, cardBottom - 64, 60, 48, style));
    ui::drawBack(prev_->add<Shape>("icon"), 30, 24, 22, ui::text);
    ui::drawOn(next_->add<Shape>("icon"), 30, 24, 22, ui::text);
    prev_->onPress = [this] { turnPage(-1); };
    next_->onPress = [this] { turnPage(1); };
    // The close button stays on top of the parts added here.
    if (Node* quit = child("btnQuit")) quit->bringToFront();
}

int PairProgressPanel::pages() const {
    return std::max<int>(1, static_cast<int>((entries_.size() + linesPerPage - 1) / linesPerPage));
}

void PairProgressPanel::showReview(const std::vector<std::string>& entries) {
    entries_ = entries;
    page_ = 0;
    setLook(reviewLook);
    showPage();
    visible = true;
    bringToFront();
}

void PairProgressPanel::showGraph() {
    setLook(graphLook);
    visible = true;
    bringToFront();
}

void PairProgressPanel::turnPage(int by) {
    page_ = std::clamp(page_ + by, 0, pages() - 1);
    showPage();
}

void PairProgressPanel::showPage() {
    std::string text;
    std::size_t from = static_cast<std::size_t>(page_) * linesPerPage;
    for (std::size_t i = from; i < entries_.size() && i < from + linesPerPage; ++i)
        text += upperCase(entries_[i]) + "\n";
    words_->setText(text);
    empty_->visible = entries_.empty();
    bool paged = pages() > 1;
    pageText_->setText(paged ? std::to_string(page_ + 1) + " / " + std::to_string(pages()) : "");
    prev_->visible = paged && page_ > 0;
    next_->visible = paged && page_ < pages() - 1;
}

}  // namespace lx
