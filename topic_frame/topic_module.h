#pragma once
// The module contract: what the shell sees of a topic module, and what a module sees of
// the shell (its host, `hlavni`). Depends on the platform alone.

#include <cstdint>
#include <functional>

#include "platform/application.h"
#include "platform/module_loader.h"
#include "platform/store.h"

namespace lx {

// The total-submit button (the shell's and every topic's): offered exactly when the
// total is above 0 and above the total last submitted; otherwise hidden and inert.
inline void offerTotal(Node& button, std::int64_t lastSubmitted, std::int64_t total,
                       std::function<void()> submit) {
    bool offered = lastSubmitted < total && total != 0;
    button.visible = offered;
    button.onPress = offered ? std::move(submit) : nullptr;
}

// The shell's services for a loaded topic.
class Host {
public:
    virtual ~Host() = default;
    // Opens the leaderboard panel on its submit screen with `points` for the board.
    virtual void submit(std::int64_t points, int gameID, int gameMode) = 0;
    // Opens the panel on its results screen for the board the pressed button carries.
    virtual void showRes(int gameID, int gameMode) = 0;
    // Adds a round's points to the overall score.
    virtual void saveScore(std::int64_t points) = 0;
    // Ends the topic and returns to the main menu. The module leaves the screen at once
    // and is destroyed once the handler that asked for it has returned.
    virtual void ukonci() = 0;
    // A hook with no behaviour.
    virtual void tryAd() = 0;
    // The shell's store (its `mute` key is the mute flag of the whole app).
    virtual Store& sopic() = 0;
};

// A topic as the shell sees it.
class TopicModule : public Module {
public:
    using Module::Module;
    // Re-checks the module's own total-submit button (after a leaderboard panel closed).
    virtual void checkTotal() = 0;
    // The module's own store.
    virtual Store& sopic() = 0;
    // The points button of the results screen, while that screen is shown.
    virtual Node* btnPoints() = 0;
    // The round's points went to the board: the points button is spent and dimmed.
    virtual void disablePoints() = 0;

    // The shell gives a module its host when it loads it, before the module is shown.
    virtual void attachHost(Host& host) = 0;

    // A key, offered while the module is shown and nothing lies over it. True when the
    // module used it; a back key it did not use ends the topic.
    virtual bool keyDown(const KeyEvent& key) {
        (void)key;
        return false;
    }
};

}  // namespace lx
