#include "topics/sentence_gap/sentence_topic.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/widgets.h"
#include "topics/sentence_gap/sentence_views.h"

namespace lx {
namespace {

// The floating heart's move to the right, in units and ms.
constexpr float heartDrift = 50;
constexpr int heartDriftMs = 300;

}  // namespace

SentenceTopic::SentenceTopic(Services& services, const FrameSettings& frame, const RoundSettings& round,
                             std::vector<SentenceEntry> bank)
    : Topic(services, frame), round_(round), bank_(std::move(bank)) {
    addScreen("preload", [this](Node& layer, Scope& scope) { buildPreload(layer, scope); });
    addScreen("game", [this](Node& layer, Scope& scope) {
        run_.emplace(this->services());
        onLeave(scope, [this] { run_.reset(); });
        run_->controls.emplace(buildGame(layer));
        startRound();
    });
}

SentenceTopic::~SentenceTopic() {
    // The round's state goes with the game screen, before the round's members do.
    closeScreens();
}

// ---- preload ----

void SentenceTopic::buildPreload(Node& layer, Scope& scope) {
    const TextMetrics& m = services().metrics;
    ui::addBackground(layer);
    ui::addText(layer, m, "tf_title", std::string(info().title), Stage::width / 2, 250, 30, ui::text,
                Align::Centre, Font::Black);
    ui::addText(layer, m, "tf_ready", "GET READY...", Stage::width / 2, 296, ui::sizeBody, ui::textSecondary,
                Align::Centre);
    auto& track = layer.add<Shape>("track");
    track.roundRect(95 - 4, 346, 208, 22, 11, ui::card);
    auto& scaler = layer.add<Shape>("scaler");
    scaler.x = 95;
    scaler.y = 350;
    scaler.roundRect(0, 0, 200, 14, 7, ui::primary);

    // A fresh copy of the bank in a new random order.
    a = bank_;
    services().random.shuffle(a);
    scope.keep(services().tweens.fromTo(scaler, Prop::Width, 0, 200, 750, [this] { go("game"); }));
}

// ---- round start ----

void SentenceTopic::startRound() {
    score = 0;
    current_a = 0;
    counterS = 0;
    current = 0;
    all_.clear();
    a_played.clear();
    outcomes.clear();
    posX = lineSpace = 0;
    paused = false;
    correctA.clear();
    allow = true;
    roundOver_ = false;

    bool practice = isPractice(gameMode);
    run_->lives.reset(5, practice ? nullptr : &ui()->tfLives);
    if (!practice) {
        if (gameMode == timeLimitMode) timeLimit = round_.roundSeconds;
        run_->countdown.start(timeLimit, [this](int) { countdown(); });
        ui()->mcPractice.visible = false;
        ui()->tfLimit.setText(std::to_string(timeLimit));
        if (gameMode == timeLimitMode)
            if (TextField* cap = ui()->tfBonusInfo) cap->setText("LIMIT");
    } else {
        // Practice has no countdown.
        for (Node* n : ui()->scoredOnly) n->visible = false;
        ui()->mcPractice.visible = true;
        for (TextField* cap : {ui()->tfBonusInfo, ui()->tfScoreInfo})
            if (cap) cap->setText("");
    }
    if (!practice) ui()->tfScore.setText("0");

    Node* next = &ui()->btnNext;
    next->visible = false;
    next->onPress = [this] { showNext(); };
    Node* hintBtn = &ui()->btnHint;
    hintBtn->onPress = [this] { hint(); };
    initSentence();
    ui()->btnBc.onPress = [this] { changeColor(); };
    ui()->btnExit.onPress = [this] { showEnd(); };
    setMute(ui()->btnMute);
}

// ---- laying out a sentence ----

void SentenceTopic::setRoundLabel() {
    int n = (round_.labelFromCounter ? counterS : current_a) + 1;
    std::string label = "ROUND " + std::to_string(n);
    if (gameMode == seriesMode)
        label += "/" + std::to_string(round_.sentencesMode1);
    else if (isPractice(gameMode) && round_.practiceLength > 0)
        label += "/" + std::to_string(round_.practiceLength);
    ui()->tfRound.setText(label);
}

void SentenceTopic::initSentence() {
    if (a.empty()) return;
    const SentenceEntry& e = a[static_cast<std::size_t>(current_a)];
    showTick(1);
    if (gameMode == seriesMode) {
        timeLimit = round_.perSentence;
        ui()->tfLimit.setText(std::to_string(timeLimit));
    }
    setRoundLabel();
    sentence = upperCase(e.sentence);
    a_played.emplace_back(sentence, upperCase(e.answer));
    outcomes.emplace_back();
    Node* panel = &ui()->mcHelp;
    shake(*panel, 15, 10);
    correctA = upperCase(e.answer);
    auto question = questionView(sentence, correctA, round_.gap, ui::text, ui::gap);
    TextField* tf = &ui()->sentence;
    fitSentence(*tf, question.spans, completedView(sentence, correctA, round_.gap, ui::text, ui::gap).spans);
    tf->setSpans(question.spans);
    auto pieces = e.choiceList();
    services().random.shuffle(pieces);
    // The tiles, each line centred on the screen.
    layChoices(pieces);
    posX = lineSpace = 0;
    updateHint();
}

void SentenceTopic::layChoices(const std::vector<std::string>& pieces) {
    Node* holder = &ui()->holder;
    // A long set of choices takes smaller text, a step at a time, rather than a line
    // below the area.
    constexpr float smallestText = 16;
    for (float size = ui::sizeTile;; size -= 1) {
        holder->clearChildren();
        all_.clear();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Node& tile = makeTile(*holder, upperCase(pieces[i]), static_cast<int>(i), size);
            tile.onPress = [this, &tile] { tapWord(tile); };
            all_.emplace_back(&tile);
        }
        if (putTiles(*holder).lines <= choiceLines() || size <= smallestText) return;
    }
}

TileLayout SentenceTopic::putTiles(Node& area) {
    std::vector<float> widths;
    for (auto& tile : area.children()) widths.push_back(static_cast<float>(tile->tag("w")));
    TileLayout layout = layTiles(widths, placement);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        Node& tile = *area.children()[i];
        tile.x = layout.at[i].x;
        tile.y = layout.at[i].y;
        // A tile that is shaking shakes about its new place.
        run_->shaker.moveStart(tile, layout.at[i]);
    }
    area.x = Stage::width / 2 - layout.width / 2;
    return layout;
}

void SentenceTopic::place(Node& tile) {
    TileCursor cursor{posX, lineSpace};
    Point at = placeTile(cursor, static_cast<float>(tile.tag("w")), placement);
    tile.x = at.x;
    tile.y = at.y;
    posX = cursor.x;
    lineSpace = cursor.y;
}

// ---- tap ----

void SentenceTopic::tapWord(Node& tile) {
    if (!allow || tile.tag("dead") == 1) return;
    auto* tf = dynamic_cast<TextField*>(tile.find("tf"));
    bool right = tf && tf->text() == correctA;
    if (right) {
        tile.onPress = nullptr;
        current = 1;
        if (round_.holdCountdown) paused = true;
        Node* answers = &ui()->holder2;
        auto owned = tile.parent()->removeChild(tile);
        Node& moved = answers->addChild(std::move(owned));
        posX = lineSpace = 0;
        place(moved);
        answers->x = Stage::width / 2 - moved.tag("w") / 2;
        putTiles(ui()->holder);  // the choices left close up
        playSound(round_.comboSound);
        showTick(2);
        outcomes.back().finished = true;
    } else {
        tile.alpha = round_.wrongOpacity;
        tile.setTag("tried", 1);
        auto& wrongTaps = outcomes.back().wrongTaps;
        if (tf && std::find(wrongTaps.begin(), wrongTaps.end(), tf->text()) == wrongTaps.end())
            wrongTaps.push_back(tf->text());
        updateHint();
        showTick(3);
        if (round_.floatingHeart)
            if (Node* heart = ui()->heartMc) {
                // Seen only while it floats: at rest it would stand over the lives icon. It
                // drifts right off the icon before it rises past the exit button, and goes up
                // between that button and the round's label.
                heart->visible = true;
                run_->heartTween = services().tweens.fromTo(*heart, Prop::Y, 38.4f, -83, 1000,
                                                            [heart] { heart->visible = false; });
                run_->heartDrift = services().tweens.fromTo(*heart, Prop::X, 0, heartDrift, heartDriftMs);
            }
        shake(tile, 10, 10);
        playSound(round_.wrongSound);
        if (!isPractice(gameMode)) addScore(-5);
        if (roundOver_) return;
    }
    checkLevelComplete();
}

void SentenceTopic::showTick(int look) {
    if (!ui()) return;
    Node* tick = &ui()->mcTick;
    run_->tickX.cancel();
    run_->tickY.cancel();
    run_->tickReset.cancel();
    tick->setLook(look);
    tick->scaleX = tick->scaleY = 1;
    if (look == 1) return;
    auto settle = [this] {
        // The tick holds its last look while taps are closed, and goes blank otherwise.
        if (allow)
            if (GameControls* u = ui()) u->mcTick.setLook(1);
    };
    if (look == 2 && !round_.tickAnimates) return;
    // A short pop-in; the tick then holds or goes blank.
    run_->tickX = services().tweens.fromTo(*tick, Prop::ScaleX, 0.4f, 1, 180);
    run_->tickY = services().tweens.fromTo(*tick, Prop::ScaleY, 0.4f, 1, 180);
    run_->tickReset = services().scheduler.after(600, settle);
}

// ---- completion ----

void SentenceTopic::checkLevelComplete() {
    if (current != 1) return;
    allow = false;
    updateHint();
    auto view = completedView(sentence, correctA, round_.gap, ui::text, ui::gap);
    ui()->sentence.setSpans(view.spans);
    int delay = isPractice(gameMode) ? round_.completionDelayPractice : round_.completionDelay;
    run_->completion = services().scheduler.after(delay, [this] { wordComplete(); });
}

void SentenceTopic::wordComplete() {
    if (roundOver_) return;
    if (gameMode == seriesMode)
        addScore(timeLimit);
    else if (gameMode == timeLimitMode)
        addScore(15);
    if (roundOver_) return;
    if (!isPractice(gameMode)) {
        showNext();
        return;
    }
    Node* next = &ui()->btnNext;
    next->visible = true;
    ui()->holder.visible = false;
    if (round_.practiceLength > 0 && current_a + 1 >= round_.practiceLength) next->setLook(2);
}

// ---- next sentence ----

void SentenceTopic::showNext() {
    if (roundOver_) return;
    if (round_.holdCountdown) paused = false;
    bool reshuffled = false;
    if (round_.reshuffleWhenUsedUp && current_a >= static_cast<int>(a.size()) - 1) {
        services().random.shuffle(a);
        reshuffled = true;
    }
    ui()->btnNext.visible = false;
    ui()->holder.visible = true;
    allow = true;
    all_.clear();
    run_->shaker.stopAll();
    ui()->holder.clearChildren();
    ui()->holder2.clearChildren();
    current_a = reshuffled ? 0 : current_a + 1;
    if (round_.labelFromCounter) ++counterS;
    posX = lineSpace = 0;
    current = 0;
    ui()->btnHint.visible = true;
    bool limited = gameMode == seriesMode || (isPractice(gameMode) && round_.practiceLength > 0);
    int length = gameMode == seriesMode ? round_.sentencesMode1 : round_.practiceLength;
    if (limited && current_a == length) {
        showEnd();
        return;
    }
    if (!round_.reshuffleWhenUsedUp && current_a >= static_cast<int>(a.size())) {
        showEnd();  // a bank shorter than a round: nothing left to lay out
        return;
    }
    initSentence();
}

// ---- score, countdown, end ----

void SentenceTopic::addScore(int points) {
    score = changePoints(score, points);
    if (GameControls* u = ui()) u->tfScore.setText(std::to_string(score));
    if (points < 0 && run_->lives.lose()) showEnd();
}

void SentenceTopic::countdown() {
    if (roundOver_ || screen() != "game") return;
    if (round_.holdCountdown && paused) return;
    timeLimit = std::max(0, timeLimit - 1);
    run_->countdown.set(timeLimit);
    if (GameControls* u = ui()) u->tfLimit.setText(std::to_string(timeLimit));
    if (gameMode == timeLimitMode && timeLimit == 0) showEnd();
}

void SentenceTopic::showEnd() {
    if (roundOver_) return;
    roundOver_ = true;
    // Leaving the screen ends the round's timers and animations; until then nothing
    // pending acts on the ended round.
    run_->countdown.stop();
    run_->completion.cancel();
    run_->tickReset.cancel();
    endRound(score);
}

// ---- colours ----

void SentenceTopic::changeColor() {
    if (!ui()) return;
    Node* bc = &ui()->btnBc;
    if (std::fmod(bc->rotation, 180.f) != 0) return;
    run_->bcTween = services().tweens.to(*bc, Prop::Rotation, bc->rotation + 180, 200);
    for (auto& ref : all_) {
        Node* tile = ref.get();
        if (!tile) continue;
        Node* back = tile->find("BC");
        int own = static_cast<int>(tile->tag("bg"));
        back->setLook(back->look() == 4 ? own : 4);
    }
}

std::vector<Node*> SentenceTopic::tiles() const {
    std::vector<Node*> out;
    for (auto& ref : all_)
        if (Node* n = ref.get()) out.push_back(n);
    return out;
}

namespace {

// A wrong tile the hint may still fade: neither faded nor tapped already.
bool fadeable(const Node& tile, const std::string& answer) {
    auto* tf = dynamic_cast<const TextField*>(tile.find("tf"));
    return tf && tf->text() != answer && tile.tag("dead") != 1 && tile.tag("tried") != 1;
}

}  // namespace

void SentenceTopic::hint() {
    // Practice only: fades one wrong tile, which stops answering.
    if (!isPractice(gameMode) || !allow) return;
    for (Node* tile : tiles()) {
        if (!fadeable(*tile, correctA)) continue;
        tile->setTag("dead", 1);
        tile->alpha = 0.15f;
        tile->onPress = nullptr;
        break;
    }
    updateHint();
}

void SentenceTopic::updateHint() {
    // Bright and pressable only while it can fade something: in practice, while the
    // sentence is open and a wrong tile is still untouched.
    if (!ui()) return;
    Node* btn = &ui()->btnHint;
    bool can = isPractice(gameMode) && allow;
    if (can) {
        auto open = tiles();
        can = std::any_of(open.begin(), open.end(), [this](Node* t) { return fadeable(*t, correctA); });
    }
    ui::setEnabled(*btn, can);
}

// ---- review ----

namespace {

// The review's card, and the row at its foot that tells how the sentence went.
constexpr float cardW = 326, cardH = 272, verdictY = cardH - 34;

// The review's verdict on a sentence: its mark's look and the line beside it.
constexpr int markRight = 1, markWrong = 2, markUnfinished = 3;

std::pair<int, std::string> verdict(const SentenceTopic::Outcome& o) {
    std::string line;
    if (!o.wrongTaps.empty()) {
        line = "YOU TAPPED: ";
        for (std::size_t i = 0; i < o.wrongTaps.size(); ++i) line += (i ? ", " : "") + o.wrongTaps[i];
    }
    if (!o.finished) line += line.empty() ? "NOT FINISHED" : " \u00B7 NOT FINISHED";
    if (!o.wrongTaps.empty()) return {markWrong, line};
    return o.finished ? std::pair{markRight, std::string("RIGHT FIRST TIME")}
                      : std::pair{markUnfinished, line};
}

Node& addMark(Node& parent, float cx, float cy) {
    auto& mark = parent.add<Node>("mcMark");
    mark.takesInput = false;
    mark.childrenTakeInput = false;
    auto& right = mark.add<Shape>("right");
    right.lookTag = markRight;
    right.circle(cx, cy, 15, ui::right);
    ui::drawTick(right, cx, cy + 1, 20, ui::text);
    auto& wrong = mark.add<Shape>("wrong");
    wrong.lookTag = markWrong;
    wrong.circle(cx, cy, 15, ui::wrong);
    ui::drawCross(wrong, cx, cy, 18, ui::text);
    auto& open = mark.add<Shape>("unfinished");
    open.lookTag = markUnfinished;
    open.circle(cx, cy, 15, ui::textSecondary);
    open.circle(cx, cy, 12.5f, ui::cardLight);
    open.roundRect(cx - 7, cy - 1.5f, 14, 3, 1.5f, ui::textSecondary);
    return mark;
}

}  // namespace

void SentenceTopic::fillReview(Node& content) {
    const TextMetrics& m = services().metrics;
    auto& panel = content.add<Node>("mcHelp");
    auto& card = panel.add<Shape>("card");
    card.roundRect(0, 0, cardW, cardH, ui::corner, ui::cardLight);
    auto& tf = panel.add<TextField>(m, "tf");
    tf.setStyle(Font::Bold, ui::sizeSentence, ui::text, Align::Centre);
    tf.boxWidth = 300;
    tf.wrap = true;
    tf.x = 13;
    tf.y = 24;
    // How the player did with the sentence: a mark and a line beside it.
    card.rect(16, verdictY - 26, cardW - 32, 1.5f, ui::line);
    auto& mark = addMark(panel, 32, verdictY);
    auto& said = ui::addText(panel, m, "tf_mark", "", 56, 0, 15, ui::text, Align::Left, Font::Black);
    said.boxWidth = cardW - 56 - 14;
    said.wrap = true;
    auto& counter = ui::addText(content, m, "tf_lives", "", 163, cardH + 20, ui::sizeBody, ui::textSecondary,
                                Align::Centre, Font::Black);
    auto& next = ui::addButton(content, m, "btnNext", "NEXT", 93, cardH + 56, 140, 52);
    auto position = std::make_shared<int>(-1);
    auto step = [this, position, &tf, &counter, &mark, &said] {
        int n = static_cast<int>(a_played.size());
        if (n == 0) return;
        ++*position;
        auto k = static_cast<std::size_t>(*position);
        counter.setText(std::to_string(*position + 1) + "/" + std::to_string(n));
        const auto& [s, answer] = a_played[k];
        tf.setSpans(completedView(s, answer, round_.gap, ui::text, ui::gap).spans);
        auto [look, line] = verdict(k < outcomes.size() ? outcomes[k] : Outcome{});
        mark.setLook(look);
        said.setText(line);
        said.y = verdictY - said.textHeight() / 2;
        if (*position >= n - 1) *position = -1;
    };
    next.onPress = step;
    if (a_played.size() == 1) next.visible = false;
    step();
}

}  // namespace lx
