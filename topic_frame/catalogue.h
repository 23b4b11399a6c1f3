#pragma once
// The ten topics of the app, in one table: who they are, where they keep their results
// and which family of rounds plays them. The shell, the menu, the frames and the
// leaderboard panel read it; no other place lists topics.

#include <span>
#include <string_view>

#include "platform/colour.h"

namespace lx {

// The board of the whole app's score, and the mode of every board of totals.
inline constexpr int overallGame = 304;
inline constexpr int totalMode = 100;

enum class Family { SentenceGap, WordForm, WordPair };

struct TopicInfo {
    std::string_view module;     // the module's name ("articles")
    int number;                  // the shell's topic number: its tile g1..g10
    std::string_view title;      // on the tile and the topic's screens ("ARTICLES")
    std::string_view tagline;    // the tile's emblem ("A · AN · THE")
    Colour colour;               // the topic's own colour
    std::string_view storeName;  // its store, exactly as named on the device
    int gameID;                  // its boards on the leaderboard service
    Family family;
};

std::span<const TopicInfo> catalogue();
// Nothing (null) when no topic has that name, number or board.
const TopicInfo* topicByModule(std::string_view module);
const TopicInfo* topicByNumber(int number);
const TopicInfo* topicByGame(int gameID);

}  // namespace lx
