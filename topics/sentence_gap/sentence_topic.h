#pragma once
// The sentence gap round: a sentence with a gap, word tiles to choose from, points,
// lives and countdowns; played by the six sentence topics on the topic frame.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/points.h"
#include "topic_frame/round_kit/countdown.h"
#include "topic_frame/round_kit/lives.h"
#include "topic_frame/round_kit/shake.h"
#include "topic_frame/round_kit/tile_placement.h"
#include "topic_frame/topic.h"
#include "topics/sentence_gap/bank.h"
#include "topics/sentence_gap/round_settings.h"
#include "topics/sentence_gap/sentence_frames.h"

namespace lx {

class SentenceTopic : public Topic {
public:
    SentenceTopic(Services& services, const FrameSettings& frame, const RoundSettings& round,
                  std::vector<SentenceEntry> bank);
    ~SentenceTopic() override;

    // --- round state ---
    std::vector<SentenceEntry> a;
    int current_a = 0;
    int counterS = 0;
    std::vector<std::pair<std::string, std::string>> a_played;
    // What the player did with each sentence of `a_played`, in the same order.
    struct Outcome {
        bool finished = false;
        std::vector<std::string> wrongTaps;  // the wrong tiles tapped, each once, in order
    };
    std::vector<Outcome> outcomes;
    std::string sentence;
    std::string correctA;
    int current = 0;
    int timeLimit = 0;
    bool allow = true;
    bool paused = false;
    float posX = 0, lineSpace = 0;
    static constexpr float spacer = 15, spacerY = 58;
    static constexpr TilePlacementRule placement{spacer, spacerY};

    const RoundSettings& round() const { return round_; }
    int lives() const { return run_ ? run_->lives.left() : 0; }
    const std::vector<SentenceEntry>& bank() const { return bank_; }

    // --- operations ---
    void initSentence();
    void tapWord(Node& tile);
    void checkLevelComplete();
    void wordComplete();
    void addScore(int points);
    void showNext();
    void countdown();
    void showEnd();
    void changeColor();
    void shake(Node& target, int frames = 10, float amount = 30) {
        run_->shaker.shake(target, frames, amount);
    }
    void hint();
    // The tiles of the current sentence, in the order they were laid out.
    std::vector<Node*> tiles() const;

protected:
    void fillReview(Node& content) override;

private:
    // The controls of the game screen that the round uses after building it.
    struct GameControls {
        Node& btnExit;
        Node& btnMute;
        Node& btnBc;
        Node& btnHint;
        Node& btnNext;
        Node& holder;   // the choices' tiles
        Node& holder2;  // the right tile, once tapped
        Node& mcHelp;   // the sentence's card
        TextField& sentence;
        Node& mcPractice;
        Node& mcTick;
        TextField& tfRound;
        TextField& tfLives;
        TextField& tfLimit;
        TextField& tfScore;
        TextField* tfBonusInfo;  // the countdown's caption, where the round has captions
        TextField* tfScoreInfo;
        Node* heartMc;                  // the floating heart, where the round has one
        std::vector<Node*> scoredOnly;  // what practice hides: lives, countdown, score
    };

    void buildPreload(Node& layer, Scope& scope);
    GameControls buildGame(Node& layer);
    void startRound();
    Node& makeTile(Node& parent, const std::string& text, int index, float textSize);
    void place(Node& tile);
    // The choices' tiles in `holder`, their text as large as lets them fit the area.
    void layChoices(const std::vector<std::string>& pieces);
    // The tiles of an area laid out afresh by the placement rule, each line centred.
    TileLayout putTiles(Node& area);
    // The lines of tiles that fit between the choices' top and the bottom bar.
    int choiceLines() const;
    // The sentence's size: the largest, down to a floor, at which both views fit the card.
    void fitSentence(TextField& tf, const std::vector<TextSpan>& question,
                     const std::vector<TextSpan>& completed);
    void setRoundLabel();
    void updateHint();
    void showTick(int look);
    // The game screen's controls while it is shown; null otherwise.
    GameControls* ui() { return run_ && run_->controls ? &*run_->controls : nullptr; }

    // What a round runs while its screen is shown: it ends with the screen, so nothing
    // of it outlives the round or reaches another screen.
    struct Run {
        explicit Run(Services& s) : countdown(s.scheduler), shaker(s.scheduler, s.random) {}
        Countdown countdown;
        Shaker shaker;
        Lives lives;
        std::optional<GameControls> controls;
        Handle completion, heartTween, heartDrift, bcTween, tickX, tickY, tickReset;
    };

    const RoundSettings& round_;
    std::vector<SentenceEntry> bank_;
    std::vector<NodeRef> all_;
    std::optional<Run> run_;
    bool roundOver_ = false;
};

}  // namespace lx
