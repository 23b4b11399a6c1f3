#pragma once
// The mistakes viewer of the results screen: the round's mistake records one at a time,
// each verb form the player got wrong in pink.

#include <string>
#include <vector>

#include "platform/node.h"

namespace lx {

class WordFormTopic;

class MistakesViewer : public Node {
public:
    MistakesViewer(WordFormTopic& topic, std::vector<std::string> records);

    // --- operations ---
    void showNext();

    int index() const { return index_; }  // of the record shown; -1 with none

private:
    void show(int i);

    WordFormTopic& topic_;
    bool verbs_;
    std::vector<std::string> records_;
    int index_ = -1;
    std::vector<TextField*> tf_;  // tf1, tf2, tf3
    std::vector<Node*> rows_;     // each row's box and caption
    TextField* counter_ = nullptr;
    TextField* legend_ = nullptr;
};

}  // namespace lx
