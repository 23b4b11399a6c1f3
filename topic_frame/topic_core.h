#pragma once
// What every topic stands on, whatever its family of rounds: its identity from the
// catalogue, the host that the shell attaches when it loads the module, the topic's own
// store, sound and mute by one rule, totals, bests and score histories, its screens, and
// one way for a round to end. The common frame and the word-pair frame are layers on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/screens.h"
#include "platform/services.h"
#include "topic_frame/catalogue.h"
#include "topic_frame/topic_module.h"

namespace lx {

class TopicCore : public TopicModule {
public:
    // How a family's topics treat sound.
    struct SoundRule {
        bool consultsShellMute = true;    // a play is dropped while the shell's `mute` is 1
        bool muteWritesOwnStore = false;  // the mute button also writes (and flushes) the topic store
    };

    TopicCore(Services& services, const TopicInfo& info, SoundRule sound);
    ~TopicCore() override;

    // --- what the shell sees ---
    void attachHost(Host& host) override { host_ = &host; }
    Store& sopic() override { return store_; }

    // --- state (in memory while loaded) ---
    int gameID = 0;
    int gameMode = 1;
    int audio = 1;
    std::int64_t overall = 0;  // the topic total as shown
    std::int64_t score = 0;    // the points of the round that runs or just ended
    int og = 0;                // the mode of the round that ended last

    const TopicInfo& info() const { return info_; }
    Services& services() { return services_; }
    // The shell's services. A module is always given its host before it is shown; a
    // module without one is a programming fault, reported at once in checked builds.
    Host& hlavni();
    bool hasHost() const { return host_ != nullptr; }

    const std::string& screen() const { return screens_.label(); }
    Node& screenLayer() { return screens_.layer(); }
    // Everything a screen starts (timers, tweens, sounds of its round) ends with it.
    Scope& screenScope() { return screens_.scope(); }

    // --- the family's rules ---
    // True for the modes that score nothing.
    virtual bool isPractice(int mode) const = 0;

    // --- sound ---
    void playSound(const std::string& sound, double volume = 1, int loops = 0, int startMs = 0);
    void stopSounds();
    // Wires `button` to `mute` and shows the sound state on it.
    void setMute(Node& button);
    void mute();
    // Sound off, as the shell's `mute` asks when a menu opens.
    void silence();

    // --- results ---
    // A stored number, read within the bounds every count of points keeps.
    std::int64_t storedPoints(const std::string& key) const;
    // Adds `points` to the stored count under `key` (no flush).
    void addPoints(const std::string& key, std::int64_t points);
    std::int64_t bestOf(int mode) const;
    void setBest(int mode, std::int64_t points) { store_.set(key("g", mode), points); }
    Store::List* progress(int mode);
    // Appends the round's points to the mode's history and flushes.
    void saveProgress(std::int64_t points, int mode);

    // Ends the running round with its points: a practice round returns to the menu and
    // records nothing, any other opens the results screen. The screen that opens takes no
    // press while it settles (Stage::settleMs).
    void endRound(std::int64_t points);

    static std::string key(const char* base, int mode) { return base + std::to_string(mode); }
    // Runs `fn` when the screen that owns `scope` is left (or the topic unloaded: see
    // closeScreens).
    static void onLeave(Scope& scope, std::function<void()> fn);

protected:
    void addScreen(const std::string& label, Screens::Build build) { screens_.add(label, std::move(build)); }
    void go(const std::string& label) { screens_.go(label); }
    // Leaves the screen shown for none. A layer whose state an `onLeave` resets calls it in
    // its own destructor, while that state still exists.
    void closeScreens() { screens_.close(); }
    Store& store() { return store_; }
    const Store& store() const { return store_; }
    // Repairs of a store as read at start (not flushed): a value of another type, or one
    // `ok` refuses, takes its default; every other key is kept, and whatever gives way is
    // kept in a copy of the file as it was.
    void repairNumber(const std::string& key, std::int64_t fallback, bool (*ok)(std::int64_t) = nullptr);
    void repairText(const std::string& key, const std::string& fallback);
    // A mode's history that is no list becomes {0}; one with points out of bounds is bounded.
    void repairHistory(int mode);
    // Shows the menu once the shell has put the module in its place.
    void addedToParent() override;

private:
    void showMuteLook();

    Services& services_;
    const TopicInfo& info_;
    SoundRule soundRule_;
    Store& store_;
    Host* host_ = nullptr;
    std::unique_ptr<Host> detached_;  // answers for a missing host in a shipped build
    Screens screens_;
    NodeRef muteButton_;  // the mute button of the screen shown, while there is one
    Scope sounds_;        // sounds that outlive a screen (the results' end sound): stopped on unloading
    Handle settling_;     // the screen a round ended on, while it takes no press
};

}  // namespace lx
