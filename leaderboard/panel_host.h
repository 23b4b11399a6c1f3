#pragma once
// What the leaderboard panel sees of the shell that opens it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/node.h"

namespace lx {

// The panel is shown at this scale over the screen it opens on.
inline constexpr float panelScale = 0.85f;

class LeaderboardHost {
public:
    enum class Screen { Submit, Results };

    virtual ~LeaderboardHost() = default;
    // The board the panel is about: fixed by the shell when it opens the panel.
    virtual int boardGame() const = 0;  // the shell's gameID
    virtual int boardMode() const = 0;  // the shell's gameMode
    virtual std::string playerNick() const = 0;               // the shell's in-memory nick
    virtual void setPlayerNick(const std::string& name) = 0;  // sets it (before saveNick)
    virtual bool consentGiven() const = 0;                    // the profile's stored consent is 1
    virtual void saveNick(const std::string& name) = 0;
    virtual void saveConsent(int value) = 0;
    virtual void saveLastTotal(std::int64_t value) = 0;
    virtual void disableSubmit() = 0;
    virtual void closeLeaderboard() = 0;
};

}  // namespace lx
