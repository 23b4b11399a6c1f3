#pragma once
// The typing round of the word-form topics: a word is shown, the player types the asked
// form or forms on the on-screen keys (or a keyboard), checks, sees each form marked and
// goes on to the next word; against the clock with lives and a bonus, or in practice.
// One round serves both topics, configured by their table of differences.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/node.h"
#include "platform/stage.h"
#include "topic_frame/round_kit/countdown.h"
#include "topic_frame/round_kit/keyboard.h"
#include "topic_frame/round_kit/lives.h"
#include "topic_frame/round_kit/shake.h"
#include "topics/word_form/questions.h"
#include "topics/word_form/word_form_frames.h"

namespace lx {

class WordFormTopic;

class TypingRound {
public:
    // Builds the round's loading state into the `game` screen's layer; everything the
    // round starts belongs to `scope`.
    TypingRound(WordFormTopic& topic, Node& layer, Scope& scope);
    TypingRound(const TypingRound&) = delete;
    TypingRound& operator=(const TypingRound&) = delete;

    // Looks of an answer field's background, of a mark and of the check button.
    static constexpr int plain = 1, selected = 2, rightLook = 2, wrongLook = 3;
    static constexpr int markNone = 1, markRight = 2, markWrong = 3;
    static constexpr int checkLook = 1, nextLook = 2, endLook = 3;
    static constexpr int loadingMs = 750;
    // After a check the marks stand this long before the check button takes a press again, so
    // that the second tap of a double tap does not skip the word just checked.
    static constexpr int checkedHoldMs = 350;
    static constexpr float fieldTextSize = 26;  // of the answers typed

    // --- round state ---
    std::vector<Question> a;  // the bank in drawing order
    int current = 0;          // index in `a` of the word shown
    std::string word;         // the shown word, upper case
    bool allow = false;       // typing is open: from a word's start to its check
    int limit = 0;            // seconds left
    int bonusScore = 0;       // the current word's bonus
    std::int64_t score = 0;   // the round's points, never below 0
    int relax = 0;            // a practice round
    bool ended = false;       // endGame has run

    int lives() const { return lives_.left(); }
    int activeField() const { return active_; }  // index of the field the keys write into
    const Question& question() const { return a[static_cast<std::size_t>(current)]; }
    // The text typed into field `i`.
    const std::string& typed(int i) const;
    // Whether the game state is shown (the loading bar has filled).
    bool playing() const { return controls_.has_value(); }

    // --- operations ---
    void ready();
    void countdown();
    void endGame();
    void checkResult();
    void sameWord();
    void hideSc();
    void showAnswer(int field);
    void nextWord();
    void initWord();
    void writeChar(const std::string& letter);
    void erase();
    void setMe(int field);
    void shake(Node& item, int frames = 10, float amount = 30) { shaker_.shake(item, frames, amount); }

    // One answer field's controls.
    struct Field {
        Node& node;
        Node& bc;              // looks: plain, selected (verbs) or right, wrong (plurals)
        TextField& tf;         // tf_word
        Node& mark;            // mcTick1, mcTick2 or mcTick
        Node& caret;           // shown in the active field while typing is open
        Node* cc;              // the hint of the second verbs field
        float room;            // the widest text that fits
        bool selects = true;   // a tap makes it the active field
        bool reveals = false;  // a tap reveals its answer
    };
    struct Controls {
        std::vector<Field> fields;
        Node& mc;
        TextField& tfWord;
        TextField* tff;       // plurals: the prompt line
        Node& mcAnswer;       // the answer marker: after a wrong check, and after a reveal
        TextField& tfAnswer;  // what the marker says
        Node& btnCheck;
        Node& btnSame;
        Node& btnOver;
        TextField& tfLimit;
        TextField& tfCurrent;
        TextField& tfScore;
        TextField& tfScoreCaption;
        TextField* tfLives;
        std::vector<Node*> l;  // l0, l1, l2
        Node& livesPill;
        Node& mcPractice;
        Node* bestBadge;  // plurals: the best to beat
        Keyboard keyboard;
    };
    Controls& controls() { return *controls_; }

private:
    void buildLoading(Node& layer);
    Controls buildGame(Node& layer);
    void startGame();
    void pressLook(Node& control);
    void showScore();
    // The caret after the text of the active field, while typing is open.
    void showCaret();
    void keyPressed(const KeyPress& key);

    WordFormTopic& topic_;
    const TypingRules& rules_;
    Node& layer_;
    Scope& scope_;
    Countdown countdown_;
    Shaker shaker_;
    Lives lives_;
    std::optional<Controls> controls_;
    int active_ = 0;
    float currentHome_ = 0;       // where the bonus stands while a word is typed
    std::int64_t checkedAt_ = 0;  // the scheduler's time of the last check
    Handle loading_, bonusRise_, keys_;
};

}  // namespace lx
