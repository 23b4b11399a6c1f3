#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace lx::testing {

// Sound that records every play instead of making a noise.
class HeadlessSound : public Sound {
public:
    struct Play {
        std::string effect;
        double volume = 1;
        int furtherPlays = 0;
        int startMs = 0;
        std::int64_t at = 0;  // the clock when it started
        std::shared_ptr<CancelToken> token;
        bool stoppedByStopAll = false;
        bool cancelled() const { return token->cancelled; }
    };

    // `clock` gives the time of each play (the driver's virtual clock).
    explicit HeadlessSound(std::function<std::int64_t()> clock);

    Handle play(std::string_view effect, double volume = 1, int furtherPlays = 0, int startMs = 0) override;
    void setGlobalVolume(double v) override;
    double globalVolume() const override { return volume_; }
    void stopAll() override;

    // How long one pass of an effect lasts. Without one, a play sounds until stopped.
    void setDuration(const std::string& effect, int ms) { durations_[effect] = ms; }

    const std::vector<Play>& plays() const { return plays_; }
    // The effects played, in order.
    std::vector<std::string> effects() const;
    // Whether play `i` is still heard: not stopped, not cancelled and, for an effect with a
    // known duration, not yet over.
    bool sounding(std::size_t i) const;
    // The effects still heard, in the order they started.
    std::vector<std::string> soundingEffects() const;
    int stopAllCount() const { return stopAlls_; }
    const std::vector<double>& volumeHistory() const { return volumeHistory_; }
    void clear() { plays_.clear(); }

private:
    std::function<std::int64_t()> clock_;
    std::vector<Play> plays_;
    std::map<std::string, int, std::less<>> durations_;
    double volume_ = 1;
    std::vector<double> volumeHistory_;
    int stopAlls_ = 0;
};

}  // namespace lx::testing
