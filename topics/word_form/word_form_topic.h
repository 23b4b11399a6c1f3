#pragma once
// The English verbs and plurals topics on the common frame: their modes and the plurals
// direction switch, the mistakes of a round and their viewer, the card viewers, the
// plurals best badge, and the typing round on the `game` screen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "topic_frame/topic.h"
#include "topics/word_form/questions.h"
#include "topics/word_form/typing_round.h"
#include "topics/word_form/word_bank.h"
#include "topics/word_form/word_form_frames.h"

namespace lx {

// What a word-form topic is given: its bank (the verbs or the nouns, as its rules say).
struct WordFormBank {
    std::vector<VerbEntry> verbs;
    std::vector<NounEntry> nouns;
};

class WordFormTopic : public Topic {
public:
    WordFormTopic(Services& services, const FrameSettings& frame, const TypingRules& rules,
                  WordFormBank bank);
    ~WordFormTopic() override;

    // --- state (in memory while loaded) ---
    int gameType = 1;                   // plurals: 1 singular to plural, 2 plural to singular
    std::vector<std::string> mistakes;  // the round's mistake records, each once, in order
    bool endlive = false;               // the round ended by running out of lives (verbs)
    std::vector<VerbEntry> words;       // verbs: the bank, set afresh on every how-to screen

    const TypingRules& rules() const { return rules_; }
    bool isVerbs() const { return rules_.variant == WordForm::Verbs; }
    const WordFormBank& bank() const { return bank_; }
    // The round running on the `game` screen, if any.
    TypingRound* round() { return round_ ? &*round_ : nullptr; }

    // --- operations ---
    void switchType();
    void addMistake(const std::string& record);
    // What a round asks, in the bank's order: the verbs of `words`, or the nouns in the
    // direction chosen.
    std::vector<Question> roundQuestions() const;
    // The best that the plurals badge shows: that of the current mode, or of the reversed
    // mode while the switch shows it; 0 hides the badge.
    std::int64_t badgeBest() const;

protected:
    std::string roundScreen(int mode) const override;
    void extendMenu(Node& layer, Scope& scope) override;
    void extendHowto(Node& layer, Scope& scope) override;
    void extendOver(Node& layer, Scope& scope) override;
    void fillReview(Node& content) override;
    bool playsEndSound() const override { return !(isVerbs() && endlive); }

private:
    // The menu's direction switch and title, built on the menu.
    struct SwitchControls {
        Node* btnSwitch = nullptr;
        Node& mcTitle;
    };
    SwitchControls buildSwitch(Node& layer);
    void showDirection();
    // The results screen's sound button, set up as on the menu.
    void addOverMute(Node& layer);

    const TypingRules& rules_;
    WordFormBank bank_;
    std::optional<SwitchControls> switch_;  // while the menu is shown
    std::optional<TypingRound> round_;      // while the `game` screen is shown
};

}  // namespace lx
