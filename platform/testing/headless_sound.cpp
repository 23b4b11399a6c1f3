#include "platform/testing/headless_sound.h"

namespace lx::testing {

HeadlessSound::HeadlessSound(std::function<std::int64_t()> clock) : clock_(std::move(clock)) {}

Handle HeadlessSound::play(std::string_view effect, double volume, int furtherPlays, int startMs) {
    // Plays that have run their length have finished: their handles end.
    for (std::size_t i = 0; i < plays_.size(); ++i)
        if (!sounding(i)) plays_[i].token->finished = true;
    auto token = std::make_shared<CancelToken>();
    plays_.push_back(Play{std::string(effect), volume, furtherPlays, startMs, clock_(), token, false});
    return Handle(token);
}

void HeadlessSound::setGlobalVolume(double v) {
    volume_ = v;
    volumeHistory_.push_back(v);
}

void HeadlessSound::stopAll() {
    ++stopAlls_;
    for (auto& p : plays_) {
        p.stoppedByStopAll = true;
        p.token->finished = true;
    }
}

std::vector<std::string> HeadlessSound::effects() const {
    std::vector<std::string> out;
    for (auto& p : plays_) out.push_back(p.effect);
    return out;
}

bool HeadlessSound::sounding(std::size_t i) const {
    if (i >= plays_.size()) return false;
    const Play& p = plays_[i];
    if (p.cancelled() || p.stoppedByStopAll) return false;
    auto d = durations_.find(p.effect);
    if (d == durations_.end()) return true;
    std::int64_t length = static_cast<std::int64_t>(d->second) * (p.furtherPlays + 1) - p.startMs;
    return clock_() < p.at + length;
}

std::vector<std::string> HeadlessSound::soundingEffects() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < plays_.size(); ++i)
        if (sounding(i)) out.push_back(plays_[i].effect);
    return out;
}

}  // namespace lx::testing
