#pragma once
// The two word-form topics as the common frame sees them (their modes, tips and the points
// where their start-up, how-to and results differ), and the table of differences between
// the verbs round and the plurals round.

#include <string_view>

#include "topic_frame/frame_settings.h"

namespace lx {

// The word-form modes.
inline constexpr int timedMode = 1;     // the typing round against the clock, with lives
// Mode 2 is practice (the frame asks its mode's settings): the timed round with no clock, no
// lives, no score.
inline constexpr int cardsMode = 3;     // the card viewer on the how-to screen: no round
inline constexpr int reversedMode = 4;  // plurals: the timed round from plural to singular

enum class WordForm { Verbs, Plurals };

// Where the two typing rounds differ.
struct TypingRules {
    WordForm variant = WordForm::Verbs;
    std::string_view module;
    int forms = 2;        // answer fields, each asking one form
    int timeLimit = 180;  // seconds of typing in the timed modes
    int lives = 5;
    int firstBonus = 60;      // the bonus of a round's first word
    int laterBonus = 60;      // and of every word after it
    int rightPoints = 10;     // for each right form
    int wrongPoints = -5;     // for each wrong form
    bool lifeIcons = false;   // lives shown as three hearts, else as a number
    bool endsAtOnce = false;  // losing the last life ends the round at once, else the check button ends it
};

const TypingRules& typingRulesFor(WordForm variant);

// The frame settings of a word-form topic; null for any other module.
const FrameSettings* wordFormFrameFor(std::string_view module);

}  // namespace lx
