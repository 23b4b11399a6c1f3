#include "topic_frame/topic_core.h"

#include "platform/points.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lx {
namespace {

// Stands in for the shell when a module was never given one: nothing reaches a shell.
class NoHost final : public Host {
public:
    explicit NoHost(Store& store) : store_(store) {}
    void submit(std::int64_t, int, int) override {}
    void showRes(int, int) override {}
    void saveScore(std::int64_t) override {}
    void ukonci() override {}
    void tryAd() override {}
    Store& sopic() override { return store_; }

private:
    Store& store_;
};

}  // namespace

TopicCore::TopicCore(Services& services, const TopicInfo& info, SoundRule sound)
    : TopicModule(std::string(info.module)),
      gameID(info.gameID),
      services_(services),
      info_(info),
      soundRule_(sound),
      store_(services.stores.open(std::string(info.storeName))),
      screens_(*this, true) {}

TopicCore::~TopicCore() {
    // Unloading: every sound the topic started stops; its screens go with it.
    sounds_.clear();
    screens_.close();
}

void TopicCore::addedToParent() {
    if (screen().empty()) screens_.go("menu");
}

Host& TopicCore::hlavni() {
    if (!host_) {
#ifdef LEXIMBA_CHECKED
        std::fprintf(stderr, "topic %s was shown without a host\n", name().c_str());
        std::abort();
#else
        // A shipped build goes on without the shell's services rather than stop.
        if (!detached_) detached_ = std::make_unique<NoHost>(store_);
        return *detached_;
#endif
    }
    return *host_;
}

// ---- sound ----

void TopicCore::playSound(const std::string& sound, double volume, int loops, int startMs) {
    if (soundRule_.consultsShellMute && hlavni().sopic().number("mute").value_or(0) == 1) return;
    sounds_.keep(services_.sound.play(sound, volume, loops, startMs));
}

void TopicCore::stopSounds() {
    sounds_.clear();
}

void TopicCore::setMute(Node& button) {
    muteButton_ = NodeRef(&button);
    button.onPress = [this] { mute(); };
    button.setLook(1);
    audio = services_.sound.globalVolume() == 0 ? 0 : 1;
    showMuteLook();
}

void TopicCore::showMuteLook() {
    // The crossed speaker while sound is off; never dimmed, since it can always be pressed.
    if (Node* button = muteButton_.get()) button->setLook(audio == 1 ? 1 : 2);
}

void TopicCore::silence() {
    audio = 0;
    services_.sound.setGlobalVolume(0);
    showMuteLook();
}

void TopicCore::mute() {
    audio = audio == 1 ? 0 : 1;
    std::int64_t muted = audio == 1 ? 0 : 1;
    services_.sound.setGlobalVolume(audio);
    showMuteLook();
    // The shell's flag is saved with its store's next flush.
    hlavni().sopic().set("mute", muted);
    if (soundRule_.muteWritesOwnStore) {
        store_.set("mute", muted);
        store_.flush();
    }
}

// ---- results ----

std::int64_t TopicCore::storedPoints(const std::string& k) const {
    return store_.number(k).value_or(0);
}

void TopicCore::addPoints(const std::string& k, std::int64_t points) {
    addStoredPoints(store_, k, points);
}

std::int64_t TopicCore::bestOf(int mode) const {
    return storedPoints(key("g", mode));
}

Store::List* TopicCore::progress(int mode) {
    return store_.list(key("progress", mode));
}

void TopicCore::saveProgress(std::int64_t points, int mode) {
    Store::List* list = progress(mode);
    if (!list) {
        store_.setList(key("progress", mode), {0});
        list = progress(mode);
    }
    list->push_back(boundedPoints(points));
    store_.flush();
}

void TopicCore::repairNumber(const std::string& k, std::int64_t fallback, bool (*ok)(std::int64_t)) {
    if (!store_.has(k)) return;
    auto v = store_.number(k);
    if (v && (!ok || ok(*v))) return;
    store_.keepOriginal();
    store_.set(k, fallback);
}

void TopicCore::repairText(const std::string& k, const std::string& fallback) {
    if (!store_.has(k) || store_.text(k)) return;
    store_.keepOriginal();
    store_.set(k, fallback);
}

void TopicCore::repairHistory(int mode) {
    std::string k = key("progress", mode);
    if (store_.has(k) && !store_.list(k)) {
        store_.keepOriginal();
        store_.setList(k, {0});
    }
    if (Store::List* history = store_.list(k); history && boundPointsList(*history)) store_.keepOriginal();
}

void TopicCore::onLeave(Scope& scope, std::function<void()> fn) {
    auto token = std::make_shared<CancelToken>();
    token->onCancel = std::move(fn);
    scope.keep(Handle(std::move(token)));
}

void TopicCore::endRound(std::int64_t points) {
    if (isPractice(gameMode)) {
        go("menu");
    } else {
        score = points;
        go("over");
    }
    // The round may have ended under the player's taps (its last life, its clock, its end
    // button tapped on): what opened takes none of the taps that were meant for the round.
    settling_ = services_.stage.settle();
}

}  // namespace lx
