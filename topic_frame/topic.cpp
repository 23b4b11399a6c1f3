#include "topic_frame/topic.h"

#include <string>

#include "platform/points.h"

namespace lx {

Topic::Topic(Services& services, const FrameSettings& settings)
    : TopicCore(services, settings.info(), SoundRule{true, settings.muteWritesOwnStore}),
      settings_(settings) {
    addScreen("menu", [this](Node& layer, Scope& scope) {
        onLeave(scope, [this] { menu_.reset(); });
        menu_.emplace(buildMenu(layer));
        setUpMenu(*menu_);
        extendMenu(layer, scope);
    });
    addScreen("howto", [this](Node& layer, Scope& scope) {
        onLeave(scope, [this] { howto_.reset(); });
        howto_.emplace(buildHowto(layer));
        setUpHowto(*howto_, scope);
        extendHowto(layer, scope);
    });
    addScreen("over", [this](Node& layer, Scope& scope) {
        onLeave(scope, [this] { over_.reset(); });
        over_.emplace(buildOver(layer));
        setUpOver(*over_);
        extendOver(layer, scope);
    });
    startUp();
}

Topic::~Topic() {
    // The screen shown goes first, while the controls it resets on leaving still exist.
    closeScreens();
}

bool Topic::isPractice(int mode) const {
    const ModeInfo* m = settings_.mode(mode);
    return m && m->practice;
}

std::string Topic::roundScreen(int) const {
    return "preload";
}

std::vector<std::string> Topic::tipsFor(int mode) const {
    std::vector<std::string> tips;
    // A mode beyond the buttons plays by the rules of the first.
    const ModeInfo* info = settings_.mode(mode) ? settings_.mode(mode) : settings_.mode(1);
    if (info && !info->tip.empty()) tips.push_back(info->tip);
    tips.insert(tips.end(), settings_.tips.begin(), settings_.tips.end());
    return tips;
}

// ---- start-up ----

void Topic::sanitiseStore() {
    Store& s = store();
    auto flag = [](std::int64_t v) { return v == 0 || v == 1; };
    auto look = [](std::int64_t v) { return v == 1 || v == 2; };
    repairNumber("mute", 0, flag);
    repairNumber("submit", 1, look);
    repairNumber("hiding", 2, look);
    // Bests and totals out of bounds are kept as their nearest bound.
    for (int m = 1; m <= settings_.storedModes; ++m) boundStoredPoints(s, key("g", m));
    boundStoredPoints(s, "total");
    boundStoredPoints(s, "best");
    repairNumber("consent", 0);
    repairText("nick", "GUEST");
    if (s.has("helped") && !s.number("helped")) {
        s.keepOriginal();
        s.erase("helped");
    }
    for (int m = 1; m <= settings_.historyModes; ++m) repairHistory(m);
}

void Topic::startUp() {
    Store& s = store();
    audio = 1;
    gameMode = 1;
    sanitiseStore();
    if (!s.has("mute")) s.set("mute", std::int64_t{0});
    if (settings_.submitDefaultAtStartup && !s.has("submit")) s.set("submit", std::int64_t{1});
    if (settings_.flushAfterDefaults) s.flush();
    auto freshHistories = [&] {
        for (int m = 1; m <= settings_.historyModes; ++m)
            if (!s.has(key("progress", m))) s.setList(key("progress", m), {0});
    };
    // The first start. Only what is missing is written: a store that lost its g1 keeps its
    // total and everything else it still has.
    if (!s.has("g1")) {
        auto missing = [&](const std::string& k, std::int64_t value) {
            if (!s.has(k)) s.set(k, value);
        };
        for (int m = 1; m <= settings_.storedModes; ++m) missing(key("g", m), 0);
        missing("total", 0);
        if (!s.has("nick")) s.set("nick", "GUEST");
        missing("best", 0);
        missing("consent", 0);
        if (settings_.progressAtFirstStart) freshHistories();
        s.flush();
    }
    if (settings_.progressWhenMissing && !s.has("progress1")) {
        freshHistories();
        s.flush();
    }
    // The histories are the stored lists themselves (progress()); the menu follows once
    // the topic has been placed.
}

// ---- what the shell calls ----

Node* Topic::btnPoints() {
    return over_ ? &over_->btnPoints : nullptr;
}

void Topic::disablePoints() {
    if (!over_) return;
    pointsSent_ = true;
    over_->btnPoints.alpha = 0.5f;
}

void Topic::checkTotal() {
    Node* btn = menu_ ? &menu_->btnSubmit : over_ ? &over_->btnSubmit : nullptr;
    if (!btn) return;
    offerTotal(*btn, storedPoints("best"), overall, [this] { submitTotal(); });
}

// ---- navigation ----

void Topic::goStart(int mode) {
    gameMode = mode;
    if (isPractice(mode)) relax = 1;
    go("howto");
}

void Topic::goGame() {
    go(roundScreen(gameMode));
}

void Topic::goMenu() {
    go("menu");
}

void Topic::goHlavni() {
    hlavni().ukonci();
}

void Topic::showRes(Node& button) {
    button.setTag("gameMode", button.tag("num"));
    button.setTag("gameID", gameID);
    hlavni().showRes(gameID, static_cast<int>(button.tag("num")));
}

void Topic::submit(std::int64_t points) {
    hlavni().submit(points, gameID, gameMode);
}

void Topic::submitTotal() {
    hlavni().submit(overall, gameID, totalMode);
}

void Topic::again() {
    gameMode = og;
    go(roundScreen(gameMode));
}

void Topic::showWords() {
    if (over_) over_->mcWords.show();
}

// ---- results ----

void Topic::saveGame(std::int64_t points, int mode) {
    points = boundedPoints(points);
    addPoints("total", points);
    bool newBest = false;
    if (settings_.bestInSaveGame && points > bestOf(mode)) {
        setBest(mode, points);
        newBest = true;
    }
    store().flush();
    if (newBest) showBest(settings_.bestBadgeAnimates);
}

void Topic::showBest(bool animate) {
    if (!over_) return;
    Node& badge = over_->mcBest;
    badge.visible = true;
    if (!animate) return;
    Scope& scope = screenScope();
    scope.keep(services().tweens.fromTo(badge, Prop::ScaleX, 0.3f, 1, 200));
    scope.keep(services().tweens.fromTo(badge, Prop::ScaleY, 0.3f, 1, 200));
    scope.keep(services().tweens.fromTo(badge, Prop::Rotation, -25, 0, 200));
}

void Topic::openProgress(int mode) {
    ProgressPanel* panel = howto_ ? &howto_->mcProgress : over_ ? &over_->mcProgress : nullptr;
    if (!panel) return;
    Store::List* list = progress(mode);
    panel->initProgress(list ? *list : Store::List{0}, bestOf(mode));
    panel->show();
}

void Topic::showP() {
    gameMode = og;
    openProgress(gameMode);
}

void Topic::showPs() {
    openProgress(gameMode);
}

void Topic::setSubmit() {
    if (!howto_) return;
    std::int64_t v = store().number("submit").value_or(1) == 1 ? 2 : 1;
    store().set("submit", v);
    howto_->mcHelp.visible = false;
    store().flush();
    allowS = 1;
    showToggleLook(howto_->btnSubmit, true, screenScope());
}

// ---- screen set-ups ----

void Topic::wireBoard(Node& button, int mode) {
    button.setTag("num", mode);
    button.setTag("gameID", gameID);
    button.onPress = [this, &button] { showRes(button); };
}

void Topic::showOverall(TextField& field) {
    overall = storedPoints("total");
    field.setText("OVERALL: " + std::to_string(overall));
}

void Topic::setUpMenu(MenuControls& c) {
    c.btnQuit.onPress = [this] { goHlavni(); };
    relax = 0;
    for (int m = 1; m <= settings_.modeCount(); ++m) {
        Node& b = *c.modeButtons[static_cast<std::size_t>(m - 1)];
        b.setTag("num", m);
        b.onPress = [this, m] { goStart(m); };
    }
    for (Node* b : c.boardButtons) wireBoard(*b, static_cast<int>(b->tag("num")));
    setMute(c.btnMute);
    if (hlavni().sopic().number("mute").value_or(0) == 1) silence();
    showOverall(c.tfOverall);
    wireBoard(c.btnRes100, totalMode);
    checkTotal();
}

void Topic::setUpHowto(HowtoControls& c, Scope& scope) {
    // The first-visit hint.
    if (isPractice(gameMode)) {
        c.mcHelp.visible = false;
        c.btnSubmit.visible = false;
        c.hh.visible = false;
    } else if (!store().has("helped")) {
        store().set("helped", std::int64_t{1});
        store().flush();
    } else {
        c.mcHelp.visible = false;
    }
    // The submit toggle.
    c.btnSubmit.onPress = [this] { setSubmit(); };
    allowS = 0;
    showToggleLook(c.btnSubmit, false, scope);
    c.btnExit.onPress = [this] { goMenu(); };
    c.btnStart.onPress = [this] { goGame(); };
    // The page of the mode.
    c.help.setLook(gameMode);
    c.tfBest.visible = false;
    if (settings_.bestOnHowto && (gameMode == 1 || gameMode == 3) && bestOf(gameMode) > 0) {
        c.tfBest.setText("YOUR BEST: " + std::to_string(bestOf(gameMode)));
        c.tfBest.visible = true;
    }
    c.btnProgress.visible = settings_.progressButtonOnHowto && !isPractice(gameMode);
    if (c.btnProgress.visible) c.btnProgress.onPress = [this] { showPs(); };
    c.mcProgress.visible = false;
}

void Topic::setUpOver(OverControls& c) {
    og = gameMode;
    pointsSent_ = false;
    if (settings_.stopSoundsBeforeEnd) {
        stopSounds();
        services().sound.stopAll();
    }
    if (playsEndSound()) playSound(settings_.endSound, 2);
    // The round is recorded, as a score the stores can hold, in one commit: its total,
    // history and best in the topic's store and its points in the overall score reach the
    // disk together or not at all.
    auto commit = services().stores.together();
    score = boundedPoints(score);
    c.tfScore.setText(std::to_string(score));
    saveGame(score, gameMode);
    if (settings_.progressOnOver) saveProgress(score, gameMode);
    hlavni().saveScore(score);
    c.btnExit.onPress = [this] { goMenu(); };
    c.btnExit2.onPress = [this] { goMenu(); };
    c.btnAgain.onPress = [this] { again(); };
    showOverall(c.tfOverall);
    checkTotal();
    wireBoard(c.btnRes100, totalMode);
    c.mcWords.hide();
    c.btnWords.onPress = [this] { showWords(); };
    fillReview(c.reviewContent);
    // The points button sends the round's points once; the shell spends it when they
    // have gone to the board.
    c.btnPoints.onPress = [this] {
        if (!pointsSent_) submit(score);
    };
    // The history panel, then the best stored last.
    c.mcProgress.visible = false;
    c.btnProgress.visible = settings_.progressOnOver;
    if (settings_.progressOnOver) c.btnProgress.onPress = [this] { showP(); };
    if (!settings_.bestInSaveGame && score > bestOf(gameMode)) {
        // A best that is shown is kept.
        setBest(gameMode, score);
        store().flush();
        showBest(settings_.bestBadgeAnimates);
    }
    if (settings_.tryAd) hlavni().tryAd();
}

}  // namespace lx
