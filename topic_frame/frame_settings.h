#pragma once
// What a family of the common frame tells the frame about one of its topics: its modes,
// its tips and the points where its start-up, how-to and results screens differ. The
// family keeps its own rows; the frame reads them.

#include <string>
#include <vector>

#include "topic_frame/catalogue.h"

namespace lx {

struct ModeInfo {
    std::string title;      // on the mode button
    std::string blurb;      // one line under it
    std::string help;       // the how-to page of the mode
    std::string tip;        // the how-to tip on how the mode scores (none: empty)
    bool practice = false;  // scores nothing: no results screen, no best, no board
    bool board = false;     // the menu offers the mode's board beside its button
};

struct FrameSettings {
    const TopicInfo* topic = nullptr;  // who the topic is (the catalogue's row)
    std::vector<ModeInfo> modes;       // b1, b2, ... on the menu, in order
    std::vector<std::string> tips;     // the how-to tips after the mode's own, one look each

    // Start-up.
    int storedModes = 6;                 // g1..gN are created on the first start
    int historyModes = 5;                // progress1..progressN where the topic keeps histories
    bool submitDefaultAtStartup = true;  // write `submit` 1 when missing
    bool flushAfterDefaults = false;     // flush once `mute` and `submit` are in place
    bool progressAtFirstStart = false;   // the histories = [0] with the first-start keys
    bool progressWhenMissing = false;    // the histories = [0] whenever progress1 is missing

    // Results.
    bool bestInSaveGame = true;        // the mode's best is stored (and flushed) with the total
    bool bestBadgeAnimates = true;     // a new best's badge pops in, else it is simply shown
    bool progressOnOver = false;       // the round goes into its history; btnProgress on `over`
    bool stopSoundsBeforeEnd = false;  // every playing sound stops before the end sound
    std::string endSound = "endSound";
    bool tryAd = true;

    // How-to.
    bool bestOnHowto = false;            // "YOUR BEST: " in the first and third modes when above 0
    bool progressButtonOnHowto = false;  // btnProgress on `howto`, hidden in practice

    // Sound.
    bool muteWritesOwnStore = false;  // the mute button also writes (and flushes) the topic store

    const TopicInfo& info() const { return *topic; }
    bool keepsProgress() const { return progressAtFirstStart || progressWhenMissing; }
    int modeCount() const { return static_cast<int>(modes.size()); }
    const ModeInfo* mode(int m) const {
        return m >= 1 && m <= modeCount() ? &modes[static_cast<std::size_t>(m - 1)] : nullptr;
    }
};

}  // namespace lx
