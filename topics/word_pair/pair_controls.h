#pragma once
// The controls of the word-pair screens that the frame's code uses after building them
// (built by pair_views.cpp, wired by pair_topic.cpp and pair_quiz.cpp).

#include <array>
#include <map>
#include <string>
#include <vector>

#include "topic_frame/round_kit/keyboard.h"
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
    Node* btnPhoneMore;           // the server-chosen more-games button, where the topic has one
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

struct PairTopic::PairsControls {
    Node& holder;  // the column of cards
    TextField& tfScore;
    TextField& tfLimit;
    std::array<Node*, 5> lifeIcons;  // l1..l5
    Node& btnExit;
    Node& btnMute;
    std::array<Node*, 6> cards{};          // by place in the column; null once its pair has left
    int firstCard = -1, secondCard = -1;   // the places selected
    std::array<bool, totalPairs> found{};  // the board's pairs 1, 2, 3 matched so far
};

struct PairTopic::LettersControls {
    TextField& tfText;   // the question
    TextField& tfJoke;   // seconds left
    TextField& tfLives;  // lives left
    TextField& tfScore;
    std::array<Node*, 5> lifeIcons;  // l1..l5; l1 has a last-life look
    Node& life;                      // the timer mark: 1 still, 2 running
    Node& btnEnd;
    Node& btnMute;
    Node& btnShare;
    Node& keyb;  // looks: 1 the keys, 2 next, 3 end after the last item, 4 end after a failed one
    Keyboard keys;
    Node& keybNext;  // the one next button, on the keyboard's panel once the item is solved
    Node& btnSubmit;
    Node& holder;  // the answer's tiles
    Node& banner;
    TextField& tfRound;
    Node& mcPractice;
    // The item shown.
    std::vector<Node*> all{};                       // every tile of the answer
    std::vector<Node*> toFind{};                    // the tiles not shown at once, in answer order
    std::map<const Node*, std::string> letterOf{};  // each tile's character
    int found = 0;
    int lives = 0;
    bool completed = false;
};

// A node that only shows: presses go through it to what lies beneath.
Node& addDecoration(Node& parent, const std::string& name, float x = 0, float y = 0);
// The life icon `l<number>` centred at (x, y); icon 1 has a last-life look (2), with its
// caption where `caption` asks.
Node& addLifeIcon(Node& parent, const TextMetrics& m, int number, float x, float y, float size, bool caption);

// Sets a one-line text, shrinking its size until it fits `width` (down to `smallest`), and
// centres it on the height its builder gave it (its tag "cy").
void fitText(TextField& field, const std::string& text, float size, float width, float smallest = 14);

}  // namespace lx
