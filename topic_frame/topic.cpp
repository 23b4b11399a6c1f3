#include "topic_frame/topic.h"

#include <string>

#include "platform/ui/modal.h"

namespace lx {
namespace {
std::string key(const char* base, int mode) { return base + std::to_string(mode); }

// The sound toggle shows the crossed speaker while the topic is silent; it is never
// dimmed, since it can always be pressed.
void showSoundLook(Node* toggle, int audio) {
    if (toggle) toggle->setLook(audio == 1 ? 1 : 2);
}
}  // namespace

Topic::Topic(Services& services, const FrameSettings& settings)
    : TopicModule(settings.module),
      services_(services),
      settings_(settings),
      store_(services.stores.open(settings.storeName)),
      screens_(*this, true) {
    screens_.add("menu", [this](Node& layer, Scope& scope) {
        buildMenu(layer, scope);
        setUpMenu(layer);
    });
    screens_.add("howto", [this](Node& layer, Scope& scope) {
        buildHowto(layer, scope);
        setUpHowto(layer, scope);
    });
    screens_.add("over", [this](Node& layer, Scope& scope) {
        buildOver(layer, scope);
        setUpOver(layer, scope);
    });
    startUp();
}

Topic::~Topic() {
    // Unloading: every sound the topic started stops; its screens go with it.
    sounds_.clear();
    screens_.close();
}

void Topic::addedToParent() {
    // The menu needs the host, which it finds from where the topic has been put.
    if (screen().empty()) screens_.go("menu");
}

// ---- start-up ----

void Topic::sanitiseStore() {
    // A key that holds a value of another type is unusable: it takes its default and every
    // other key is kept.
    auto number = [&](const std::string& k, std::int64_t fallback, bool (*ok)(std::int64_t) = nullptr) {
        if (!store_.has(k)) return;
        auto v = store_.number(k);
        if (!v || (ok && !ok(*v))) store_.set(k, fallback);
    };
    auto flag = [](std::int64_t v) { return v == 0 || v == 1; };
    number("mute", 0, flag);
    number("submit", 1, [](std::int64_t v) { return v == 1 || v == 2; });
    number("hiding", 2, [](std::int64_t v) { return v == 1 || v == 2; });
    for (int m = 1; m <= 6; ++m) number(key("g", m), 0);
    number("total", 0);
    number("best", 0);
    number("consent", 0);
    if (store_.has("nick") && !store_.text("nick")) store_.set("nick", "GUEST");
    if (store_.has("helped") && !store_.number("helped")) store_.erase("helped");
    for (int m = 1; m <= 5; ++m) {
        std::string k = key("progress", m);
        if (store_.has(k) && !store_.list(k)) store_.setList(k, {0});
    }
}

void Topic::startUp() {
    // 1.
    audio = 1;
    gameID = settings_.gameID;
    gameMode = 1;
    sanitiseStore();
    // 2.
    if (!store_.has("mute")) store_.set("mute", std::int64_t{0});
    if (settings_.submitDefaultAtStartup && !store_.has("submit")) store_.set("submit", std::int64_t{1});
    if (settings_.hidingDefault && !store_.has("hiding")) store_.set("hiding", std::int64_t{2});
    if (settings_.flushAfterDefaults) store_.flush();
    // 3. First start.
    if (!store_.has("g1")) {
        for (int m = 1; m <= 6; ++m) store_.set(key("g", m), std::int64_t{0});
        store_.set("total", std::int64_t{0});
        store_.set("nick", "GUEST");
        store_.set("best", std::int64_t{0});
        store_.set("consent", std::int64_t{0});
        if (settings_.progressAtFirstStart)
            for (int m = 1; m <= 5; ++m) store_.setList(key("progress", m), {0});
        store_.flush();
    }
    // 4.
    if (settings_.progressWhenMissing && !store_.has("progress1")) {
        for (int m = 1; m <= 5; ++m) store_.setList(key("progress", m), {0});
        store_.flush();
    }
    // 5. The histories are the stored lists themselves (progress()); 6. the menu follows
    // once the topic has been placed.
}

// ---- what the shell calls ----

Node* Topic::btnPoints() { return screen() == "over" ? screens_.layer().find("btnPoints") : nullptr; }

void Topic::checkTotal() {
    if (screen() != "menu" && screen() != "over") return;
    Node* btn = screens_.layer().find("btnSubmit");
    if (!btn) return;
    offerTotal(*btn, store_.number("best").value_or(0), overall, [this] { submitTotal(); });
}

// ---- navigation ----

void Topic::goStart(int mode) {
    gameMode = mode;
    if (mode == 2) relax = 1;
    screens_.go("howto");
}

void Topic::goGame() { screens_.go(firstRoundScreen()); }

void Topic::goMenu() { screens_.go("menu"); }

void Topic::goHlavni() {
    // The shell destroys this topic inside the call: nothing of it may be touched after.
    if (Host* host = hlavni) host->ukonci();
}

void Topic::showRes(Node& button) {
    button.setTag("gameMode", button.tag("num"));
    button.setTag("gameID", gameID);
    if (hlavni) hlavni->showRes(gameID, static_cast<int>(button.tag("num")));
}

void Topic::submit(std::int64_t points) {
    if (hlavni) hlavni->submit(points, gameID, gameMode);
}

void Topic::submitTotal() {
    if (hlavni) hlavni->submit(overall, gameID, 100);
}

void Topic::again() {
    gameMode = og;
    screens_.go(firstRoundScreen());
}

void Topic::showWords() {
    if (screen() != "over") return;
    if (auto* words = dynamic_cast<ui::Modal*>(screens_.layer().find("mcWords"))) words->show();
}

// ---- sound ----

void Topic::setMute() {
    Node* btn = screens_.layer().find("btnMute");
    if (!btn) return;
    btn->onPress = [this] { mute(); };
    audio = services_.sound.globalVolume() == 0 ? 0 : 1;
    showSoundLook(btn, audio);
}

void Topic::mute() {
    std::int64_t value;
    if (audio == 1) {
        audio = 0;
        value = 1;
        services_.sound.setGlobalVolume(0);
    } else {
        audio = 1;
        value = 0;
        services_.sound.setGlobalVolume(1);
    }
    showSoundLook(screens_.layer().find("btnMute"), audio);
    // The shell's flag is saved with its store's next flush.
    if (hlavni) hlavni->sopic().set("mute", value);
    if (settings_.muteWritesOwnStore) {
        store_.set("mute", value);
        store_.flush();
    }
}

void Topic::playSound(const std::string& sound, double volume, int loops, int startMs) {
    if (hlavni && hlavni->sopic().number("mute").value_or(0) == 1) return;
    sounds_.keep(services_.sound.play(sound, volume, loops, startMs));
}

void Topic::stopSounds() { sounds_.clear(); }

// ---- results ----

std::int64_t Topic::bestOf(int mode) const { return store_.number(key("g", mode)).value_or(0); }

void Topic::saveGame(std::int64_t points, int mode) {
    store_.set("total", store_.number("total").value_or(0) + points);
    bool newBest = false;
    if (settings_.bestInSaveGame && points > bestOf(mode)) {
        store_.set(key("g", mode), points);
        newBest = true;
    }
    store_.flush();
    if (newBest) showBest(true);
}

void Topic::showBest(bool animate) {
    if (screen() != "over") return;
    Node* badge = screens_.layer().find("mcBest");
    if (!badge) return;
    badge->visible = true;
    if (!animate) return;
    Scope& scope = screens_.scope();
    scope.keep(services_.tweens.fromTo(*badge, Prop::ScaleX, 0.3f, 1, 200));
    scope.keep(services_.tweens.fromTo(*badge, Prop::ScaleY, 0.3f, 1, 200));
    scope.keep(services_.tweens.fromTo(*badge, Prop::Rotation, -25, 0, 200));
}

Store::List* Topic::progress(int mode) { return store_.list(key("progress", mode)); }

void Topic::saveProgress(std::int64_t points, int mode) {
    Store::List* list = progress(mode);
    if (!list) {
        store_.setList(key("progress", mode), {0});
        list = progress(mode);
    }
    list->push_back(points);
    store_.flush();
}

void Topic::openProgress(int mode) {
    if (auto* panel = dynamic_cast<ProgressPanel*>(screens_.layer().find("mcProgress"))) {
        Store::List* list = progress(mode);
        panel->initProgress(list ? *list : Store::List{0}, bestOf(mode));
        panel->show();
    }
}

void Topic::showP() {
    gameMode = og;
    openProgress(gameMode);
}

void Topic::showPs() { openProgress(gameMode); }

void Topic::setSubmit() {
    std::int64_t v = store_.number("submit").value_or(1) == 1 ? 2 : 1;
    store_.set("submit", v);
    if (Node* hint = screens_.layer().find("mcHelp")) hint->visible = false;
    store_.flush();
    allowS = 1;
    if (Node* toggle = screens_.layer().find("btnSubmit")) showToggleLook(*toggle, true, screens_.scope());
}

// ---- screen set-ups ----

void Topic::setUpMenu(Node& layer) {
    // 1. The host: three levels up, when the topic has been put into a container.
    if (parent()) hlavni = findHost();
    // 2.
    layer.find("btnQuit")->onPress = [this] { goHlavni(); };
    // 3.
    relax = 0;
    // 5. Mode buttons.
    for (int m = 1; m <= 3; ++m) {
        Node* b = layer.find(key("b", m));
        b->setTag("num", m);
        b->onPress = [this, m] { goStart(m); };
    }
    // 6. Board buttons of the modes.
    for (int m : settings_.boardModes) {
        Node* b = layer.find(key("btnRes", m));
        b->setTag("num", m);
        b->setTag("gameID", gameID);
        b->onPress = [this, b] { showRes(*b); };
    }
    // 7. Sound.
    setMute();
    if (hlavni && hlavni->sopic().number("mute").value_or(0) == 1) {
        audio = 0;
        showSoundLook(layer.find("btnMute"), audio);
        services_.sound.setGlobalVolume(0);
    }
    // 8.
    overall = store_.number("total").value_or(0);
    if (auto* tf = dynamic_cast<TextField*>(layer.find("tf_overall"))) tf->setText("OVERALL: " + std::to_string(overall));
    // 9.
    Node* total = layer.find("btnRes100");
    total->setTag("num", 100);
    total->setTag("gameID", gameID);
    total->onPress = [this, total] { showRes(*total); };
    // 10.
    checkTotal();
}

void Topic::setUpHowto(Node& layer, Scope& scope) {
    Node* hint = layer.find("mcHelp");
    Node* toggle = layer.find("btnSubmit");
    Node* companion = layer.find("hh");
    // 1. The first-visit hint.
    if (gameMode == 2) {
        hint->visible = false;
        toggle->visible = false;
        companion->visible = false;
    } else if (!store_.has("helped")) {
        store_.set("helped", std::int64_t{1});
        store_.flush();
    } else {
        hint->visible = false;
    }
    // 2. The submit toggle.
    toggle->onPress = [this] { setSubmit(); };
    allowS = 0;
    showToggleLook(*toggle, false, scope);
    // 3.
    layer.find("btnExit")->onPress = [this] { goMenu(); };
    layer.find("btnStart")->onPress = [this] { goGame(); };
    // 4. The page of the mode.
    layer.find("help")->setLook(gameMode);
    // 5. Extras.
    auto* best = dynamic_cast<TextField*>(layer.find("tf_b"));
    if (best) {
        best->visible = false;
        if (settings_.bestOnHowto && (gameMode == 1 || gameMode == 3) && bestOf(gameMode) > 0) {
            best->setText("YOUR BEST: " + std::to_string(bestOf(gameMode)));
            best->visible = true;
        }
    }
    Node* progressBtn = layer.find("btnProgress");
    if (progressBtn) {
        progressBtn->visible = settings_.progressButtonOnHowto && gameMode != 2;
        if (progressBtn->visible) progressBtn->onPress = [this] { showPs(); };
    }
    if (Node* panel = layer.find("mcProgress")) panel->visible = false;
}

void Topic::setUpOver(Node& layer, Scope&) {
    // 1.
    og = gameMode;
    // 2.
    if (settings_.stopSoundsBeforeEnd) {
        stopSounds();
        services_.sound.stopAll();
    }
    playSound(settings_.endSound, 2);
    // 3. The round is recorded.
    if (auto* tf = dynamic_cast<TextField*>(layer.find("tf_score"))) tf->setText(std::to_string(score));
    saveGame(score, gameMode);
    if (settings_.progressOnOver) saveProgress(score, gameMode);
    if (hlavni) hlavni->saveScore(score);
    // 4.
    layer.find("btnExit")->onPress = [this] { goMenu(); };
    layer.find("btnExit2")->onPress = [this] { goMenu(); };
    layer.find("btnAgain")->onPress = [this] { again(); };
    // 5.
    overall = store_.number("total").value_or(0);
    if (auto* tf = dynamic_cast<TextField*>(layer.find("tf_overall"))) tf->setText("OVERALL: " + std::to_string(overall));
    checkTotal();
    // 6.
    Node* total = layer.find("btnRes100");
    total->setTag("num", 100);
    total->setTag("gameID", gameID);
    total->onPress = [this, total] { showRes(*total); };
    // 7.
    Node* words = layer.find("mcWords");
    words->visible = false;
    layer.find("btnWords")->onPress = [this] { showWords(); };
    if (Node* content = words->find("content")) fillReview(*content);
    // The points button: sends the round's points while fully opaque.
    Node* points = layer.find("btnPoints");
    points->onPress = [this, points] {
        if (points->alpha >= 1) submit(score);
    };
    // 8. Extras: the history panel, then the best stored last (saved by the next flush).
    Node* progressBtn = layer.find("btnProgress");
    if (Node* panel = layer.find("mcProgress")) panel->visible = false;
    progressBtn->visible = settings_.progressOnOver;
    if (settings_.progressOnOver) progressBtn->onPress = [this] { showP(); };
    if (!settings_.bestInSaveGame && score > bestOf(gameMode)) {
        store_.set(key("g", gameMode), score);
        showBest(true);
    }
    // 9.
    if (settings_.tryAd && hlavni) hlavni->tryAd();
}

}  // namespace lx
