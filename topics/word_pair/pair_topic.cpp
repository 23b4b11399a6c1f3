#include "topics/word_pair/pair_topic.h"

#include <string>

#include "platform/points.h"
#include "platform/ui/palette.h"
#include "topics/word_pair/pair_controls.h"

namespace lx {

PairTopic::PairTopic(Services& services, const PairTopicSettings& settings, std::vector<WordPair> bank)
    : PairTopic(services, settings, std::make_shared<const PairWords>(std::move(bank))) {}

PairTopic::PairTopic(Services& services, const PairTopicSettings& settings,
                     std::shared_ptr<const PairWords> bank)
    // The word-pair topics play their sounds whatever the shell's flag says: silence
    // comes from the global volume alone. A muted button is drawn at 30 %.
    : TopicCore(services, settings.info(), SoundRule{false, false}),
      settings_(settings),
      bank_(std::move(bank)) {
    addScreen("menu", [this](Node& layer, Scope& scope) {
        onLeave(scope, [this] { menu_.reset(); });
        setUpMenu(buildMenu(layer));
    });
    addScreen("howto", [this](Node& layer, Scope& scope) {
        onLeave(scope, [this] { howto_.reset(); });
        setUpHowto(buildHowto(layer));
    });
    addScreen("preload", [this](Node& layer, Scope& scope) { buildPreload(layer, scope); });
    for (bool choiceRound : {false, true})
        addScreen(choiceRound ? "game2" : "game1", [this, choiceRound](Node& layer, Scope& scope) {
            run_.emplace(this->services());
            onLeave(scope, [this] {
                quiz_.reset();
                run_.reset();
            });
            buildQuiz(layer, choiceRound);
            startQuiz(choiceRound);
        });
    addScreen("game3", [this](Node& layer, Scope& scope) {
        run_.emplace(this->services());
        onLeave(scope, [this] {
            letters_.reset();
            run_.reset();
        });
        buildLetters(layer);
        startLetters();
    });
    addScreen("game5", [this](Node& layer, Scope& scope) {
        run_.emplace(this->services());
        onLeave(scope, [this] {
            pairs_.reset();
            run_.reset();
        });
        buildPairs(layer);
        startPairs();
    });
    addScreen("over", [this](Node& layer, Scope& scope) {
        onLeave(scope, [this] { over_.reset(); });
        setUpOver(buildOver(layer));
    });
    startUp();
}

PairTopic::~PairTopic() {
    // The screen shown goes first, while the controls it resets on leaving still exist.
    closeScreens();
}

// ---- start-up ----

void PairTopic::sanitiseStore() {
    // A key the game never writes in that form takes its default; every other key is kept.
    repairNumber("bcc", 2, [](std::int64_t v) { return v == 1 || v == 2; });
    repairNumber("extraLives", 0, [](std::int64_t v) { return v >= 0; });
    repairNumber("consent", 0);
    for (const char* k : {"score", "best", "g1", "g2", "g3", "g5"}) boundStoredPoints(store(), k);
    repairText("nick", "GUEST");
    for (int mode : {1, 2, 3, 5}) repairHistory(mode);
}

void PairTopic::startUp() {
    Store& s = store();
    audio = 1;
    gameMode = 1;
    extraLives = 0;
    bcc = 2;
    sanitiseStore();
    auto missing = [&](const char* k, std::int64_t value) {
        if (!s.has(k)) s.set(k, value);
    };
    auto missingList = [&](int mode) {
        if (!s.has(key("progress", mode))) s.setList(key("progress", mode), {0});
    };
    // A store without `nick` is new. Only what is missing is written, so a store that
    // lost its nickname keeps its points.
    if (!s.has("nick")) {
        missing("best", 0);
        missing("score", 0);
        s.set("nick", "GUEST");
        missingList(1);
        missingList(2);
        missing("g1", 0);
        missing("g2", 0);
        missing("bcc", 2);
    }
    bcc = static_cast<int>(s.number("bcc").value_or(2));
    if (s.number("extraLives").value_or(0) == 0) s.set("extraLives", std::int64_t{0});
    extraLives = s.number("extraLives").value_or(0);
    if (s.number("consent").value_or(0) == 0) s.set("consent", std::int64_t{0});
    // Keys that later versions of the topic added: a store that has `nick` gains them.
    for (const char* k : {"best", "score", "g1", "g2"}) missing(k, 0);
    missingList(1);
    missingList(2);
    for (const char* k : {"g3", "g5"})
        if (s.number(k).value_or(0) == 0) s.set(k, std::int64_t{0});
    for (int mode : {3, 5}) missingList(mode);
    // What the start-up changed reaches the disk in one write; a store that already holds
    // all of it is not written again (each load of the topic comes here).
    if (s.pending()) s.flush();
    // The histories are the stored lists themselves (progress()); the menu follows once the
    // topic has been placed.
}

// ---- what the shell calls ----

Node* PairTopic::btnPoints() {
    return over_ ? &over_->btnPoints : nullptr;
}

void PairTopic::disablePoints() {
    if (!over_) return;
    pointsSent_ = true;
    over_->btnPoints.alpha = 0.5f;
}

void PairTopic::checkTotal() {
    Node* button = menu_ ? &menu_->btnSubmit : over_ ? &over_->btnSubmit : nullptr;
    if (button) offerTotal(*button, storedPoints("best"), overall, [this] { submitTotal(); });
}

bool PairTopic::keyDown(const KeyEvent& key) {
    const std::string& shown = screen();
    bool round = shown == "game1" || shown == "game2" || shown == "game5";
    if (key.key == Key::Back) {
        // Escape leaves a round as its exit button does; the device's back key ends the topic.
        if (!key.escape || !(round || shown == "game3")) return false;
        if (round)
            showEnd();
        else
            endRun();
        return true;
    }
    if (roundOver_) return false;
    if (letters_ && key.key == Key::Character) return letters_->keys.type(std::string(1, key.character));
    if (letters_ && key.key == Key::Enter) {
        // Enter presses the keyboard's next or end button while it shows one.
        Node* button = letters_->keyb.look() == 2   ? &letters_->keybNext
                       : letters_->keyb.look() >= 3 ? &letters_->btnSubmit
                                                    : nullptr;
        if (!button || !button->visible || !button->onPress) return false;
        auto press = button->onPress;
        press();
        return true;
    }
    if (pairs_ && key.key == Key::Character && key.character >= '1' && key.character <= '6') {
        pressCard(key.character - '1');
        return true;
    }
    if (!quiz_) return false;
    if (shown == "game1") {
        bool yes = key.key == Key::Left || (key.key == Key::Character && key.character == 't');
        bool no = key.key == Key::Right || (key.key == Key::Character && key.character == 'f');
        if (yes || no) answer(yes ? 1 : 0);
        return yes || no;
    }
    if (shown == "game2" && key.key == Key::Character && key.character >= '1' && key.character <= '4') {
        Node* option = quiz_->options[static_cast<std::size_t>(key.character - '1')];
        if (!option || !option->visible) return false;
        answer(key.character - '0');
        return true;
    }
    return false;
}

// ---- operations ----

void PairTopic::submit(std::int64_t points) {
    hlavni().submit(points, gameID, gameMode);
}

void PairTopic::showRes(Node& button) {
    button.setTag("gameMode", button.tag("num"));
    button.setTag("gameID", gameID);
    hlavni().showRes(gameID, static_cast<int>(button.tag("num")));
}

void PairTopic::submitTotal() {
    hlavni().submit(overall, gameID, totalMode);
}

void PairTopic::saveScore(std::int64_t points) {
    addPoints("score", points);
    store().flush();
}

void PairTopic::saveLives(int) {
    store().set("extraLives", storedPoints("extraLives") + 1);
    store().flush();
}

void PairTopic::setBc(Node& panel) {
    panel.setLook(bcc);
}

void PairTopic::setBack(int look) {
    bcc = look;
    store().set("bcc", std::int64_t{look});
    // Back to the start-up step, which checks the store and reads the fields again, and on
    // to a fresh menu that shows the new look (and the switch in it).
    startUp();
    go("menu");
}

void PairTopic::chooseMode(int tile) {
    gameMode = tile;
    go("howto");
}

void PairTopic::startMode() {
    if (gameMode == practiceChooser) return;  // its buttons start the practice rounds
    if (gameMode == pairs) gameMode = pairsRound;
    go("preload");
}

void PairTopic::startPractice(int mode) {
    gameMode = mode;
    practice = true;
    go("preload");
}

void PairTopic::startGame() {
    switch (gameMode) {
        case 1:
        case 4:
            go("game1");
            break;
        case 2:
        case 5:
            go("game2");
            break;
        case 3:
        case 6:
            go("game3");
            break;
        case pairsRound:
            go("game5");
            break;
        default:
            go("menu");
            break;
    }
}

void PairTopic::showEnd() {
    if (roundOver_) return;
    roundOver_ = true;
    // The round's timer stops now; leaving the screen ends everything else it runs.
    if (run_) run_->countdown.stop();
    endRound(score);
}

void PairTopic::again() {
    gameMode = og;
    go("preload");
}

void PairTopic::exitMenu() {
    go("menu");
}

void PairTopic::goHlavni() {
    hlavni().ukonci();
}

void PairTopic::showProgress(int mode) {
    PairProgressPanel* panel = menu_ ? &menu_->mcProgress : over_ ? &over_->mcProgress : nullptr;
    if (!panel) return;
    gameMode = mode;
    Store::List* history = progress(mode);
    panel->initProgress(history ? *history : Store::List{0}, bestOf(mode));
    panel->showGraph();
}

void PairTopic::showReview() {
    if (over_) over_->mcProgress.showReview(mistakes);
}

// ---- screen set-ups ----

void PairTopic::showOverall(TextField& field) {
    overall = storedPoints("score");
    field.setText("OVERALL: " + std::to_string(overall));
}

void PairTopic::wireBoard(Node& button, int mode) {
    button.setTag("num", mode);
    button.setTag("gameID", gameID);
    button.onPress = [this, &button] { showRes(button); };
}

void PairTopic::showBestBadge(Node& badge, int mode) {
    std::int64_t best = bestOf(mode);
    badge.visible = store().has(key("g", mode)) && best > 0;
    if (auto* tf = dynamic_cast<TextField*>(badge.find("tf_best")))
        tf->setText("BEST " + std::to_string(best));
}

void PairTopic::setUpMenu(MenuControls& c) {
    c.btnQuit.onPress = [this] { goHlavni(); };
    for (int tile = 1; tile <= 5; ++tile) {
        Node& g = *c.tiles[static_cast<std::size_t>(tile - 1)];
        g.setTag("num", tile);
        auto choose = [this, tile] { chooseMode(tile); };
        if (tile == practiceChooser && settings_.practiceTileOnPress)
            g.onPress = choose;
        else
            g.onRelease = choose;
    }
    c.btnPrivacy.onPress = [&c] { c.mcPrivacy.setLook(c.mcPrivacy.look() == 1 ? 2 : 1); };
    for (Node* board : c.boards) wireBoard(*board, static_cast<int>(board->tag("num")));
    wireBoard(c.btnRes100, totalMode);
    for (Node* p : c.progress) {
        int mode = static_cast<int>(p->tag("num"));
        p->onPress = [this, mode] { showProgress(mode); };
    }
    if (c.prepinac) {
        Node& sw = *c.prepinac;
        sw.setLook(bcc);
        sw.onPress = [this, &sw] {
            int look = bcc == 1 ? 2 : 1;
            sw.setLook(look);
            setBack(look);
        };
    }
    showOverall(c.tfOverall);
    checkTotal();
    setMute(c.btnMute);
    if (hlavni().sopic().number("mute").value_or(0) == 1) silence();
}

void PairTopic::setUpHowto(HowtoControls& c) {
    c.btnExit.onPress = [this] { exitMenu(); };
    practice = false;
    setMute(c.btnMute);
    c.h.setLook(gameMode);
    c.h.onPress = [this] { startMode(); };
    for (int k = 0; k < 3; ++k) {
        int mode = practiceChooser + k;
        c.choose[static_cast<std::size_t>(k)]->onPress = [this, mode] { startPractice(mode); };
    }
    showBestBadge(c.badge, gameMode);
}

void PairTopic::buildPreload(Node& layer, Scope& scope) {
    words.clear();
    current = 0;
    mistakes.clear();
    a = bank_->pairs;
    // Every pair once; in the true-or-false modes also the other way round, right after it.
    bool bothWays = gameMode == 1 || gameMode == 4;
    words.reserve(a.size() * (bothWays ? 2 : 1));
    for (const WordPair& p : a) {
        words.push_back(p);
        if (bothWays) words.push_back({p.partner, p.first});
    }
    services().random.shuffle(words);
    buildPreloadView(layer);
    Node& scaler = *layer.find("scaler");
    scope.keep(services().tweens.fromTo(scaler, Prop::Width, 0, 200, 750, [this] { startGame(); }));
}

void PairTopic::setUpOver(OverControls& c) {
    og = gameMode;
    if (gameMode == pairsRound) gameMode = pairs;
    pointsSent_ = false;
    earned_ = false;
    score = boundedPoints(score);
    c.tfScore.setText(std::to_string(score));
    c.btnExit.onPress = [this] { exitMenu(); };
    c.btnExit2.onPress = [this] { exitMenu(); };
    c.btnAgain.onPress = [this] { again(); };
    c.mcProgress.visible = false;
    // The round is recorded in one commit: its points in the topic's store and the overall
    // score, its history, its best and a life it earns reach the disk together or not at all.
    auto commit = services().stores.together();
    saveScore(score);
    hlavni().saveScore(score);
    saveProgress(score, gameMode);
    c.btnProgress.onPress = [this] { showProgress(og == pairsRound ? pairs : og); };
    if (score > bestOf(gameMode)) {
        setBest(gameMode, score);
        Node& record = c.mcRecord;
        record.visible = true;
        Scope& scope = screenScope();
        scope.keep(services().tweens.fromTo(record, Prop::ScaleX, 0.2f, 1, 250));
        scope.keep(services().tweens.fromTo(record, Prop::ScaleY, 0.2f, 1, 250));
        scope.keep(services().tweens.fromTo(record, Prop::Rotation, -30, 0, 250));
        store().flush();
    }
    showBestBadge(c.badge, gameMode);
    earnExtraLife(c);
    showOverall(c.tfOverall);
    checkTotal();
    wireBoard(c.btnRes100, totalMode);
    c.btnReview.onPress = [this] { showReview(); };
    setMute(c.btnMute2);
    playSound("endSound", 2);
    if (bcc == 2) c.tfOverall.colour = ui::text;
    // The points button sends the round's points once; the shell spends it when they have
    // gone to the board.
    c.btnPoints.onPress = [this] {
        if (!pointsSent_) submit(score);
    };
    hlavni().tryAd();
}

void PairTopic::earnExtraLife(OverControls& c) {
    // A perfect quiz round (ten right answers or more, none wrong) earns an extra life,
    // up to the most a player can earn.
    bool perfect = (og == trueOrFalse || og == choice) && wrongs_ == 0 && rights_ >= 10;
    c.extraLife.visible = perfect;
    if (!perfect) return;
    if (storedPoints("extraLives") < maxEarnedLives) {
        saveLives();
        earned_ = true;
        c.tfExtraLife.setText("+1 EXTRA LIFE");
    } else {
        c.tfExtraLife.setText("PERFECT! EXTRA LIVES FULL");
    }
}

}  // namespace lx
