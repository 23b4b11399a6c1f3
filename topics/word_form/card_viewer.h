#pragma once
// The card viewer, the how-to screen's page of the cards mode: one card at a time with
// the forms of a verb (which covers may hide until tapped) or a singular and its plural.

#include <string>
#include <vector>

#include "platform/node.h"

namespace lx {

class WordFormTopic;

class CardViewer : public Node {
public:
    // Builds the viewer over the how-to page and shows its first card.
    explicit CardViewer(WordFormTopic& topic);

    // --- operations ---
    void showNext();
    // A tapped cover goes (1: over the past simple, 2: over the participle).
    void unhide(int cover);
    // Covers on or off, for this card and every card after it, kept in the store.
    void setShow();

    int index() const { return index_; }  // of the card shown
    int count() const { return static_cast<int>(cards_.size()); }
    bool covered(int cover) const;

private:
    void build();
    void showCard();
    bool coversOn() const;

    WordFormTopic& topic_;
    bool verbs_;
    std::vector<std::vector<std::string>> cards_;  // the texts of each card, upper case
    int index_ = -1;
    std::vector<TextField*> tf_;  // tf1, tf2, tf3
    std::vector<Node*> covers_;   // c1, c2
    Node* btnShow_ = nullptr;
    Node* mcHelp_ = nullptr;
    TextField* tfCount_ = nullptr;
};

}  // namespace lx
