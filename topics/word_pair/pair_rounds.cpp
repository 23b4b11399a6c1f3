// The pairs round (a column of six cards, three words and their partners, matched two at a
// time) and the letter-guess round (eight partners spelt key by key): their screens, their
// timers, points and lives.

#include <algorithm>

#include "platform/points.h"
#include "platform/ui/palette.h"
#include "platform/ui/widgets.h"
#include "topics/word_pair/pair_controls.h"
#include "topics/word_pair/pair_draw.h"

namespace lx {
namespace {

constexpr float W = Stage::width;

// The pairs round's column.
constexpr float cardW = 300, cardH = 68, spacer = 15, columnTop = 136;
constexpr Colour cardColours[3] = {ui::tile1, ui::tile2, ui::tile3};

// The letter-guess round's answer: the test counts 31 a character, the placing 30.
constexpr float tileW = 29, tileStep = 30, testStep = 31, lineStep = 38, wordSpacer = 14, lineRoom = 385;
constexpr float answerTop = 240, answerScale = 1.4f, answerRoom = 370;
// The last two entries are three bytes long and are compared as whole strings, which is why an
// answer is split into characters and not into bytes.
constexpr std::string_view shownMarks[] = {
    ";", ":", ",", "!", "?", ".", "'", "-", "/", "\xE2\x80\x99", "\xE2\x80\x98"};

void drawClose(Shape& s, float cx, float cy, float size, Colour c) {
    ui::drawCross(s, cx, cy, size * 0.8f, c);
}

// Points at nodes that belong to the layer. livesLeft stays null unless the round shows a counter,
// and timeX and timeW give the time panel's left edge and width so that a caller can place marks
// on it.
struct Stats {
    std::array<Node*, 5> lives{};
    TextField* livesLeft = nullptr;
    TextField* limit = nullptr;
    TextField* score = nullptr;
    float timeX = 0, timeW = 0;
};

// The row under the title: five hearts (and the lives left, where the round counts them),
// the seconds left and the points.
Stats addStats(Node& layer, const TextMetrics& m, float y, bool counter) {
    Stats s;
    // Three equal panels share the width between the margins, less 16 for the two gaps of 8.
    const float w = (W - 2 * ui::margin - 16) / 3;
    auto& panels = layer.add<Shape>("stats");
    for (int k = 0; k < 3; ++k)
        panels.roundRect(ui::margin + static_cast<float>(k) * (w + 8), y, w, 48, 12,
                         ui::withAlpha(ui::card, 240));
    // With a counter the hearts sit 6 higher, leaving room for the number beneath them.
    for (int k = 0; k < 5; ++k) {
        s.lives[static_cast<std::size_t>(k)] =
            &addLifeIcon(layer, m, k + 1, ui::margin + 14 + static_cast<float>(k) * 20,
                         y + (counter ? 18 : 24), 16, false);
    }
    if (counter)
        s.livesLeft = &ui::addText(layer, m, "tf_lives", "5", ui::margin + w / 2, y + 30, 12,
                                   ui::textSecondary, Align::Centre, Font::Black);
    float tx = ui::margin + w + 8, sx = ui::margin + 2 * (w + 8);
    ui::addText(layer, m, "cap_limit", "TIME", tx + w / 2, y + 4, 10, ui::textSecondary, Align::Centre);
    s.limit = &ui::addText(layer, m, counter ? "tf_joke" : "tf_limit", "0", tx + w / 2, y + 17, 20, ui::text,
                           Align::Centre, Font::Black);
    ui::addText(layer, m, "cap_score", "POINTS", sx + w / 2, y + 4, 10, ui::textSecondary, Align::Centre);
    s.score =
        &ui::addText(layer, m, "tf_score", "0", sx + w / 2, y + 17, 20, ui::text, Align::Centre, Font::Black);
    s.timeX = tx;
    s.timeW = w;
    return s;
}

void addHeader(Node& layer, const TextMetrics& m, const std::string& title, const std::string& subtitle) {
    auto& bar = layer.add<Shape>("header");
    bar.roundRect(8, 6, W - 16, 60, 18, ui::withAlpha(ui::card, 235));
    ui::addText(layer, m, "tf_title", title, W / 2, 13, 24, ui::text, Align::Centre, Font::Black);
    ui::addText(layer, m, "tf_subtitle", subtitle, W / 2, 43, 12, ui::textSecondary, Align::Centre);
}

// Digits and listed marks are printed on their tiles from the start. Any other character has to be
// found with a key, so it counts towards solving the item.
bool shownAtOnce(std::string_view c) {
    if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') return true;
    return std::find(std::begin(shownMarks), std::end(shownMarks), c) != std::end(shownMarks);
}

// The characters of a text, each a whole UTF-8 sequence.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence: 0xC3, for example, means two bytes. A
        // stray continuation byte counts as one, so the loop moves forward on any input, and
        // substr shortens a sequence cut off at the end of the text.
        std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The pair (0 to 2) of the board, not yet found, whose word and partner read `one` and
// `other` in either order; -1 when none does.
int pairShowing(const std::vector<std::string>& play, const std::array<bool, PairTopic::totalPairs>& found,
                const std::string& one, const std::string& other) {
    // Pair k has its word at 2k and its partner at 2k + 1, so pair 1 reads places 2 and 3. Found
    // pairs are passed over, which lets a text that occurs twice match the pair still open.
    for (std::size_t k = 0; k < found.size(); ++k) {
        const std::string& word = play[2 * k];
        const std::string& partner = play[2 * k + 1];
        if (!found[k] && ((word == one && partner == other) || (word == other && partner == one)))
            return static_cast<int>(k);
    }
    return -1;
}

}  // namespace

// ---- the pairs round ----

PairTopic::PairsControls& PairTopic::buildPairs(Node& layer) {
    const TextMetrics& m = services().metrics;
    addBackgroundPanel(layer);
    addHeader(layer, m, "PAIRS", std::string(info().title));
    auto& exit = ui::addIconButton(layer, m, "btnExit", ui::margin, 14, drawClose);
    auto& mute = ui::addMuteButton(layer, m, "btnMute", W - ui::margin - 44, 14);
    Stats s = addStats(layer, m, 76, false);
    auto& holder = layer.add<Node>("holder");
    holder.x = (W - cardW) / 2;
    holder.y = columnTop;
    // Gathers the nodes that the round changes while it runs. The list is positional, so its order
    // has to follow the fields of PairsControls.
    pairs_ = std::make_unique<PairsControls>(PairsControls{holder, *s.score, *s.limit, s.lives, exit, mute});
    return *pairs_;
}

// Deals from a, which is shuffled here, and not from words. The first board is built before the
// clock starts because buildBoard ends the round when it can't fill a board, and the test after it
// then leaves the countdown unstarted.
void PairTopic::startPairs() {
    PairsControls& c = *pairs_;
    roundOver_ = false;
    limit = 90;
    score = 0;
    std::vector<NodeRef> icons;
    for (Node* icon : c.lifeIcons) icons.emplace_back(icon);
    run_->lives.reset(5, nullptr, icons);
    c.tfLimit.setText("90");
    c.tfScore.setText("0");
    setMute(c.btnMute);
    c.btnExit.onPress = [this] { showEnd(); };
    current = 0;
    // Here -1 means that no card is selected. pressCard relies on both places being cleared before
    // it accepts a new pair.
    c.firstCard = c.secondCard = -1;
    pairsFound = 0;
    services().random.shuffle(a);
    buildBoard();
    if (roundOver_) return;
    run_->countdown.start(limit, [this](int) { countdown(); });
}

// Gives null for a place outside 0 to 5 and for one whose card has already been matched and
// removed, so callers can pass a place without checking it first.
Node* PairTopic::cardAt(int place) const {
    if (!pairs_ || place < 0 || place >= 6) return nullptr;
    return pairs_->cards[static_cast<std::size_t>(place)];
}

void PairTopic::buildBoard() {
    PairsControls& c = *pairs_;
    // A board never shows one text twice: a pair that would clash gives way to the next one.
    if (!drawBoard(a, static_cast<std::size_t>(current), totalPairs)) {
        showEnd();
        return;
    }
    // Each pair's number appears twice, once for each of its cards. Shuffling the numbers settles
    // where the cards lie, while a_play keeps its fixed order of word, then partner.
    aCards = {1, 1, 2, 2, 3, 3};
    services().random.shuffle(aCards);
    a_play.clear();
    for (int k = 0; k < totalPairs; ++k) {
        const WordPair& pair = a[static_cast<std::size_t>(current + k)];
        a_play.push_back(upperCase(pair.first));
        a_play.push_back(upperCase(pair.partner));
        record(pair);
    }
    // Clearing the holder drops the cards of the board before. The loop below writes all six
    // entries of c.cards, so none is left pointing at a dropped card.
    c.holder.clearChildren();
    c.found = {};
    const TextMetrics& m = services().metrics;
    // Indexed by pair number, 1 to 3, so entry 0 goes unused.
    std::array<bool, 4> firstShown{};
    for (int i = 0; i < 6; ++i) {
        int id = aCards[static_cast<std::size_t>(i)];
        // Going down the column, a pair's first card shows its word and the second its partner.
        bool partner = firstShown[static_cast<std::size_t>(id)];
        firstShown[static_cast<std::size_t>(id)] = true;
        // Pair 2 has its word at place 2 and its partner at place 3. If aCards begins 2, 1, 2, the
        // top card reads a_play[2] and the third card a_play[3].
        const int word = (id - 1) * 2 + (partner ? 1 : 0);
        const std::string& text = a_play[static_cast<std::size_t>(word)];
        auto& card = c.holder.add<Node>("card" + std::to_string(i) + "_" + std::to_string(id));
        card.x = cardW / 2;
        card.y = static_cast<float>(i) * (cardH + spacer) + cardH / 2;
        card.childrenTakeInput = false;
        card.setTag("id", id);
        card.setTag("word", word);  // its text's place in a_play
        // Looks 1 to 3 are the ordinary colours and look 4 marks a wrong match. Each face has its
        // own look number, so changing colour is one setLook call on the card.
        for (int look = 1; look <= 4; ++look) {
            auto& bc = card.add<Shape>("BC" + std::to_string(look));
            bc.lookTag = look;
            // The wrong look: a deep red, plainly apart from the coral of look 1.
            Colour fill = look == 4 ? Colour::rgb(0xB3123A) : cardColours[look - 1];
            bc.roundRect(-cardW / 2, -cardH / 2 + 3, cardW, cardH, 16, ui::shadow);
            bc.roundRect(-cardW / 2, -cardH / 2, cardW, cardH, 16, fill);
        }
        auto& ring = card.add<Shape>("selected");
        ring.roundRect(-cardW / 2 - 5, -cardH / 2 - 5, cardW + 10, cardH + 10, 20,
                       ui::withAlpha(ui::text, 230));
        ring.roundRect(-cardW / 2, -cardH / 2, cardW, cardH, 16, ui::withAlpha(ui::text, 0));
        ring.visible = false;
        // The ring is moved to the front of the child list so that it lies beneath the faces and
        // the text. Only the 5 by which it overhangs each side then shows, as a border.
        auto owned = card.removeChild(ring);
        card.addChildAt(std::move(owned), 0);
        auto& number = ui::addText(card, m, "tf_key", std::to_string(i + 1), -cardW / 2 + 18, 0, 12,
                                   ui::withAlpha(ui::onPrimary, 150), Align::Centre, Font::Black);
        number.y = -number.lineHeight() / 2;
        auto& tf = ui::addText(card, m, "tf", "", 0, 0, 24, ui::onPrimary, Align::Centre, Font::Black);
        tf.setTag("cy", 0);
        fitText(tf, text, 24, cardW - 60);
        // The look comes from the place alone: places 0 to 5 get 1, 2, 3, 1, 2, 3. judgeCards uses
        // the same sum to bring a card back from the wrong look, so the two must stay alike.
        card.setLook(i % 3 + 1);
        // The handler keeps the place and not the card, so pressCard looks up whatever that place
        // holds at the moment of the press.
        card.onPress = [this, i] { pressCard(i); };
        c.cards[static_cast<std::size_t>(i)] = &card;
    }
}

// Changes the appearance only. The caller keeps firstCard and secondCard in step with it.
void PairTopic::selectCard(Node& card, bool selected) {
    card.scaleX = card.scaleY = selected ? 0.9f : 1.f;
    if (Node* ring = card.child("selected")) ring->visible = selected;
}

// The first press selects a card, a second press on the same card lets it go, and a press on
// another card starts the judgement. secondCard then stays set until the delayed step clears it,
// and presses in between are ignored.
void PairTopic::pressCard(int place) {
    if (roundOver_ || !pairs_) return;
    PairsControls& c = *pairs_;
    Node* card = cardAt(place);
    if (!card || c.secondCard >= 0) return;  // two selected: the judgement is under way
    if (c.firstCard == place) {
        selectCard(*card, false);
        c.firstCard = -1;
        return;
    }
    selectCard(*card, true);
    if (c.firstCard < 0) {
        c.firstCard = place;
        return;
    }
    c.secondCard = place;
    judgeCards();
}

// Both selected places must hold a card, because cardAt's result is used without a test. pressCard
// sees to this before it calls.
void PairTopic::judgeCards() {
    PairsControls& c = *pairs_;
    Node& first = *cardAt(c.firstCard);
    Node& second = *cardAt(c.secondCard);
    // Clearing both places is what lets pressCard accept cards again. Both delayed steps below do
    // it once the cards have been removed or restored.
    auto clear = [this] { pairs_->firstCard = pairs_->secondCard = -1; };
    auto shown = [this](const Node& card) -> const std::string& {
        return a_play[static_cast<std::size_t>(card.tag("word"))];
    };
    // Two cards are judged by what they read: where the end of a bank left one text on two
    // cards, either of them pairs with the partner of either pair.
    int pair = pairShowing(a_play, c.found, shown(first), shown(second));
    if (pair >= 0) {
        // The pair is marked found at once, but pairsFound goes up only in the delayed step, when
        // the cards leave. The next board therefore waits until the last match has been seen.
        c.found[static_cast<std::size_t>(pair)] = true;
        score = changePoints(score, 10);
        playSound("right", 2);
        c.tfScore.setText(std::to_string(score));
        run_->resolve = services().scheduler.after(showTime, [this, clear] {
            // The round may have ended or the screen closed during the wait, and then nothing on
            // the board may be touched.
            if (!pairs_ || roundOver_) return;
            PairsControls& p = *pairs_;
            ++pairsFound;
            for (int place : {p.firstCard, p.secondCard}) {
                // The card is reached through its slot, so the slot can be emptied only after the
                // removal.
                p.holder.removeChild(*cardAt(place));
                p.cards[static_cast<std::size_t>(place)] = nullptr;
            }
            clear();
            if (pairsFound == totalPairs) {
                // Moves past the three pairs just played, so the next board is dealt from the ones
                // after them.
                current += totalPairs;
                pairsFound = 0;
                p.cards = {};
                buildBoard();
            }
        });
        return;
    }
    for (Node* card : {&first, &second}) {
        selectCard(*card, false);
        card->setLook(4);
    }
    run_->shaker.shake(first, 8, 10);
    run_->shaker.shake(second, 8, 10);
    playSound("wrong", 1);
    score = changePoints(score, -2);
    c.tfScore.setText(std::to_string(score));
    // When the last life goes, the round ends here with no step scheduled to restore the cards, so
    // both keep the wrong look and stay selected.
    if (run_->lives.lose()) {
        showEnd();
        return;
    }
    run_->resolve = services().scheduler.after(showTime, [this, clear] {
        if (!pairs_ || roundOver_) return;
        // Returns each card to the colour of its place: place 4 goes back to look 2.
        for (int place : {pairs_->firstCard, pairs_->secondCard})
            if (Node* card = cardAt(place)) card->setLook(place % 3 + 1);
        clear();
    });
}

// ---- the letter-guess round ----

PairTopic::LettersControls& PairTopic::buildLetters(Node& layer) {
    const TextMetrics& m = services().metrics;
    addBackgroundPanel(layer);
    auto& round = layer.add<Node>("g23");
    addHeader(round, m, "LETTER GUESS", std::string(info().title));
    auto& end = ui::addIconButton(round, m, "btnEnd", ui::margin, 14, drawClose);
    auto& mute = ui::addMuteButton(round, m, "btnMute", W - ui::margin - 44, 14);
    auto& share = round.add<Node>("btnShare");
    share.visible = false;
    Stats s = addStats(round, m, 76, true);
    // The timer mark beside the seconds: still, or running while the item's clock runs.
    auto& life = addDecoration(round, "life", s.timeX + 16, 100);
    auto& still = life.add<Shape>("still");
    still.lookTag = 1;
    still.circle(0, 0, 8, ui::textSecondary);
    auto& running = life.add<Shape>("running");
    running.lookTag = 2;
    running.circle(0, 0, 9, ui::primary);
    running.circle(0, 0, 5, ui::card);
    // Practice: the badge lies over the clock, which only misses move.
    auto& badge = addDecoration(round, "mcPractice");
    auto& practiceLook = badge.add<Node>("practice");
    // The badge belongs to look 2, which startLetters sets only in practice.
    practiceLook.lookTag = 2;
    practiceLook.add<Shape>("bg").roundRect(s.timeX, 76, s.timeW, 14, 7, ui::tile2);
    ui::addText(practiceLook, m, "tf", "PRACTICE", s.timeX + s.timeW / 2, 77, 9, ui::onPrimary, Align::Centre,
                Font::Black);

    ui::addCard(round, "questionCard", ui::margin, 134, W - 2 * ui::margin, 86, ui::card, 18);
    auto& question = ui::addText(round, m, "tf_text", "", W / 2, 0, 20, ui::text, Align::Centre, Font::Black);
    question.setTag("cy", 177);

    auto& holder = addDecoration(round, "holder", 0, answerTop);

    // Puts the 170-high key area against the bottom margin. Everything added to keyb is placed
    // relative to this top edge.
    const float keybTop = Stage::height - ui::margin - 170;
    auto& keyb = round.add<Node>("keyb");
    keyb.y = keybTop;
    auto& keysLook = keyb.add<Node>("keys");
    // keyb has four looks: 1 is the keys, 2 solved with more to come, 3 solved as the last item, 4
    // failed. The captions and the next button carry these numbers.
    keysLook.lookTag = 1;
    KeyboardLayout layout;
    // A key is judged as soon as it is pressed, so there is nothing to erase.
    layout.eraseKey = false;
    Keyboard kb =
        addKeyboard(keysLook, m, roundKeyChars, layout, [this](const std::string& c) { pressKey(c); });
    // The empty key types nothing: it is not shown, so it can cost no life.
    kb.keys[1]->visible = false;
    // The panel has no look number because it backs looks 2, 3 and 4 alike. finishItem shows it
    // and startItem hides it.
    auto& panel = keyb.add<Shape>("panel");
    panel.roundRect(ui::margin, 0, W - 2 * ui::margin, 170, 18, ui::withAlpha(ui::card, 235));
    panel.visible = false;
    auto& keybNext = ui::addWideButton(keyb, m, "btnNext", "NEXT WORD", ui::margin + 30, 96,
                                       W - 2 * ui::margin - 60, 56, true);
    keybNext.lookTag = 2;
    const struct {
        int look;
        const char* text;
    } captions[] = {{2, "SOLVED!"}, {3, "ALL EIGHT SOLVED!"}, {4, "THE RUN IS OVER"}};
    for (auto [look, text] : captions)
        ui::addText(keyb, m, "tf_caption" + std::to_string(look), text, W / 2, 30, 24,
                    look == 4 ? ui::wrong : ui::right, Align::Centre, Font::Black)
            .lookTag = look;
    // Shares its place with the next button. That one belongs to look 2, while finishItem shows
    // this one for looks 3 and 4, so they don't appear together.
    auto& submit = ui::addWideButton(keyb, m, "btnSubmit", "FINISH", ui::margin + 30, 96,
                                     W - 2 * ui::margin - 60, 56, true);

    auto& banner = addDecoration(round, "Symbol18copy_79", W / 2, 320);
    banner.add<Shape>("bg").roundRect(-120, -34, 240, 68, 34, ui::primary);
    auto& tfRound =
        ui::addText(banner, m, "tf_round", "ROUND 1/8", 0, 0, 30, ui::onPrimary, Align::Centre, Font::Black);
    tfRound.y = -tfRound.lineHeight() / 2;
    banner.visible = false;

    // The list is positional: a field added to or moved in LettersControls needs the same change
    // here.
    letters_ = std::make_unique<LettersControls>(
        LettersControls{question, *s.limit, *s.livesLeft, *s.score, s.lives, life, end, mute, share, keyb, kb,
                        keybNext, submit, holder, banner, tfRound, badge});
    return *letters_;
}

// Sets only what lasts for the whole run, the score and the place in the list. Lives, clock and
// keys belong to a single item and are renewed in startItem.
void PairTopic::startLetters() {
    roundOver_ = false;
    score = 0;
    current = 0;
    // The run's items are the loading screen's list, already in random order.
    if (practice) letters_->mcPractice.setLook(2);
    startItem();
}

// The lives of the current item, kept apart from the count in run_->lives that the pairs round
// uses. It is 0 when there is no letter-guess screen.
int PairTopic::itemLives() const {
    return letters_ ? letters_->lives : 0;
}
int PairTopic::found() const {
    return letters_ ? letters_->found : 0;
}
bool PairTopic::itemCompleted() const {
    return letters_ && letters_->completed;
}

// Undoes everything the previous item changed on the screen, then lays out the new answer. It
// serves both the first item and those reached through nextItem.
void PairTopic::startItem() {
    LettersControls& c = *letters_;
    if (current >= static_cast<int>(words.size())) {
        endRun();  // a bank with nothing left to ask
        return;
    }
    Node& keyb = c.keyb;
    keyb.setLook(1);
    // pressKey dims a used key and refuses any key that isn't at full alpha, so alpha doubles as
    // the record of used keys. Without this reset, letters used in one item would be dead in the
    // next.
    for (int k = 2; k <= 27; ++k) c.keys.keys[static_cast<std::size_t>(k)]->alpha = 1;
    if (Node* panel = keyb.child("panel")) panel->visible = false;
    c.btnSubmit.visible = false;
    c.btnEnd.onPress = [this] { endRun(); };
    c.keybNext.onPress = [this] { nextItem(); };
    c.btnSubmit.onPress = [this] { endRun(); };
    setMute(c.btnMute);
    limit = 180;
    run_->countdown.stop();
    run_->countdown.start(limit, [this](int) { countdown(); });
    // The hold follows the start, so in practice the fresh countdown of 180 stands still until a
    // miss takes time off.
    run_->countdown.hold(practice);
    c.life.setLook(2);
    c.tfScore.setText(std::to_string(score));
    c.tfJoke.setText("180");
    const WordPair& item = words[static_cast<std::size_t>(current)];
    // The prompt from the settings begins the question, and the text added here closes the
    // quotation after the word.
    fitText(c.tfText, settings_.letterPrompt + upperCase(item.first) + "' IS?", 20, W - 2 * ui::margin - 24,
            12);
    c.tfRound.setText("ROUND " + std::to_string(current + 1) + "/" + std::to_string(itemsPerRun));
    layOutAnswer(upperCase(item.partner));
    c.lives = 5;
    c.tfLives.setText("5");
    // Misses hide these icons and the last life changes the look of the first one, so both changes
    // are undone.
    for (Node* icon : c.lifeIcons) icon->visible = true;
    c.lifeIcons[0]->setLook(1);
    c.completed = false;
    playBanner();
}

// The banner widens and fades in over 250, stands until 1100, then fades out over another 250 and
// is hidden. bannerOut holds the fade in and later the fade out, which don't overlap.
void PairTopic::playBanner() {
    Node& banner = letters_->banner;
    Tweens& tweens = services().tweens;
    banner.visible = true;
    run_->bannerIn = tweens.fromTo(banner, Prop::ScaleX, 0.3f, 1, 250);
    run_->bannerOut = tweens.fromTo(banner, Prop::Alpha, 0, 1, 250);
    run_->bannerHide = services().scheduler.after(1100, [this] {
        if (!letters_) return;
        run_->bannerOut = services().tweens.fromTo(letters_->banner, Prop::Alpha, 1, 0, 250,
                                                   [this] { letters_->banner.visible = false; });
    });
}

void PairTopic::layOutAnswer(const std::string& answer) {
    LettersControls& c = *letters_;
    const TextMetrics& m = services().metrics;
    // The lists and letterOf hold pointers to the tiles, so they are emptied together with the
    // holder.
    c.holder.clearChildren();
    c.all.clear();
    c.toFind.clear();
    c.letterOf.clear();
    c.found = 0;
    float x = 0, y = 0, right = 0;
    std::size_t start = 0;
    // The test is <= so that the last word, which has no space after it, ends the loop cleanly.
    // For "AB CD", start goes 0, 3, 6 and stops, as 6 is past the length of 5. An empty answer
    // makes one pass and adds no tile.
    while (start <= answer.size()) {
        std::size_t space = answer.find(' ', start);
        if (space == std::string::npos) space = answer.size();
        std::vector<std::string> word = characters(answer.substr(start, space - start));
        // A word is moved whole and not split. After a six-letter word x is 194, so another six
        // letters need 380 and stay on the line, while seven need 411 and go to the next.
        if (x + static_cast<float>(word.size()) * testStep > lineRoom) {
            y += lineStep;
            x = 0;
        }
        for (const std::string& ch : word) {
            auto& tile = c.holder.add<Node>("Letter" + std::to_string(c.all.size()));
            tile.x = x;
            tile.y = y;
            for (int look = 1; look <= 2; ++look) {
                auto& bc = tile.add<Shape>("bc" + std::to_string(look));
                bc.lookTag = look;
                bc.roundRect(0, 0, tileW, 34, 6, look == 1 ? ui::cardLight : ui::right);
            }
            auto& tf =
                ui::addText(tile, m, "tf_letter", "", tileW / 2, 4, 20, ui::text, Align::Centre, Font::Black);
            tile.setLook(1);
            // Only tiles left blank go into toFind, and pressKey compares found with its size, so
            // marks and digits don't hold up the solution.
            if (shownAtOnce(ch))
                tf.setText(ch);
            else
                c.toFind.push_back(&tile);
            c.all.push_back(&tile);
            c.letterOf[&tile] = ch;
            // Keeps the right edge of the widest line, without the gap after a word, since x
            // starts again at 0 on each new line.
            right = std::max(right, x + tileW);
            x += tileStep;
        }
        x += wordSpacer;
        start = space + 1;
    }
    // Steps down from 1.4 by 0.05 until the widest line fits 370. Ten letters on one line are 299
    // wide, which is 373.75 at 1.25 and 358.8 at 1.2, so 1.2 is used. The floor near 0.1 ends the
    // loop for a very long line.
    float scale = answerScale;
    for (int k = 1; right * scale > answerRoom && scale > 0.1f; ++k)
        scale = answerScale - 0.05f * static_cast<float>(k);
    c.holder.scaleX = c.holder.scaleY = scale;
    // The holder scales from its left edge, so half of the scaled width is taken off to centre the
    // answer.
    c.holder.x = W / 2 - right * scale / 2;
    c.holder.y = answerTop;
}

// Handles one key from the press to the end of the item. A dimmed key is ignored, so pressing the
// same wrong letter twice costs only one life.
void PairTopic::pressKey(const std::string& letter) {
    if (!letters_ || roundOver_) return;
    LettersControls& c = *letters_;
    Node* key = c.keys.keyFor(letter);
    if (c.completed || !key || key->alpha < 1) return;
    int matched = 0;
    // One press opens every tile with that letter, and found counts tiles. For BANANA, the letter
    // A adds 3 to found but earns its 5 points once.
    for (Node* tile : c.toFind)
        if (c.letterOf[tile] == letter) {
            if (auto* tf = dynamic_cast<TextField*>(tile->child("tf_letter"))) tf->setText(letter);
            ++c.found;
            ++matched;
        }
    if (matched > 0) {
        key->alpha = 0.2f;
        playSound("right", 2);
        score = changePoints(score, 5);
        c.tfScore.setText(std::to_string(score));
    } else {
        playSound("wrong", 0.7);
        // The icon is chosen before the life is taken: with 5 lives it is index 4. Practice keeps
        // the count at 5, so repeated misses hide that same icon.
        if (c.lives >= 1 && c.lives <= 5) c.lifeIcons[static_cast<std::size_t>(c.lives - 1)]->visible = false;
        if (!practice) --c.lives;
        if (c.lives == 1) c.lifeIcons[0]->setLook(2);
        if (c.lives == 0) {
            failItem();
            return;
        }
        // A miss also costs 10 seconds, in practice too. There the clock is held and no life is
        // lost, so eighteen misses bring 180 down to 0 and fail the item.
        limit -= 10;
        // The countdown keeps its own time, so the new value is handed to it. Otherwise the next
        // tick would overwrite limit with the old one.
        run_->countdown.set(std::max(limit, 0));
        if (limit <= 0) {
            failItem();
            return;
        }
        c.tfJoke.setText(std::to_string(limit));
        c.tfLives.setText(std::to_string(c.lives));
        key->alpha = 0.2f;
    }
    // Goes on only when the last blank tile is open. With 120 seconds left, solving then adds 170
    // points.
    if (c.found != static_cast<int>(c.toFind.size())) return;
    // Solved: the seconds left and 50, and 200 more for the last item of the run.
    score = changePoints(score, limit + 50);
    c.tfScore.setText(std::to_string(score));
    // The item is last when the run is full or the list has run out, but the 200 bonus needs a
    // full run. A shorter list still ends with look 3, without the bonus.
    bool last = current + 1 == itemsPerRun || current + 1 >= static_cast<int>(words.size());
    if (current + 1 == itemsPerRun) {
        score = changePoints(score, 200);
        c.tfScore.setText(std::to_string(score));
    }
    finishItem(last ? 3 : 2);
}

// Closes an item, solved or failed: it stops the clock, swaps the keys for a caption and button,
// and sets completed, which makes pressKey ignore further keys.
void PairTopic::finishItem(int keyboardLook) {
    LettersControls& c = *letters_;
    run_->countdown.stop();
    c.life.setLook(1);
    c.keyb.setLook(keyboardLook);
    if (Node* panel = c.keyb.child("panel")) panel->visible = true;
    c.btnSubmit.visible = keyboardLook >= 3;
    c.completed = true;
    // All tiles are filled in, not just the found ones, so a failed item shows its whole answer.
    for (Node* tile : c.all) {
        if (auto* tf = dynamic_cast<TextField*>(tile->child("tf_letter"))) {
            tf->setText(c.letterOf[tile]);
            tf->colour = ui::onPrimary;
        }
        tile->setLook(2);
    }
}

// Reached by running out of lives, by running out of time, or by leaving an unfinished item. Look
// 4 offers only the finish button, so one failed item ends the run.
void PairTopic::failItem() {
    finishItem(4);
}

void PairTopic::nextItem() {
    // Look 2 is the only state with an item to follow. After the last or a failed item the call
    // does nothing.
    if (!letters_ || roundOver_ || !letters_->completed || letters_->keyb.look() != 2) return;
    ++current;
    run_->countdown.stop();
    startItem();
}

void PairTopic::endRun() {
    if (!letters_ || roundOver_) return;
    // An item still open is failed first, which stops its clock and reveals the answer. A
    // completed item keeps the look it ended with.
    if (!letters_->completed) failItem();
    showEnd();
}

}  // namespace lx
