#pragma once
// What the synonyms topic and the antonyms topic differ in, one row each; everything
// else of the word-pair frame is the same in both.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "topic_frame/catalogue.h"

namespace lx {

struct PairTopicSettings {
    const TopicInfo* topic = nullptr;  // who the topic is (the catalogue's row)
    std::string bank;                  // the compiled-in pair bank ("antonyms")
    std::string partner;               // what a partner is, in capitals ("ANTONYM")
    std::string article;               // its article ("AN")
    std::string letterPrompt;          // the letter-guess question before the word ("AN ANTONYM OF '")
    bool backgroundSwitch = false;     // the menu's switch `prepinac` toggles the background look
    bool practiceTileOnPress = false;  // the tile `g4` reacts on press (the others on release)
    // The example on the how-to pages: a word, its partner and three words that are not.
    std::string exampleWord, examplePartner;
    std::array<std::string, 3> exampleOthers;
    bool moreGames = false;  // the menu carries the more-games button whose target a server chooses

    const TopicInfo& info() const { return *topic; }
};

std::span<const PairTopicSettings> allPairSettings();
// Nothing (null) for a module that is not a word-pair topic.
const PairTopicSettings* pairSettingsFor(std::string_view module);

}  // namespace lx
