#pragma once
// The progress panel `mcProgress`: a mode's score history drawn as a line of points, with
// the mode's best and the number of rounds recorded.

#include <cstdint>
#include <vector>

#include "platform/text_metrics.h"
#include "platform/ui/modal.h"

namespace lx {

class ProgressPanel : public ui::Modal {
public:
    static constexpr float graphWidth = 390;
    static constexpr float graphHeight = 220;

    ProgressPanel(const TextMetrics& metrics, const std::string& title);

    // Draws the history (oldest first, starting with its 0) and the best. The caller
    // shows the panel.
    void initProgress(const std::vector<std::int64_t>& history, std::int64_t best);
    // The points the graph draws: the history itself, or, when it is longer than the graph
    // is wide, one point per unit of the width, each the best of the rounds it covers.
    static std::vector<std::int64_t> summarise(const std::vector<std::int64_t>& history);
    // The closing look: empties the graph, returns to the graph look, hides the panel.
    void close();

    Node& graph() { return *graph1_; }

private:
    Node* graph1_ = nullptr;
    TextField* best_ = nullptr;
    TextField* played_ = nullptr;
};

}  // namespace lx
