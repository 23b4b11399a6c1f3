#pragma once
// The word-pair topics' progress panel: the graph of a mode's score history, and beside
// its graph and closing looks a review look listing every pair of the round just played,
// a page at a time.

#include <string>
#include <vector>

#include "topic_frame/progress_panel.h"

namespace lx {

class PairProgressPanel : public ProgressPanel {
public:
    static constexpr int graphLook = 1, reviewLook = 3;
    static constexpr std::size_t linesPerPage = 12;

    PairProgressPanel(const TextMetrics& metrics, const std::string& title);

    // The review look, shown: `tf_words` lists the entries of the first page, each in
    // capitals and followed by a line break; the page buttons turn the pages.
    void showReview(const std::vector<std::string>& entries);
    // The graph look, shown (the caller has drawn the graph).
    void showGraph();
    void turnPage(int by);
    int page() const { return page_; }
    int pages() const;

private:
    void showPage();

    std::vector<std::string> entries_;
    int page_ = 0;
    TextField* words_ = nullptr;
    TextField* pageText_ = nullptr;
    Node* empty_ = nullptr;
    Node* prev_ = nullptr;
    Node* next_ = nullptr;
};

}  // namespace lx
