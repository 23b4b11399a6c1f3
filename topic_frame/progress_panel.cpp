#include "topic_frame/progress_panel.h"

#include <algorithm>

#include "platform/stage.h"
#include "platform/ui/widgets.h"

namespace lx {
namespace {
constexpr float cardX = 16, cardY = 104, cardW = 358, cardH = 456;
constexpr float graphX = 34, graphBase = 470;
constexpr float graphScale = (cardW - 36) / ProgressPanel::graphWidth;
}  // namespace

ProgressPanel::ProgressPanel(const TextMetrics& m, const std::string& title) : Modal("mcProgress") {
    ui::addCard(*this, "card", cardX, cardY, cardW, cardH, ui::card, 18);
    ui::addText(*this, m, "tf_title", "PROGRESS", Stage::width / 2, cardY + 18, 26, ui::text, Align::Centre,
                Font::Black);
    ui::addText(*this, m, "tf_topic", title, Stage::width / 2, cardY + 54, ui::sizeCaption, ui::textSecondary,
                Align::Centre);

    auto& stats = add<Shape>("stats");
    stats.roundRect(cardX + 18, cardY + 82, 152, 62, 12, ui::cardLight);
    stats.roundRect(cardX + cardW - 170, cardY + 82, 152, 62, 12, ui::cardLight);
    ui::addText(*this, m, "cap_best", "BEST", cardX + 94, cardY + 90, ui::sizeCaption, ui::textSecondary,
                Align::Centre);
    ui::addText(*this, m, "cap_played", "ROUNDS", cardX + cardW - 94, cardY + 90, ui::sizeCaption,
                ui::textSecondary, Align::Centre);
    best_ = &ui::addText(*this, m, "tf_best", "0", cardX + 94, cardY + 108, 24, ui::primary, Align::Centre,
                         Font::Black);
    played_ = &ui::addText(*this, m, "tf_played", "0x", cardX + cardW - 94, cardY + 108, 24, ui::text,
                           Align::Centre, Font::Black);

    // The plot area behind the graph: base line and guides.
    auto& grid = add<Shape>("grid");
    float top = graphBase - graphHeight * graphScale;
    grid.roundRect(graphX - 8, top - 12, graphWidth * graphScale + 16, graphBase - top + 24, 10,
                   ui::withAlpha(ui::bgTop, 140));
    for (int i = 1; i <= 3; ++i) {
        float y = graphBase - graphHeight * graphScale * static_cast<float>(i) / 4;
        grid.rect(graphX, y, graphWidth * graphScale, 1, ui::line);
    }
    grid.rect(graphX, graphBase, graphWidth * graphScale, 2, ui::textSecondary);

    graph1_ = &add<Node>("graph1");
    graph1_->x = graphX;
    graph1_->y = graphBase;
    graph1_->scaleX = graph1_->scaleY = graphScale;
    graph1_->takesInput = false;
    graph1_->childrenTakeInput = false;

    auto& quit = ui::addButton(*this, m, "btnQuit", "CLOSE", Stage::width / 2 - 70, cardY + cardH - 64, 140, 48);
    quit.onRelease = [this] { close(); };
    visible = false;
}

namespace {

// The rounds that point j of `count` stands for, when `n` rounds are summarised.
std::pair<std::size_t, std::size_t> bucket(std::size_t j, std::size_t count, std::size_t n) {
    return {j * n / count, (j + 1) * n / count};
}

}  // namespace

std::vector<std::int64_t> ProgressPanel::summarise(const std::vector<std::int64_t>& history) {
    // At most one point per unit of the graph's width, each the best of the rounds it
    // stands for, so that the best round always shows and a long history draws as fast as
    // a short one.
    const std::size_t most = static_cast<std::size_t>(graphWidth) + 1;
    const std::size_t n = history.size();
    if (n <= most) return history;
    std::vector<std::int64_t> points(most);
    for (std::size_t j = 0; j < most; ++j) {
        auto [from, to] = bucket(j, most, n);
        points[j] = *std::max_element(history.begin() + static_cast<std::ptrdiff_t>(from),
                                      history.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return points;
}

void ProgressPanel::initProgress(const std::vector<std::int64_t>& history, std::int64_t best) {
    graph1_->clearChildren();
    best_->setText(std::to_string(best));
    played_->setText(std::to_string(history.empty() ? 0 : history.size() - 1) + "x");
    const std::vector<std::int64_t> points = summarise(history);
    std::size_t n = points.size();
    if (n == 0) return;
    std::int64_t peak = *std::max_element(points.begin(), points.end());
    // A history of one entry, or of nothing but zeros, has no scale: its points lie on
    // the base line.
    float step = n > 1 ? graphWidth / static_cast<float>(n - 1) : 0;
    auto height = [&](std::int64_t v) {
        return peak > 0 ? -static_cast<float>(v) / static_cast<float>(peak) * graphHeight : 0.f;
    };
    std::vector<Point> line{{0, height(points[0])}};
    for (std::size_t i = 0; i < n; ++i) line.push_back({static_cast<float>(i) * step, height(points[i])});
    if (n < history.size()) {
        // Where each point stands for many rounds, a band beneath it reaches down to the
        // worst of them, so the spread of the rounds still shows.
        auto& spread = graph1_->add<Shape>("spread");
        for (std::size_t j = 0; j < n; ++j) {
            auto [from, to] = bucket(j, n, history.size());
            std::int64_t low = *std::min_element(history.begin() + static_cast<std::ptrdiff_t>(from),
                                                 history.begin() + static_cast<std::ptrdiff_t>(to));
            float x = static_cast<float>(j) * step;
            spread.rect(x - step / 2, height(points[j]), step, height(low) - height(points[j]),
                        ui::withAlpha(ui::graphLine, 70));
        }
    }
    auto& path = graph1_->add<Shape>("line");
    path.polyline(line, 3, ui::graphLine);
    // Markers shrink where points crowd together, so that the line still reads.
    float radius = n > 1 ? std::clamp(step * 0.4f, 1.5f, 7.f) : 7.f;
    for (std::size_t i = 0; i < n; ++i) {
        auto& point = graph1_->add<Shape>("mcPoint");
        point.x = static_cast<float>(i) * step;
        point.y = height(points[i]);
        point.circle(0, 0, radius, ui::text);
        point.circle(0, 0, radius * 0.64f, ui::graphLine);
    }
}

void ProgressPanel::close() {
    setLook(2);  // the closing look empties the graph and returns to the graph look
    graph1_->clearChildren();
    setLook(1);
    hide();
}

}  // namespace lx
