#pragma once
// What sets the eight framed topics apart: identity, store defaults and the extras of
// their menu, how-to and results screens. One table; the frame code reads it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colour.h"

namespace lx {

enum class Family { SentenceGap, WordForm };

struct ModeInfo {
    std::string title;  // on the mode button
    std::string blurb;  // one line under it
    std::string help;   // the how-to page of the mode
    std::string tip;    // the how-to tip on how the mode scores
};

struct FrameSettings {
    std::string module;     // the module's name ("articles")
    std::string title;      // shown on its screens ("ARTICLES")
    std::string storeName;  // its store, exactly as named
    int gameID = 0;
    Family family = Family::SentenceGap;
    Colour colour;                  // the topic's own colour
    std::vector<int> boardModes;    // the menu's board buttons besides the total's (100)
    std::array<ModeInfo, 3> modes;  // b1, b2, b3

    // Start-up.
    bool submitDefaultAtStartup = true;  // write `submit` 1 when missing
    bool hidingDefault = false;          // write `hiding` 2 when missing
    bool flushAfterDefaults = false;     // flush once `mute` and `submit` are in place
    bool progressAtFirstStart = false;   // progress1..5 = [0] with the first-start keys
    bool progressWhenMissing = false;    // progress1..5 = [0] whenever progress1 is missing

    // Results.
    bool bestInSaveGame = true;         // the mode's best is stored (and flushed) with the total
    bool progressOnOver = false;        // the round goes into its history; btnProgress on `over`
    bool stopSoundsBeforeEnd = false;   // every playing sound stops before the end sound
    std::string endSound = "endSound";
    bool tryAd = true;

    // How-to.
    bool bestOnHowto = false;            // "YOUR BEST: " in modes 1 and 3 when above 0
    bool progressButtonOnHowto = false;  // btnProgress on `howto`, hidden in practice

    // Sound.
    bool muteWritesOwnStore = false;  // the mute button also writes (and flushes) the topic store

    bool keepsProgress() const { return progressAtFirstStart || progressWhenMissing; }
};

// The settings of a framed topic by module name; null for any other name.
const FrameSettings* frameSettingsFor(std::string_view module);
const std::vector<FrameSettings>& allFrameSettings();

}  // namespace lx
