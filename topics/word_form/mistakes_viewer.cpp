/*
 * Builds the whole panel once in the constructor: one boxed row per caption, a counter above, a
 * legend and a button below. With records it then calls show(0); with none it turns the first row
 * into a message and leaves index_ at -1. After that, showNext moves the index round and show
 * refills the same text fields from one record, so the rows must exist before show runs.
 */
#include "topics/word_form/mistakes_viewer.h"

#include "platform/ui/widgets.h"
#include "topics/word_form/word_form_topic.h"

namespace lx {
namespace {

// In the review panel's content area, which starts inside the panel's card.
constexpr float contentW = 326, rowH = 72, rowGap = 10, rowsTop = 34;

}  // namespace

MistakesViewer::MistakesViewer(WordFormTopic& topic, std::vector<std::string> records)
    : Node("mcMistakes"), topic_(topic), verbs_(topic.isVerbs()), records_(std::move(records)) {
    const TextMetrics& m = topic_.services().metrics;
    counter_ = &ui::addText(*this, m, "tf_lives", "", contentW / 2, 0, ui::sizeBody, ui::textSecondary,
                            Align::Centre, Font::Black);
    const std::vector<const char*> captions =
        verbs_ ? std::vector<const char*>{"BASE FORM", "PAST SIMPLE", "PAST PARTICIPLE"}
               : std::vector<const char*>{"SHOWN", "THE ANSWER"};
    for (std::size_t row = 0; row < captions.size(); ++row) {
        float y = rowsTop + static_cast<float>(row) * (rowH + rowGap);
        auto& box = add<Node>("row" + std::to_string(row + 1));
        box.add<Shape>("bg").roundRect(0, y, contentW, rowH, ui::corner, ui::cardLight);
        ui::addText(box, m, "caption", captions[row], 14, y + 7, 11, ui::textSecondary);
        rows_.push_back(&box);
        auto& tf = ui::addText(*this, m, "tf" + std::to_string(row + 1), "", contentW / 2, y + 24, 28,
                               ui::text, Align::Centre, Font::Black);
        tf.backdrop = {0, y, contentW, rowH};
        tf_.push_back(&tf);
    }
    // The first y below the last row and its gap: 34 + 3 * 82 = 280 for verbs and 34 + 2 * 82 =
    // 198 for nouns.
    const float below = rowsTop + static_cast<float>(captions.size()) * (rowH + rowGap);
    legend_ =
        &ui::addText(*this, m, "tf_legend", verbs_ ? "IN PINK: THE FORMS YOU GOT WRONG" : "", contentW / 2,
                     below + 2, ui::sizeCaption, ui::wrongForm, Align::Centre, Font::Black);
    auto& next = ui::addButton(*this, m, "btnNext", "NEXT", contentW / 2 - 70, below + 34, 140, 52);
    next.onPress = [this] { showNext(); };

    if (records_.empty()) {
        tf_[0]->setText("NO MISTAKES!");
        tf_[0]->colour = ui::primary;
        for (std::size_t i = 1; i < tf_.size(); ++i) {
            tf_[i]->setText("");
            rows_[i]->visible = false;
        }
        if (Node* caption = rows_[0]->child("caption")) caption->visible = false;
        legend_->visible = false;
        next.visible = false;
        return;
    }
    // With a single record the next one would be the same one again, so the button is hidden.
    next.visible = records_.size() > 1;
    show(0);
}

void MistakesViewer::showNext() {
    if (records_.empty()) return;
    // Goes back to the first after the last: with 3 records, (2 + 1) % 3 = 0. The check above also
    // keeps the divisor from being zero.
    show((index_ + 1) % static_cast<int>(records_.size()));
    if (verbs_) topic_.playSound("clickSound");
}

void MistakesViewer::show(int i) {
    index_ = i;
    counter_->setText(std::to_string(i + 1) + "/" + std::to_string(records_.size()));
    // A verb record holds three words and then a mark for each asked form. Row k = 1 reads its
    // mark from field 3 and row k = 2 from field 4; a noun record is just its two words.
    auto fields = splitAt(records_[static_cast<std::size_t>(i)], '-');
    std::size_t words = tf_.size();
    for (std::size_t k = 0; k < words; ++k) {
        TextField& tf = *tf_[k];
        // The fields are reused, so a size shrunk for a long word of the last record must be reset
        // before the new text is measured.
        tf.size = 28;
        tf.setText(k < fields.size() ? fields[k] : "");
        // A form with its wrong mark set stands out in pink; the word shown never has one.
        bool wrong = verbs_ && k > 0 && words + k - 1 < fields.size() && fields[words + k - 1] == "1";
        tf.colour = wrong ? ui::wrongForm : ui::text;
        while (tf.size > 16 && tf.textWidth() > contentW - 28) tf.size -= 1;
    }
}

}  // namespace lx
