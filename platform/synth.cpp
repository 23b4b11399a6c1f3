#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx {
namespace {

// One voice: a pitch that may glide, an onset, a length and a loudness.
struct Note {
    double startHz, endHz;
    double at, length;  // seconds
    double level;
    double brightness = 0.25;  // share of the octave overtone
};

struct Effect {
    std::string_view name;
    std::vector<Note> notes;
};

// Pitches of the notes used below.
constexpr double C5 = 523.25, E5 = 659.25, G5 = 783.99, A5 = 880.00, B5 = 987.77, C6 = 1046.50, Cs6 = 1108.73,
                 D5 = 587.33, Fs5 = 739.99, D6 = 1174.66, E6 = 1318.51, G6 = 1567.98;

std::vector<Effect> effects() {
    return {
        {"clickSound", {{1400, 900, 0, 0.05, 0.8, 0.1}}},
        {"comboSound", {{E5, E5, 0, 0.16, 0.8}, {B5, B5, 0.07, 0.22, 0.8}}},
        {"comboSoundG9", {{G5, G5, 0, 0.16, 0.8}, {D6, D6, 0.07, 0.22, 0.8}}},
        {"correct", {{C5, C5, 0, 0.12, 0.7}, {E5, E5, 0.08, 0.12, 0.7}, {G5, G5, 0.16, 0.22, 0.8}}},
        {"correctA", {{A5, A5, 0, 0.12, 0.7}, {Cs6, Cs6, 0.08, 0.12, 0.7}, {E6, E6, 0.16, 0.22, 0.8}}},
        {"right", {{G5, G5, 0, 0.12, 0.7}, {B5, B5, 0.08, 0.12, 0.7}, {D6, D6, 0.16, 0.24, 0.8}}},
        {"endSound",
         {{C5, C5, 0, 0.16, 0.7},
          {E5, E5, 0.13, 0.16, 0.7},
          {G5, G5, 0.26, 0.16, 0.7},
          {C6, C6, 0.39, 0.5, 0.8},
          {G5, G5, 0.39, 0.5, 0.35}}},
        {"endSoundG9",
         {{D5, D5, 0, 0.16, 0.7},
          {Fs5, Fs5, 0.13, 0.16, 0.7},
          {A5, A5, 0.26, 0.16, 0.7},
          {D6, D6, 0.39, 0.5, 0.8},
          {G6 / 2, G6 / 2, 0.39, 0.5, 0.3}}},
        {"wrong", {{330, 220, 0, 0.28, 0.8, 0.5}}},
        {"wrongG9", {{311, 311, 0, 0.14, 0.7, 0.45}, {233, 233, 0.12, 0.24, 0.75, 0.45}}},
    };
}

}  // namespace

std::vector<std::string_view> effectNames() {
    std::vector<std::string_view> names;
    for (const auto& e : effects()) names.push_back(e.name);
    return names;
}

std::vector<std::int16_t> synthesise(std::string_view name, int sampleRate) {
    const std::vector<Effect> table = effects();
    auto it = std::find_if(table.begin(), table.end(), [&](const Effect& e) { return e.name == name; });
    if (it == table.end() || sampleRate <= 0) return {};
    double total = 0;
    for (const Note& n : it->notes) total = std::max(total, n.at + n.length);
    std::size_t count = static_cast<std::size_t>(std::ceil(total * sampleRate)) + 1;
    std::vector<double> mix(count, 0.0);

    const double attack = 0.004;  // seconds: quick, but not a click
    for (const Note& n : it->notes) {
        std::size_t first = static_cast<std::size_t>(n.at * sampleRate);
        std::size_t len = static_cast<std::size_t>(n.length * sampleRate);
        // The exponential fall, one factor a sample (one exp() per note, not per sample).
        const double fall = std::exp(-4.0 / static_cast<double>(len));
        double decay = 1;
        // The wave's sine and cosine; a note that holds its pitch turns them by the same
        // angle each sample (no sin() per sample), a gliding one works them out afresh.
        const bool steady = n.startHz == n.endHz;
        const double step = 2 * std::numbers::pi * n.startHz / sampleRate;
        const double turnCos = std::cos(step), turnSin = std::sin(step);
        double phase = 0, sine = 0, cosine = 1;
        for (std::size_t i = 0; i < len && first + i < count; ++i, decay *= fall) {
            double t = static_cast<double>(i) / sampleRate;
            double progress = static_cast<double>(i) / static_cast<double>(len);
            if (steady) {
                double s = sine * turnCos + cosine * turnSin;
                cosine = cosine * turnCos - sine * turnSin;
                sine = s;
            } else {
                double hz = n.startHz + (n.endHz - n.startHz) * progress;
                phase += 2 * std::numbers::pi * hz / sampleRate;
                sine = std::sin(phase);
                cosine = std::cos(phase);
            }
            // A bell-like envelope: fast rise, exponential fall, forced to zero at the end.
            double env = std::min(1.0, t / attack) * decay * (1 - progress);
            // The octave overtone from the same sine and cosine: sin 2x = 2 sin x cos x.
            double wave = sine + n.brightness * 2 * sine * cosine;
            mix[first + i] += n.level * env * wave / (1 + n.brightness);
        }
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    double gain = peak > 0 ? 0.7 / peak : 0;
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(mix[i] * gain * 32767));
    return out;
}

}  // namespace lx
