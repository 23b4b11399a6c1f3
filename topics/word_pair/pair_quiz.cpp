// The true-or-false and choice-of-four rounds: their timers, points, lives and extra
// lives, and the items they ask.

#include <algorithm>

#include "platform/points.h"
#include "platform/ui/palette.h"
#include "topics/word_pair/pair_controls.h"

namespace lx {
namespace {

constexpr float wordWidth = Stage::width - 2 * ui::margin - 32;
constexpr float optionWidth = Stage::width - 2 * ui::margin - 80;

}  // namespace

// The balance is read from storage even when no quiz screen is built. Only the text beside the
// hearts needs quiz_, and it is left blank at zero or in a mode other than the two quiz modes.
void PairTopic::setExtra() {
    extraLives = storedPoints("extraLives");
    if (!quiz_) return;
    bool shown = extraLives > 0 && (gameMode == trueOrFalse || gameMode == choice);
    quiz_->tfExtra.setText(shown ? "+" + std::to_string(extraLives) : "");
}

// The first item is asked before the clock starts, because asking may itself end the round. The
// roundOver_ test after it then returns before a countdown can run on a finished round.
void PairTopic::startQuiz(bool choiceRound) {
    QuizControls& c = *quiz_;
    roundOver_ = false;
    rights_ = wrongs_ = 0;
    score = 0;
    limit = choiceRound ? 90 : 75;
    run_->lives.reset(3, nullptr,
                      {NodeRef(c.lifeIcons[0]), NodeRef(c.lifeIcons[1]), NodeRef(c.lifeIcons[2])});
    setExtra();
    c.tfLimit.setText(std::to_string(limit));
    c.tfScore.setText("0");
    if (choiceRound) {
        for (Node* o : c.options) {
            int number = static_cast<int>(o->tag("num"));
            o->onPress = [this, number] { answer(number); };
        }
        askChoice();
    } else {
        askTrueOrFalse();
        // The two buttons send the same 1 and 0 that askTrueOrFalse draws into correct, so
        // answer() can compare numbers in both kinds of round.
        c.btnTrue->onPress = [this] { answer(1); };
        c.btnFalse->onPress = [this] { answer(0); };
    }
    c.btnExit.onPress = [this] { showEnd(); };
    if (roundOver_) return;  // a list with nothing to ask
    // In practice the timer ticks but the clock stands still.
    run_->countdown.start(limit, [this](int) { countdown(); });
    run_->countdown.hold(practice);
    if (practice) c.mcPractice.setLook(2);
    setMute(c.btnMute);
}

void PairTopic::countdown() {
    if (roundOver_ || !run_) return;
    limit = run_->countdown.left();
    TextField* shown = quiz_      ? &quiz_->tfLimit
                       : pairs_   ? &pairs_->tfLimit
                       : letters_ ? &letters_->tfJoke
                                  : nullptr;
    if (shown) shown->setText(std::to_string(limit));
    if (limit > 0) return;
    // The letter-guess round's clock fails the item; the others' end the round.
    if (letters_)
        failItem();
    else
        showEnd();
}

// Called when a pair is asked or dealt, before any reply, so mistakes also holds pairs the player
// gets right.
void PairTopic::record(const WordPair& pair) {
    mistakes.push_back(upperCase(pair.first) + " - " + upperCase(pair.partner));
}

void PairTopic::askTrueOrFalse() {
    QuizControls& c = *quiz_;
    correct = services().random.below(2);
    if (current < 0 || current >= static_cast<int>(words.size())) {
        showEnd();
        return;
    }
    const WordPair& item = words[static_cast<std::size_t>(current)];
    record(item);
    fitText(c.tf1, upperCase(item.first), 32, wordWidth);
    std::string shown = item.partner;
    // If falseOffer finds no usable word, correct turns back to 1 and the true partner stays on
    // show, so the stored answer still matches the text.
    if (correct == 0) {
        // Another first word, never one that would make "false" the wrong answer.
        if (auto other = falseOffer(words, static_cast<std::size_t>(current), bank_->partners))
            shown = words[*other].first;
        else
            correct = 1;
    }
    offered = {upperCase(shown)};
    fitText(*c.tf2, offered[0], 32, wordWidth);
}

void PairTopic::askChoice() {
    QuizControls& c = *quiz_;
    // A question needs five pairs from current onward, and answer() moves on by four. With 13
    // pairs, questions come at 0, 4 and 8, and at 12 only one pair is left, so the round ends.
    if (static_cast<int>(words.size()) - current < 5) {
        showEnd();
        return;
    }
    const WordPair& item = words[static_cast<std::size_t>(current)];
    fitText(c.tf1, upperCase(item.first), 32, wordWidth);
    record(item);
    correct = 1 + services().random.below(4);
    std::vector<std::string> wrong =
        wrongOptions(words, static_cast<std::size_t>(current), 3, bank_->partners);
    // Wrong texts fill the places around the right one in order. With correct at 3 and a single
    // wrong text, the places read wrong, empty, partner, empty, and the second and fourth options
    // are hidden.
    offered.assign(4, "");
    std::size_t next = 0;
    for (int k = 1; k <= 4; ++k) {
        std::string& text = offered[static_cast<std::size_t>(k - 1)];
        if (k == correct)
            text = upperCase(item.partner);
        else if (next < wrong.size())
            text = upperCase(wrong[next++]);
        Node& option = *c.options[static_cast<std::size_t>(k - 1)];
        // A bank too small for three other partners leaves an option out.
        option.visible = !text.empty();
        if (auto* tf = dynamic_cast<TextField*>(option.child("tf"))) fitText(*tf, text, 22, optionWidth);
    }
}

void PairTopic::answer(int number) {
    if (roundOver_ || !quiz_ || !run_) return;
    bool choiceRound = screen() == "game2";
    if (number == correct) {
        ++rights_;
        score = changePoints(score, 10);
        showTick(true);
        playSound("right", 2);
    } else {
        ++wrongs_;
        score = changePoints(score, -3);
        showTick(false);
        run_->shaker.shake(quiz_->card, 8, 10);
        // Lives are read after this call, since a miss paid for by an extra life leaves them
        // unchanged. At zero the method returns before another item is asked.
        spendOrLose();
        playSound("wrong", 1);
        if (lives() == 1) quiz_->lifeIcons[0]->setLook(2);
        if (lives() == 0) {
            showEnd();
            return;
        }
    }
    quiz_->tfScore.setText(std::to_string(score));
    current += choiceRound ? 4 : 1;
    if (choiceRound)
        askChoice();
    else
        askTrueOrFalse();
}

void PairTopic::spendOrLose() {
    QuizControls& c = *quiz_;
    if (extraLives > 0) {
        --extraLives;
        c.tfExtra.setText(extraLives > 0 ? "+" + std::to_string(extraLives) : "");
        return;
    }
    c.tfExtra.setText("");
    // Practice hides the icon of the life that would go, and keeps every life.
    if (practice) {
        // Three lives give index 2, the last icon. Practice takes no life, so later misses pick
        // the same icon again.
        if (Node* icon = c.lifeIcons[static_cast<std::size_t>(std::clamp(lives(), 1, 3) - 1)])
            icon->visible = false;
        return;
    }
    run_->lives.lose();
}

void PairTopic::showTick(bool right) {
    Node& tick = quiz_->tick;
    // The previous mark's steps must be cancelled first. An answer 300 after the last one would
    // otherwise have its mark cleared by the old 450 timer after only 150.
    run_->tickX.cancel();
    run_->tickY.cancel();
    run_->tickFade.cancel();
    run_->tickClear.cancel();
    tick.setLook(right ? 2 : 3);
    // A fade cut short can leave the mark partly transparent, so full alpha is restored here.
    tick.alpha = 1;
    Tweens& tweens = services().tweens;
    run_->tickX = tweens.fromTo(tick, Prop::ScaleX, 0.5f, 1, 150);
    run_->tickY = tweens.fromTo(tick, Prop::ScaleY, 0.5f, 1, 150);
    // The mark stays a moment, then fades; the next answer may come at any time.
    run_->tickClear = services().scheduler.after(450, [this] {
        // The screen may have closed during the wait, so both pointers are tested again before
        // use.
        if (!quiz_ || !run_) return;
        run_->tickFade = services().tweens.fromTo(quiz_->tick, Prop::Alpha, 1, 0, 150, [this] {
            if (quiz_) quiz_->tick.setLook(1);
        });
    });
}

}  // namespace lx
