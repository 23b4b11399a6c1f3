#include "topics/word_form/word_form_topic.h"

#include <algorithm>

#include "topics/word_form/card_viewer.h"
#include "topics/word_form/mistakes_viewer.h"

namespace lx {

WordFormTopic::WordFormTopic(Services& services, const FrameSettings& frame, const TypingRules& rules,
                             WordFormBank bank)
    : Topic(services, frame), rules_(rules), bank_(std::move(bank)) {
    // The family's own start-up, after the frame's: the covers of the verb cards start off.
    if (isVerbs() && !store().has("hiding")) store().set("hiding", std::int64_t{2});
    words = bank_.verbs;
    addScreen("game", [this](Node& layer, Scope& scope) {
        score = 0;
        mistakes.clear();
        endlive = false;
        onLeave(scope, [this] { round_.reset(); });
        round_.emplace(*this, layer, scope);
    });
}

WordFormTopic::~WordFormTopic() {
    // The screen shown goes first, while the round and the switch that it resets on leaving
    // still exist.
    closeScreens();
}

std::string WordFormTopic::roundScreen(int) const {
    // The round's own loading bar stands in for a loading screen.
    return "game";
}

void WordFormTopic::switchType() {
    if (isVerbs()) return;
    gameType = gameType == 1 ? 2 : 1;
    showDirection();
}

void WordFormTopic::addMistake(const std::string& record) {
    if (std::find(mistakes.begin(), mistakes.end(), record) == mistakes.end()) mistakes.push_back(record);
}

std::vector<Question> WordFormTopic::roundQuestions() const {
    return isVerbs() ? verbQuestions(words) : nounQuestions(bank_.nouns, gameType == 2);
}

std::int64_t WordFormTopic::badgeBest() const {
    return bestOf(gameType == 2 ? reversedMode : gameMode);
}

// ---- the frame's screens ----

void WordFormTopic::extendMenu(Node& layer, Scope& scope) {
    onLeave(scope, [this] { switch_.reset(); });
    switch_.emplace(buildSwitch(layer));
    if (switch_->btnSwitch) switch_->btnSwitch->onPress = [this] { switchType(); };
    showDirection();
}

void WordFormTopic::extendHowto(Node& layer, Scope&) {
    if (isVerbs()) words = bank_.verbs;  // afresh from the topic's data
    if (gameMode == cardsMode) {
        if (Node* start = layer.find("btnStart")) start->visible = false;
        if (Node* help = layer.find("help")) {
            // The card viewer is the mode's page of help; it lies over the page's own card.
            auto viewer = std::make_unique<CardViewer>(*this);
            viewer->lookTag = cardsMode;
            help->addChildAt(std::move(viewer), 1);
        }
    }
    if (isVerbs()) return;
    if (!store().has("submit")) {
        store().set("submit", std::int64_t{1});
        store().flush();
    }
    // The help page is chosen already: the reversed direction plays by the first mode's page.
    if (gameType == 2 && gameMode == timedMode) gameMode = reversedMode;
    if (gameMode == timedMode || gameMode == reversedMode)
        if (auto* best = dynamic_cast<TextField*>(layer.find("tf_b")); best && bestOf(gameMode) > 0) {
            best->setText("YOUR BEST: " + std::to_string(bestOf(gameMode)));
            best->visible = true;
        }
}

void WordFormTopic::extendOver(Node& layer, Scope&) {
    if (auto* label = dynamic_cast<TextField*>(layer.find("btnWords/label"))) label->setText("MISTAKES");
    if (auto* title = dynamic_cast<TextField*>(layer.find("mcWords/tf_title"))) title->setText("MISTAKES");
    if (!isVerbs()) return;
    addOverMute(layer);
}

void WordFormTopic::fillReview(Node& content) {
    content.add<MistakesViewer>(*this, mistakes);
}

}  // namespace lx
