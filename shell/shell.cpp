#include "shell/shell.h"

#include <string>

#include "build_config.h"
#include "platform/transition.h"
#include "platform/ui/modal.h"

namespace lx {

Shell::Shell(Services& services)
    : Node("shell"), services_(services), profile_(services.stores), screens_(*this, true) {
    screens_.add("intro", [this](Node& layer, Scope& scope) { buildIntro(layer, scope); });
    screens_.add("menu", [this](Node& layer, Scope& scope) {
        buildMenu(layer, scope);
        setUpMenu(layer, scope);
    });
    screens_.add("restart", [this](Node&, Scope&) { screens_.go("menu"); });
}

Shell::~Shell() {
    services_.app.setHandlers({});
    services_.stores.setSavingListener({});
    // The module goes first: it still reaches its host while it ends.
    if (loaderNode_) loaderNode_->clearChildren();
    removeLeader();
    screens_.close();
}

void Shell::start() {
    // The profile and its defaults.
    gameID = overallGame;
    gameMode = 1;
    nick = "GUEST";
    audio = 1;
    // What the defaults filled in is written on the display's first frame, after the
    // window's first picture: the write waits on the disk, and nothing is lost meanwhile
    // (a start that never got there fills the same defaults again).
    if (profile_.fillDefaults())
        defaultsWrite_ = services_.scheduler.eachFrame([this] {
            defaultsWrite_.cancel();  // once
            profile_.store().flush();
        });
    nick = profile_.nick();
    origSound = 1;

    // The topic container and the cover above a leaderboard panel lie above every screen.
    holder_ = &add<Node>("holder");
    kryt_ = &add<Node>("kryt");
    kryt_->takesInput = false;
    kryt_->childrenTakeInput = false;

    services_.app.setHandlers({
        [this] { deactivate(); },
        [this] { activate(); },
        [this](KeyEvent& e) { keyDown(e); },
    });
    services_.stores.setSavingListener([this](Stores::Saving saving) { savingChanged(saving); });
    screens_.go("intro");
    savingChanged(services_.stores.saving());
}

void Shell::savingChanged(Stores::Saving saving) {
    // Once writes succeed again, a later fault is news again.
    if (saving == told_ || saving == Stores::Saving::Kept) {
        told_ = saving;
        return;
    }
    told_ = saving;
    const std::string title = "PROGRESS NOT SAVED";
    const std::string body =
        saving == Stores::Saving::Refused
            ? "THE GAME CANNOT READ THE PROGRESS SAVED ON THIS DEVICE, SO IT WILL NOT WRITE OVER IT. "
              "YOU CAN PLAY, BUT WHAT YOU DO NOW WILL NOT BE KEPT."
            : "THE GAME CANNOT SAVE ON THIS DEVICE (IT MAY BE FULL). IT KEEPS TRYING, BUT UNTIL IT CAN, "
              "YOUR PROGRESS IS NOT BEING SAVED.";
    if (!savingNotice_)
        savingNotice_ = &add<ui::Notice>(services_.metrics, "mcSaving", title, body, "OK");
    else
        savingNotice_->setText(title, body);
    savingNotice_->show();  // above everything the shell holds
}

// ---- profile ----

void Shell::saveScore(std::int64_t points) {
    Store& s = profile_.store();
    addStoredPoints(s, "score", points);
    s.flush();
}

void Shell::saveNick(const std::string& name) {
    profile_.store().set("nick", name);
    profile_.store().flush();
}

void Shell::saveConsent(int value) {
    profile_.store().set("consent", std::int64_t{value});
    profile_.store().flush();
}

void Shell::exitApp() {
    services_.sound.stopAll();
    services_.app.exit();
}

// ---- application events ----

void Shell::deactivate() {
    origSound = audio == 1 ? 1 : 0;
    services_.sound.setGlobalVolume(0);
}

void Shell::activate() {
    audio = origSound == 1 ? 1 : 0;
    // A topic that was muted stays silent: its mute button still shows it muted, and the
    // word-pair topics are silenced by the volume alone.
    if (audio == 1) services_.sound.setGlobalVolume(hraju == 1 && profile_.mute() ? 0 : 1);
}

void Shell::keyDown(KeyEvent& e) {
    if (e.key == Key::Menu || e.key == Key::Search) {
        e.suppressSystem = true;
        return;
    }
    Node* dialog = menuControl("dialog");
    bool covered = leader_ || (dialog && dialog->visible) || (savingNotice_ && savingNotice_->visible);
    // The running topic hears the keys first while nothing lies over it.
    auto* topic = dynamic_cast<TopicModule*>(module());
    bool used = topic && hraju == 1 && !covered && screen() == "menu" && topic->keyDown(e);
    if (e.key != Key::Back) return;
    e.suppressSystem = true;
    // The notice about saving lies above everything: back closes it first.
    if (savingNotice_ && savingNotice_->visible) {
        savingNotice_->hide();
        return;
    }
    if (used) return;
    if (leader_) {
        closeLeaderboard();
        return;
    }
    if (dialog && dialog->visible) {
        dialog->visible = false;
        return;
    }
    if (screen() != "menu") return;
    if (hraju == 1) {
        ukonci();
        return;
    }
    if (popupOpen_) {
        togglePopup();
        return;
    }
    exitApp();
}

// ---- main menu ----

Node* Shell::menuControl(std::string_view path) const {
    if (screen() != "menu") return nullptr;
    return const_cast<Shell*>(this)->screens_.layer().find(path);
}

const char* Shell::moduleName(int mode) {
    const TopicInfo* topic = topicByNumber(mode);
    return topic ? topic->module.data() : nullptr;
}

void Shell::setUpMenu(Node& layer, Scope&) {
    Store& store = profile_.store();
    // 1-2. The update notice shows once, on the first entry to the menu.
    auto* update = dynamic_cast<ui::Modal*>(layer.find("mcUpdate"));
    if (!store.has("update2")) {
        store.set("update2", std::int64_t{1});
        store.flush();
        update->show();  // above the settings popup and everything else on the menu
    } else {
        update->x = -1000;  // off screen
        store.flush();
    }
    if (Node* close = update->find("btnClose")) close->onRelease = [this] { closeUpdate(); };
    // 3. The rating prompt stays hidden.
    layer.find("dialog")->visible = false;
    // 4.
    gameMode = 1;
    hraju = 0;
    // 5. Topic tiles act on release.
    for (int i = 1; i <= 10; ++i) {
        Node* tile = layer.find("g" + std::to_string(i));
        tile->setTag("num", i);
        tile->onRelease = [this, i] { chooseGame(i); };
    }
    // 6.
    Node* res = layer.find("btnRes");
    res->setTag("gameID", overallGame);
    res->setTag("gameMode", totalMode);
    res->onPress = [this, res] {
        showRes(static_cast<int>(res->tag("gameID")), static_cast<int>(res->tag("gameMode")));
    };
    // 7.
    overall = profile_.score();
    if (auto* tf = dynamic_cast<TextField*>(layer.find("tf_overall")))
        tf->setText("OVERALL: " + std::to_string(overall));
    // 8.
    checkTotal();
    // 9. A fresh topic loader.
    loadHold_.cancel();
    loader_ = std::make_unique<ModuleLoader>(services_.modules, services_.scheduler);
    if (loaderNode_) holder_->removeChild(*loaderNode_);
    loaderNode_ = &holder_->add<Node>("loader");
    // The settings popup.
    popupOpen_ = false;
    if (Node* toggle = layer.find("btnMenu/btnClose")) toggle->onPress = [this] { togglePopup(); };
}

void Shell::chooseGame(int num) {
    gameMode = num;
    loadGame();
}

void Shell::loadGame() {
    const char* name = moduleName(gameMode);
    if (!loader_) return;
    if (!name) {
        loader_->cancel();  // a new choice replaces a running load, even one of nothing
        loadHold_.cancel();
        return;
    }
    std::string address = std::string(name) + "?nf=" + std::to_string(services_.app.millisSinceStart());
    loader_->load(address, [this](std::unique_ptr<Module> m) { loaded(std::move(m)); });
    // While the topic loads, the menu under it takes nothing: a second tile would load a
    // second topic over the first.
    loadHold_ = loader_->loading() ? services_.stage.holdPresses() : Handle();
}

void Shell::checkTotal() {
    if (gameID != overallGame) return;
    Node* btn = menuControl("btnSubmit");
    if (!btn) return;
    offerTotal(*btn, profile_.best(), overall, [this] { submitTotal(); });
}

void Shell::submitTotal() {
    submit(profile_.score(), overallGame, totalMode);
}

void Shell::showRes(int game, int mode) {
    gameID = game;
    gameMode = mode;
    openPanel(PanelScreen::Results, 0);
}

void Shell::closeUpdate() {
    profile_.store().set("update1", std::int64_t{1});
    profile_.store().flush();
    if (Node* update = menuControl("mcUpdate")) update->x = -1000;
}

void Shell::rate(Node& control) {
    if (control.look() == 2) return;
    control.setLook(2);
    profile_.store().set("rated", std::int64_t{1});
    profile_.store().flush();
    services_.links.open(build::rateAddress);
}

void Shell::showMoreGames() {
    services_.links.open(build::moreGamesAddress);
}

void Shell::toggleMute() {
    Store& s = profile_.store();
    Node* btn = menuControl("btnMenu/btnMute");
    if (profile_.mute()) {
        s.set("mute", std::int64_t{0});
        if (btn) btn->setLook(1);
    } else {
        s.set("mute", std::int64_t{1});
        if (btn) btn->setLook(2);
    }
    // Saved with the store's next flush.
}

void Shell::togglePopup() {
    Node* popup = menuControl("btnMenu");
    if (!popup) return;
    popupOpen_ = !popupOpen_;
    popup->setLook(popupOpen_ ? 2 : 1);
    for (const char* name : popupParts)
        if (Node* n = popup->child(name)) n->visible = popupOpen_;
    if (!popupOpen_) return;
    Node* rateBtn = popup->child("btnRate");
    popup->child("btnRate")->onPress = [this, rateBtn] { rate(*rateBtn); };
    popup->child("btnAbout")->onPress = [this] { showMoreGames(); };
    popup->child("btnQuit")->onPress = [this] { exitApp(); };
    popup->child("btnMute")->onPress = [this] { toggleMute(); };
    if (profile_.rated()) {
        rateBtn->visible = false;
        popup->child("linka2")->visible = false;
    }
    layOutPopup(*popup, !profile_.rated());
    popup->child("btnMute")->setLook(profile_.mute() ? 2 : 1);
}

// ---- hosting ----

Module* Shell::module() const {
    if (!loaderNode_ || loaderNode_->children().empty()) return nullptr;
    return dynamic_cast<Module*>(loaderNode_->children().front().get());
}

void Shell::loaded(std::unique_ptr<Module> m) {
    if (!loaderNode_) return;
    loaderNode_->clearChildren();
    if (auto* topic = dynamic_cast<TopicModule*>(m.get())) topic->attachHost(*this);
    loaderNode_->addChild(std::move(m));
    slide_ = transition(services_, *holder_, Prop::X, -400, 0, 150);
    loadHold_.cancel();  // the slide holds presses now
    hraju = 1;
}

void Shell::ukonci() {
    holder_->x = -400;
    unloadFinal();
    tryAd();
}

void Shell::unloadFinal() {
    hraju = 0;
    gameID = overallGame;
    slide_.cancel();
    // Destroying the module ends everything it runs: its screens' timers, tweens,
    // requests and sounds belong to them. It leaves the screen now and is destroyed once
    // the handler that ended it has returned.
    if (loaderNode_ && !loaderNode_->children().empty())
        dispose(loaderNode_->removeChild(*loaderNode_->children().front()));
    screens_.go("restart");
}

// ---- leaderboard panel ----

void Shell::openPanel(PanelScreen which, std::int64_t points) {
    if (!panelFactory_) return;
    removeLeader();
    auto panel = panelFactory_(*this, which, points);
    if (!panel) return;
    // Above everything in the shell, a loaded topic included; the cover above it.
    Node& p = addChild(std::move(panel));
    leader_ = NodeRef(&p);
    kryt_->bringToFront();
    p.scaleX = p.scaleY = panelScale;
    if (which == PanelScreen::Results) panelSlide_ = transition(services_, p, Prop::Y, Stage::height, 0, 200);
}

void Shell::submit(std::int64_t points, int game, int mode) {
    gameID = game;
    gameMode = mode;
    // What the panel shows and sends is a score the game could have stored.
    openPanel(PanelScreen::Submit, boundedPoints(points));
}

void Shell::removeLeader() {
    panelSlide_.cancel();
    if (Node* p = leader_.get()) dispose(removeChild(*p));
    leader_ = NodeRef();
}

void Shell::dispose(std::unique_ptr<Node> node) {
    // Held until the running handler returns; a shell that goes first takes it along.
    auto held = std::make_shared<std::unique_ptr<Node>>(std::move(node));
    services_.scheduler.defer([held] { held->reset(); });
}

void Shell::closeLeaderboard() {
    removeLeader();
    if (gameID == overallGame) {
        checkTotal();
    } else if (auto* topic = dynamic_cast<TopicModule*>(module())) {
        topic->checkTotal();
    }
}

void Shell::saveLastTotal(std::int64_t value) {
    value = boundedPoints(value);
    if (gameID == overallGame) {
        profile_.store().set("best", value);
        profile_.store().flush();
    } else if (auto* topic = dynamic_cast<TopicModule*>(module())) {
        topic->sopic().set("best", value);
        topic->sopic().flush();
    }
}

void Shell::disableSubmit() {
    auto* topic = dynamic_cast<TopicModule*>(module());
    if (!topic) return;
    topic->disablePoints();
}

}  // namespace lx
