#pragma once
// The sentence gap round: a sentence with a gap, word tiles to choose from, points,
// lives and countdowns; played by the six sentence topics on the topic frame.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "topic_frame/topic.h"
#include "topics/sentence_gap/bank.h"
#include "topics/sentence_gap/round_settings.h"

namespace lx {

class SentenceTopic : public Topic {
public:
    SentenceTopic(Services& services, const FrameSettings& frame, const RoundSettings& round,
                  std::vector<SentenceEntry> bank);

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
    int lives = 5;
    int timeLimit = 0;
    bool allow = true;
    bool paused = false;
    float posX = 0, lineSpace = 0;
    static constexpr float spacer = 15, spacerY = 58;

    const RoundSettings& round() const { return round_; }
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
    void shake(Node& target, int frames = 10, float amount = 30);
    void hint();
    // The tiles of the current sentence, in the order they were laid out.
    std::vector<Node*> tiles() const;

protected:
    void fillReview(Node& content) override;

private:
    void buildPreload(Node& layer, Scope& scope);
    void buildGame(Node& layer, Scope& scope);
    void startRound();
    Node& makeTile(Node& parent, const std::string& text, int index);
    void place(Node& tile);
    void setRoundLabel();
    void updateHint();
    void showTick(int look);
    TextField* field(const char* path);
    Node* control(const char* path);

    const RoundSettings& round_;
    std::vector<SentenceEntry> bank_;
    std::vector<NodeRef> all_;
    Handle tm_, completion_, heartTween_, bcTween_, tickTweenX_, tickTweenY_, tickReset_;
    bool roundOver_ = false;
    struct ShakeState {
        NodeRef target;
        int time = 0;
        float max = 0;
        Point start;
        Handle frame;
    };
    std::map<Node*, ShakeState> shakes_;
};

}  // namespace lx
