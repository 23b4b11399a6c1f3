/*
 * Runs one round of typed answers, from the loading screen through a shuffled list of questions to
 * the final score. Taps and keyboard events both end in the same few methods, which edit the
 * active field, check the word or go on. The check button's look is the state of the round: check,
 * next or end. While `allow` is true the word is open for typing and the clock counts; a check
 * clears it and holds the clock, and nextWord restores both. After endGame the round must not be
 * touched again, because leaving the screen ends it.
 */
#include "topics/word_form/typing_round.h"

#include <algorithm>

#include "platform/points.h"
#include "topics/word_form/word_form_topic.h"

namespace lx {

// Only the loading screen is built here. controls_ stays empty until ready() fills it, so code
// that can run earlier has to test it first.
TypingRound::TypingRound(WordFormTopic& topic, Node& layer, Scope& scope)
    : topic_(topic),
      rules_(topic.rules()),
      layer_(layer),
      scope_(scope),
      countdown_(topic.services().scheduler),
      shaker_(topic.services().scheduler, topic.services().random) {
    // A new random order of the bank each time the screen is shown.
    a = topic_.roundQuestions();
    topic_.services().random.shuffle(a);
    current = 0;
    buildLoading(layer_);
}

// Before the controls exist this returns a reference to a static empty string, which outlives the
// call.
const std::string& TypingRound::typed(int i) const {
    static const std::string none;
    return controls_ ? controls_->fields[static_cast<std::size_t>(i)].tf.text() : none;
}

// ---- the game state ----

void TypingRound::ready() {
    loading_.cancel();
    // The loading nodes go first, since the game is built on the same layer.
    layer_.clearChildren();
    controls_.emplace(buildGame(layer_));
    startGame();
}

void TypingRound::startGame() {
    Controls& c = *controls_;
    allow = true;
    limit = rules_.timeLimit;
    bonusScore = rules_.firstBonus;
    score = 0;
    relax = topic_.getRelax();
    // The resting height of the bonus is read before any rise can move it; nextWord puts the field
    // back to it.
    currentHome_ = c.tfCurrent.y;
    std::vector<NodeRef> icons;
    if (rules_.lifeIcons)
        for (Node* n : c.l) icons.emplace_back(n);
    lives_.reset(rules_.lives, c.tfLives, std::move(icons));

    active_ = 0;
    if (rules_.forms > 1) c.fields[0].bc.setLook(selected);
    c.tfCurrent.setText(std::to_string(bonusScore));
    c.tfLimit.setText(std::to_string(limit));
    // Practice leaves the clock unstarted, so countdown() does not run and neither the limit nor
    // the bonus moves.
    if (!relax) countdown_.start(limit, [this](int) { countdown(); });

    c.btnOver.onPress = [this] { endGame(); };
    c.btnCheck.onPress = [this] { checkResult(); };
    c.btnSame.onPress = [this] { sameWord(); };
    for (int i = 0; i < rules_.forms; ++i)
        c.fields[static_cast<std::size_t>(i)].node.onPress = [this, i] {
            // One press handler serves both phases: after a check it reveals the answer, before it
            // the press selects the field. With a single form there is nothing to select.
            Field& f = controls_->fields[static_cast<std::size_t>(i)];
            if (f.reveals)
                showAnswer(i);
            else if (f.selects && rules_.forms > 1)
                setMe(i);
        };
    initWord();

    if (relax) {
        // tfLives can be null, hence the test before hiding it.
        for (Node* n : {static_cast<Node*>(&c.tfLimit), static_cast<Node*>(&c.tfCurrent),
                        static_cast<Node*>(c.tfLives)})
            if (n) n->visible = false;
        for (Node* n : c.l) n->visible = false;
        c.livesPill.visible = false;  // the practice sign stands over the time and the bonus
        c.tfScoreCaption.setText("WORD");
    } else {
        // initWord writes the score field only in practice, where it shows the word's number, so a
        // round with points sets its 0 here.
        c.tfScore.setText("0");
    }
    c.mcPractice.visible = relax != 0;
    if (c.bestBadge) {
        std::int64_t best = topic_.badgeBest();
        c.bestBadge->visible = best > 0 && !relax;  // the best to beat, where there is one to beat
        if (auto* tf = dynamic_cast<TextField*>(c.bestBadge->find("tf")))
            tf->setText("BEST " + std::to_string(best));
    }
    keys_ = topic_.services().stage.listenKeys([this](const KeyPress& k) { keyPressed(k); });
    showCaret();
}

void TypingRound::initWord() {
    if (a.empty()) return;
    Controls& c = *controls_;
    word = question().word;
    c.tfWord.setText(word);
    shake(c.mc, 15, 10);
    if (c.tff) c.tff->setText(topic_.gameType == 2 ? "THE SINGULAR OF" : "THE PLURAL OF");
    c.mcAnswer.visible = false;
    if (relax) c.tfScore.setText(std::to_string(current + 1));
}

// ---- typing ----

void TypingRound::pressLook(Node& control) {
    // The key lights up and fades, whichever way it was pressed.
    if (Node* bc = control.child("bc"))
        scope_.keep(topic_.services().tweens.fromTo(*bc, Prop::Alpha, 1, 0, 180));
}

// The text is measured with the new letter added before anything is written, so a refused letter
// leaves the field, the caret and the sound untouched.
void TypingRound::writeChar(const std::string& letter) {
    if (!allow) return;
    Field& f = controls_->fields[static_cast<std::size_t>(active_)];
    std::string next = f.tf.text() + letter;
    // The field shows no more than fits it: a letter past its width is refused.
    if (topic_.services().metrics.width(f.tf.font, f.tf.size, next) > f.room) {
        shake(f.node, 10, 10);
        return;
    }
    f.tf.setText(next);
    showCaret();
    topic_.playSound("clickSound");
    if (Node* key = controls_->keyboard.keyFor(letter)) pressLook(*key);
}

void TypingRound::erase() {
    if (!allow) return;
    topic_.playSound("clickSound");
    Field& f = controls_->fields[static_cast<std::size_t>(active_)];
    std::string t = f.tf.text();
    // The test is needed because pop_back on an empty string is undefined; erasing an empty field
    // still clicks and lights the key.
    if (!t.empty()) t.pop_back();
    f.tf.setText(t);
    showCaret();
    if (Node* back = controls_->keyboard.erase) pressLook(*back);
}

void TypingRound::sameWord() {
    if (!allow) return;
    topic_.playSound("clickSound");
    // The word replaces whatever was typed in the active field; it is not added to it.
    controls_->fields[static_cast<std::size_t>(active_)].tf.setText(word);
    showCaret();
    pressLook(controls_->btnSame);
}

// All boxes are set plain before the chosen one is marked, so only one can look selected.
void TypingRound::setMe(int field) {
    Controls& c = *controls_;
    for (Field& f : c.fields) f.bc.setLook(plain);
    Field& f = c.fields[static_cast<std::size_t>(field)];
    f.bc.setLook(selected);
    active_ = field;
    showCaret();
    topic_.playSound("clickSound");
    if (f.cc) f.cc->visible = false;  // and it stays hidden until the round ends
}

void TypingRound::keyPressed(const KeyPress& key) {
    if (!controls_ || ended) return;
    Controls& c = *controls_;
    switch (key.kind) {
        case KeyPress::Kind::Letter:
            c.keyboard.type(std::string(1, key.letter));
            break;
        case KeyPress::Kind::Erase:
            erase();
            break;
        case KeyPress::Kind::Enter:
            // The handler is copied before it runs, because a press at no lives ends the round and
            // leaves the screen that holds the button.
            if (auto press = c.btnCheck.onPress) press();
            break;
        case KeyPress::Kind::Tab: {
            // With two forms this goes 0, 1, 0; with one form the result is the active field
            // itself and nothing happens. After a check `selects` is false, so tab does nothing
            // then either.
            int other = (active_ + 1) % rules_.forms;
            if (allow && other != active_ && c.fields[static_cast<std::size_t>(other)].selects) setMe(other);
            break;
        }
    }
}

// ---- the clock ----

void TypingRound::countdown() {
    // A tick that arrives while a checked word shows, or after the end, must not cost time or
    // bonus.
    if (!allow || ended) return;
    // The limit is taken from the clock, while the bonus is counted down here, one a tick, and
    // stops at 0.
    limit = countdown_.left();
    if (bonusScore > 0) --bonusScore;
    controls_->tfLimit.setText(std::to_string(limit));
    controls_->tfCurrent.setText(std::to_string(bonusScore));
    if (limit == 0) {
        allow = false;
        endGame();
    }
}

// ---- checking ----

void TypingRound::showScore() {
    if (!relax) controls_->tfScore.setText(std::to_string(score));
}

void TypingRound::showCaret() {
    for (std::size_t i = 0; i < controls_->fields.size(); ++i) {
        Field& f = controls_->fields[i];
        f.caret.visible = allow && static_cast<int>(i) == active_;
        // The caret stands 3 units past half the text's width from tf.x: text 40 wide puts it at
        // tf.x + 23, an empty field at tf.x + 3.
        f.caret.x = f.tf.x + f.tf.textWidth() / 2 + 3;
    }
}

// The look decides what a press means. A press on the next or end look is ignored until
// checkedHoldMs have passed since the check, so a double tap cannot skip the marks.
void TypingRound::checkResult() {
    Controls& c = *controls_;
    int look = c.btnCheck.look();
    if (look != checkLook && topic_.services().scheduler.now() - checkedAt_ < checkedHoldMs) return;
    for (Field& f : c.fields)
        if (f.cc) f.cc->visible = false;
    if (look == nextLook || (look == endLook && rules_.endsAtOnce)) {
        nextWord();
        return;
    }
    if (look == endLook) {
        endGame();
        return;
    }

    const Question& q = question();
    std::int64_t points = 0;
    std::vector<bool> wrong;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        Field& f = c.fields[i];
        bool right = q.forms[i].accepts(f.tf.text());
        wrong.push_back(!right);
        // The points are summed over the fields and applied once below, so a wrong and a right
        // verb form give -5 + 10 = 5 even from a score of 0.
        points += right ? rules_.rightPoints : rules_.wrongPoints;
        f.mark.setLook(right ? markRight : markWrong);
        if (rules_.forms == 1) {
            f.bc.setLook(right ? rightLook : wrongLook);
            if (!right) shake(f.node, 15, 10);
        }
        if (!right && !relax) lives_.lose();
    }
    bool anyWrong = std::find(wrong.begin(), wrong.end(), true) != wrong.end();
    if (anyWrong) {
        topic_.playSound("wrong");
        // The record: the word and its expected forms, then which were wrong when several are asked.
        std::string record = word;
        // For GO with only its first form wrong the record is GO-WENT-GONE-1-0; with one form
        // asked the flags are left out.
        for (const AskedForm& f : q.forms) record += "-" + f.answer;
        if (q.forms.size() > 1)
            for (bool w : wrong) record += w ? "-1" : "-0";
        topic_.addMistake(record);
        c.tfAnswer.setText(rules_.forms > 1 ? "TAP A BOX TO SEE ITS ANSWER"
                                            : "TAP THE BOX TO SEE THE ANSWER");
        c.mcAnswer.visible = true;
    } else {
        topic_.playSound("correct");
        // The bonus is added only when each form is right, and whatever is left of it counts in
        // full.
        points += bonusScore;
        // The bonus rises off its pill, then goes.
        bonusRise_ =
            topic_.services().tweens.to(c.tfCurrent, Prop::Y, currentHome_ - 15, 200, [this] { hideSc(); });
    }
    score = changePoints(score, points);
    showScore();

    // From here the word is closed: typing is refused, the clock is held, and pressing a field
    // reveals its answer. This comes before the test of the lives, so the marks are complete even
    // when the round is over.
    allow = false;
    countdown_.hold(true);
    showCaret();
    checkedAt_ = topic_.services().scheduler.now();
    c.btnCheck.setLook(nextLook);
    for (Field& f : c.fields) {
        if (rules_.forms > 1) f.bc.setLook(plain);
        f.selects = false;
        f.reveals = true;
    }
    // With lives left, or in practice, the button keeps the next look set above. Otherwise the
    // round ends at once or the end look replaces it.
    if (relax || lives_.left() > 0) return;
    if (rules_.endsAtOnce) {
        endGame();
        return;
    }
    topic_.playSound("endSound", 1);
    topic_.endlive = true;
    c.btnCheck.setLook(endLook);
}

void TypingRound::hideSc() {
    if (controls_) controls_->tfCurrent.setText("");
}

void TypingRound::showAnswer(int field) {
    Controls& c = *controls_;
    Field& f = c.fields[static_cast<std::size_t>(field)];
    const AskedForm& form = question().forms[static_cast<std::size_t>(field)];
    // A single form shows its answer as right and stays revealable, so another tap repeats the
    // same result.
    if (rules_.forms == 1) {
        f.tf.setText(form.answer);
        f.bc.setLook(rightLook);
        f.mark.setLook(markRight);
        c.tfAnswer.setText("THE RIGHT ANSWER");
        c.mcAnswer.visible = true;
        return;
    }
    f.tf.setText(form.whole);
    // Both variants together may be wider than any one typed form: they take a smaller size.
    while (f.tf.size > 14 && f.tf.textWidth() > f.room) f.tf.size -= 1;
    // The mark is tested before it is changed: the click is heard only when the reveal turns a
    // wrong mark right.
    if (f.mark.look() != markRight) topic_.playSound("clickSound");
    f.mark.setLook(markRight);
    f.reveals = false;
}

void TypingRound::nextWord() {
    Controls& c = *controls_;
    // The rise is cancelled before the field goes home; left running it would move the new bonus
    // and then blank it.
    bonusRise_.cancel();
    c.tfCurrent.y = currentHome_;
    bonusScore = rules_.laterBonus;
    c.tfCurrent.setText(std::to_string(bonusScore));
    ++current;
    // Past the last question the same list is shuffled again, so a word returns only after the
    // others have been shown.
    if (current >= static_cast<int>(a.size())) {
        topic_.services().random.shuffle(a);
        current = 0;
    }
    for (Field& f : c.fields) {
        f.tf.setText("");
        // A reveal may have shrunk the text, and writeChar measures with this size, so it is
        // restored for the new word.
        f.tf.size = fieldTextSize;
        f.reveals = false;
        f.selects = true;
        f.mark.setLook(markNone);
        f.bc.setLook(plain);
    }
    c.btnCheck.setLook(checkLook);
    allow = true;
    countdown_.hold(false);
    initWord();
    active_ = 0;
    if (rules_.forms > 1) c.fields[0].bc.setLook(selected);
    showCaret();
}

// ---- the end ----

void TypingRound::endGame() {
    // The time running out, the last life and the buttons can all lead here, and the score must be
    // handed over only once.
    if (ended) return;
    ended = true;
    allow = false;
    // The clock, the shakes, the rise and the key listener are stopped before the screen is left,
    // so that none of them calls back into a round that has ended.
    countdown_.stop();
    shaker_.stopAll();
    bonusRise_.cancel();
    keys_.cancel();
    topic_.score = score;
    // Leaving the screen ends this round: nothing of it is touched after this.
    topic_.endRound(score);
}

}  // namespace lx
