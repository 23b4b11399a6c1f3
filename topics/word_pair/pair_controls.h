#pragma once
// The controls of the word-pair screens that the frame's code uses after building them
// (built by pair_views.cpp, wired by pair_topic.cpp and pair_quiz.cpp).

#include <array>
#include <vector>

#include "topics/word_pair/pair_topic.h"

namespace lx {

struct PairTopic::MenuControls {
    Node& btnQuit;
    Node& btnMute;
    TextField& tfOverall;
    Node& btnSubmit;
    Node& btnRes100;
    Node& btnPrivacy;
    Node& mcPrivacy;
    std::array<Node*, 5> tiles;   // g1..g5
    std::vector<Node*> boards;    // btnRes1, btnRes2, btnRes3, btnRes5, with their "num"
    std::vector<Node*> progress;  // p1, p2, p3, p5, with their "num"
    Node* prepinac;               // the background switch, where the topic has one
    PairProgressPanel& mcProgress;
};

struct PairTopic::HowtoControls {
    Node& btnExit;
    Node& btnMute;
    Node& h;                      // one look per tile
    std::array<Node*, 3> choose;  // b1..b3 on the practice chooser's look
    Node& badge;                  // MCBESST_33
};

struct PairTopic::OverControls {
    TextField& tfScore;
    TextField& tfOverall;
    Node& btnExit;
    Node& btnExit2;
    Node& btnAgain;
    Node& btnProgress;
    Node& btnRes100;
    Node& btnReview;
    Node& btnMute2;
    Node& btnPoints;
    Node& btnSubmit;
    Node& mcRecord;
    Node& badge;  // MCBESST_33
    Node& extraLife;
    TextField& tfExtraLife;
    PairProgressPanel& mcProgress;
};

struct PairTopic::QuizControls {
    TextField& tf1;
    TextField* tf2;  // the true-or-false round's offered partner
    Node* btnTrue;
    Node* btnFalse;
    std::array<Node*, 4> options;  // o1..o4 of the choice round, each with its text "tf"
    TextField& tfScore;
    TextField& tfLimit;
    TextField& tfExtra;
    std::array<Node*, 3> lifeIcons;  // l1..l3; l1 has a last-life look
    Node& tick;
    Node& mcPractice;
    Node& btnExit;
    Node& btnMute;
    Node& card;  // the word's card, shaken by a wrong answer
};

// Sets a one-line text, shrinking its size until it fits `width` (down to `smallest`), and
// centres it on the height its builder gave it (its tag "cy").
void fitText(TextField& field, const std::string& text, float size, float width, float smallest = 14);

}  // namespace lx
