// Every sentence of every shipped bank laid out as the round's card lays it out, at each
// size the round may pick, as one line of text per entry and size:
//   bank <TAB> entry <TAB> view <TAB> size <TAB> line | line | ...
// Built for the desktop (measured with SDL_ttf) and for the browser (measured by the
// canvas); the browser test compares the two.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/node.h"
#include "platform/ui/palette.h"
#include "topics/sentence_gap/bank.h"
#include "topics/sentence_gap/round_settings.h"
#include "topics/sentence_gap/sentence_views.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/canvas_metrics.h"
#else
#include "platform/sdl/font_metrics.h"
#endif

namespace {

// The card's text field: its style, box and wrapping.
std::string lines(const lx::TextMetrics& m, const std::vector<lx::TextSpan>& spans, float size) {
    lx::TextField tf(m);
    tf.setStyle(lx::Font::Bold, size, lx::ui::text, lx::Align::Centre);
    tf.boxWidth = 390 - 2 * lx::ui::margin - 32;
    tf.wrap = true;
    tf.setSpans(spans);
    std::string out;
    for (const lx::TextLine& line : tf.lines()) {
        if (!out.empty()) out += " | ";
        for (const lx::TextSpan& s : line.spans) out += s.text;
    }
    return out;
}

}  // namespace

int main() {
#ifdef __EMSCRIPTEN__
    auto metrics = std::make_unique<lx::web::CanvasTextMetrics>();
#else
    std::string error;
    std::unique_ptr<lx::TextMetrics> metrics = lx::sdl::loadFontMetrics(&error);
    if (!metrics) {
        std::fprintf(stderr, "layout_lines: %s\n", error.c_str());
        return 1;
    }
#endif
    for (const std::string& name : lx::builtInBankNames()) {
        const lx::RoundSettings* settings = lx::roundSettingsFor(name);
        if (!settings) continue;
        lx::Bank bank = lx::parseBank(lx::builtInBank(name), name, settings->gap);
        for (std::size_t i = 0; i < bank.entries.size(); ++i) {
            const lx::SentenceEntry& e = bank.entries[i];
            std::string sentence = lx::upperCase(e.sentence), answer = lx::upperCase(e.answer);
            auto question = lx::questionView(sentence, answer, settings->gap, lx::ui::text, lx::ui::gap);
            auto completed = lx::completedView(sentence, answer, settings->gap, lx::ui::text, lx::ui::gap);
            for (int size = static_cast<int>(lx::ui::sizeSentence); size >= 18; --size) {
                std::printf("%s\t%zu\tquestion\t%d\t%s\n", name.c_str(), i, size,
                            lines(*metrics, question.spans, static_cast<float>(size)).c_str());
                std::printf("%s\t%zu\tcompleted\t%d\t%s\n", name.c_str(), i, size,
                            lines(*metrics, completed.spans, static_cast<float>(size)).c_str());
            }
        }
    }
    return 0;
}
