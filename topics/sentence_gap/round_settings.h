#pragma once
// What sets the six sentence topics' rounds apart.

#include <string>
#include <string_view>
#include <vector>

#include "topics/sentence_gap/bank.h"

namespace lx {

struct RoundSettings {
    std::string module;
    GapKind gap = GapKind::Underscore;
    int sentencesMode1 = 15;
    int perSentence = 45;         // seconds, mode 1
    int roundSeconds = 75;        // seconds, mode 3
    int completionDelay = 750;    // ms
    int completionDelayPractice = 750;
    bool holdCountdown = false;   // the countdown holds from the right tap to the next sentence
    float wrongOpacity = 0.2f;
    int practiceLength = 0;       // sentences; 0: open
    bool labelFromCounter = false;  // the round label counts on across a new order of the bank
    bool reshuffleWhenUsedUp = true;
    bool tickAnimates = true;
    bool floatingHeart = false;
    bool captions = true;         // the countdown's and the score's captions
    std::string wordSymbol = "Word";
    std::string comboSound = "comboSound";
    std::string wrongSound = "wrong";
};

const RoundSettings* roundSettingsFor(std::string_view module);
const std::vector<RoundSettings>& allRoundSettings();

}  // namespace lx
