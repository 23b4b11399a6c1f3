#include "platform/sdl/sdl_sound.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/sdl/synth.h"

namespace lx::sdl {
namespace {

constexpr int voiceCount = 16;
constexpr int sampleRate = 44100;
// Samples per channel the device asks for at a time: about 12 ms, so a sound starts soon
// after it is asked for and the device closes without a long wait.
constexpr Uint16 bufferFrames = 512;
constexpr int mixFrames = 256;  // frames mixed at a time

// Volume 1 plays at half of full scale, so that 2 ("louder") has room above it.
double gainOf(double volume, double global) {
    return std::clamp(volume * global / 2, 0.0, 1.0);
}

Uint64 nowMs() {
    return SDL_GetTicks64();
}

}  // namespace

struct SdlSound::Mixer {
    struct Voice {
        const std::vector<std::int16_t>* samples = nullptr;
        std::size_t start = 0, at = 0;  // where each play of it starts, and where it is now
        int playsLeft = 0;              // further plays after this one
        double volume = 1;
        std::uint64_t id = 0;  // 0: the voice is free
    };

    std::mutex m;
    std::condition_variable changed;  // anything below changed, for the sound's thread and the tests
    // Written by the sound's thread before `ready` is set, only read after.
    std::map<std::string, std::vector<std::int16_t>, std::less<>> effects;
    std::atomic<bool> ready{false};
    bool started = false;   // the effects are being made or made
    bool quit = false;      // the sound's thread ends
    bool closeNow = false;  // the device closes without waiting for the quiet
    bool failed = false;    // no device could be opened: silent from then on
    bool busy = false;      // an opening or closing is under way
    SDL_AudioDeviceID device = 0;
    // The voices, under `m` and, while the device is open, under its lock too (the audio
    // callback holds only the device's lock).
    std::vector<Voice> voices = std::vector<Voice>(voiceCount);
    std::vector<Voice> waiting;        // plays asked for while the device is shut, under `m`
    double global = 1;                 // under the same locks as the voices
    std::atomic<Uint64> lastHeard{0};  // ms: when a voice last played
    float mix[mixFrames] = {};         // the audio thread's own

    // Runs `f` with the voices locked against the audio callback.
    template <class F>
    void withVoices(F f) {
        if (device) SDL_LockAudioDevice(device);
        f();
        if (device) SDL_UnlockAudioDevice(device);
    }

    bool anyVoice() const {
        return std::any_of(voices.begin(), voices.end(), [](const Voice& v) { return v.id != 0; });
    }

    // A free voice, else the one started longest ago (its play ends for the new one).
    Voice& voiceFor() {
        auto free = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return v.id == 0; });
        if (free != voices.end()) return *free;
        return *std::min_element(voices.begin(), voices.end(),
                                 [](const Voice& a, const Voice& b) { return a.id < b.id; });
    }

    void stop(std::uint64_t id) {
        std::lock_guard lock(m);
        std::erase_if(waiting, [&](const Voice& v) { return v.id == id; });
        withVoices([&] {
            for (Voice& v : voices)
                if (v.id == id) v.id = 0;
        });
    }

    bool playing(std::uint64_t id) {
        std::lock_guard lock(m);
        bool found = std::any_of(waiting.begin(), waiting.end(), [&](const Voice& v) { return v.id == id; });
        withVoices([&] {
            found = found ||
                    std::any_of(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == id; });
        });
        return found;
    }

    // The audio thread: every voice added into the stream, as 16-bit stereo.
    static void SDLCALL fill(void* self, Uint8* stream, int bytes) {
        auto* mx = static_cast<Mixer*>(self);
        auto* out = reinterpret_cast<Sint16*>(stream);
        int frames = bytes / 4;
        bool heard = false;
        for (int from = 0; from < frames; from += mixFrames) {
            int n = std::min(mixFrames, frames - from);
            std::fill(mx->mix, mx->mix + n, 0.f);
            for (Voice& v : mx->voices) {
                if (v.id == 0) continue;
                heard = true;
                auto gain = static_cast<float>(gainOf(v.volume, mx->global));
                const std::vector<std::int16_t>& s = *v.samples;
                for (int i = 0; i < n; ++i) {
                    if (v.at >= s.size()) {
                        if (v.playsLeft <= 0) {
                            v.id = 0;
                            break;
                        }
                        --v.playsLeft;
                        v.at = v.start;
                    }
                    mx->mix[i] += static_cast<float>(s[v.at++]) * gain;
                }
            }
            for (int i = 0; i < n; ++i) {
                auto sample = static_cast<Sint16>(std::clamp(mx->mix[i], -32768.f, 32767.f));
                out[2 * (from + i)] = sample;
                out[2 * (from + i) + 1] = sample;
            }
        }
        if (heard) mx->lastHeard.store(nowMs());
    }

    // The device, playing into `fill`; 0 if there is none.
    SDL_AudioDeviceID open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = bufferFrames;
        want.callback = &Mixer::fill;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the device takes.
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!id) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return id;
    }

    // The sound's thread: makes the effects, then opens the device when a play waits and
    // closes it after the quiet.
    void run(int quietMs) {
        std::map<std::string, std::vector<std::int16_t>, std::less<>> made;
        for (std::string_view name : effectNames()) {
            if (std::lock_guard lock(m); quit) return;  // the game ends before the sounds are made
            made.emplace(std::string(name), synthesise(name, sampleRate));
        }
        std::unique_lock lock(m);
        effects = std::move(made);
        ready.store(true, std::memory_order_release);
        changed.notify_all();
        while (!quit) {
            if (!device) {
                changed.wait(lock, [&] { return quit || (!waiting.empty() && !failed); });
                if (quit) break;
                busy = true;
                lock.unlock();
                SDL_AudioDeviceID id = open();
                lock.lock();
                busy = false;
                if (!id) {
                    failed = true;  // the plays waiting end unheard
                    waiting.clear();
                } else {
                    device = id;
                    lastHeard.store(nowMs());
                    for (Voice& w : waiting) voiceFor() = w;
                    waiting.clear();
                    SDL_PauseAudioDevice(device, 0);
                }
                changed.notify_all();
                continue;
            }
            bool quiet = false;
            withVoices([&] { quiet = !anyVoice(); });
            Uint64 since = nowMs() - lastHeard.load();
            if (!closeNow && !(quiet && waiting.empty() && since >= static_cast<Uint64>(quietMs))) {
                // Until the quiet could have lasted long enough; plays may come meanwhile.
                auto rest = std::chrono::milliseconds(
                    quiet
                        ? std::max<Uint64>(1, static_cast<Uint64>(quietMs) - std::min<Uint64>(since, quietMs))
                        : static_cast<Uint64>(quietMs));
                changed.wait_for(lock, rest, [&] { return quit || closeNow; });
                if (!quit) continue;
            }
            shut(lock);
        }
        if (device) shut(lock);
    }

    // Closes the device (every voice ends); `lock` holds `m`.
    void shut(std::unique_lock<std::mutex>& lock) {
        SDL_AudioDeviceID id = device;
        withVoices([&] {
            for (Voice& v : voices) v.id = 0;
        });
        device = 0;  // plays from now on wait for the next opening
        closeNow = false;
        busy = true;
        lock.unlock();
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        lock.lock();
        busy = false;
        changed.notify_all();
    }
};

SdlSound::SdlSound(Options options) : options_(options), mixer_(std::make_shared<Mixer>()) {}

SdlSound::~SdlSound() {
    {
        std::lock_guard lock(mixer_->m);
        mixer_->quit = true;
        mixer_->changed.notify_all();
    }
    if (thread_) SDL_WaitThread(thread_, nullptr);
}

struct ThreadStart {
    std::shared_ptr<SdlSound::Mixer> mixer;
    int quietMs;
};

int SDLCALL SdlSound::threadMain(void* start) {
    std::unique_ptr<ThreadStart> s(static_cast<ThreadStart*>(start));
    s->mixer->run(s->quietMs);
    return 0;
}

void SdlSound::start() {
    {
        std::lock_guard lock(mixer_->m);
        if (mixer_->started) return;
        mixer_->started = true;
    }
    auto* s = new ThreadStart{mixer_, options_.quietMs};
    thread_ = SDL_CreateThread(&SdlSound::threadMain, "leximba-sound", s);
    if (!thread_) {
        delete s;
        std::lock_guard lock(mixer_->m);
        mixer_->failed = true;  // no thread to spare: silent
    }
}

bool SdlSound::closeSoon() {
    std::lock_guard lock(mixer_->m);
    if (!mixer_->device) return false;
    mixer_->closeNow = true;
    mixer_->changed.notify_all();
    return true;
}

Handle SdlSound::play(std::string_view effect, double volume, int furtherPlays, int startMs) {
    sweep();
    if (!mixer_->ready.load(std::memory_order_acquire)) return {};
    auto it = mixer_->effects.find(effect);
    if (it == mixer_->effects.end() || it->second.empty()) return {};
    std::size_t start = static_cast<std::size_t>(std::max(0, startMs)) * sampleRate / 1000;
    if (start >= it->second.size()) return {};

    Mixer::Voice v;
    v.samples = &it->second;
    v.start = v.at = start;
    v.playsLeft = std::max(0, furtherPlays);
    v.volume = std::clamp(volume, 0.0, 2.0);
    v.id = ++lastId_;
    {
        std::lock_guard lock(mixer_->m);
        if (mixer_->failed) return {};
        if (mixer_->device) {
            mixer_->withVoices([&] { mixer_->voiceFor() = v; });
        } else {
            // Heard once the sound's thread has opened the device.
            if (mixer_->waiting.size() >= voiceCount) mixer_->waiting.erase(mixer_->waiting.begin());
            mixer_->waiting.push_back(v);
            mixer_->changed.notify_all();
        }
    }
    auto token = std::make_shared<CancelToken>();
    std::weak_ptr<Mixer> weak = mixer_;
    token->onCancel = [weak, id = v.id] {
        if (auto mx = weak.lock()) mx->stop(id);
    };
    plays_.push_back({v.id, token});
    return Handle(token);
}

void SdlSound::sweep() {
    std::erase_if(plays_, [&](const Play& p) {
        auto token = p.token.lock();
        if (!token) return true;
        if (token->cancelled || token->finished) return true;
        if (mixer_->playing(p.id)) return false;
        token->finished = true;
        return true;
    });
}

void SdlSound::setGlobalVolume(double v) {
    global_ = std::clamp(v, 0.0, 1.0);
    std::lock_guard lock(mixer_->m);
    mixer_->withVoices([&] { mixer_->global = global_; });
}

void SdlSound::stopAll() {
    {
        std::lock_guard lock(mixer_->m);
        mixer_->waiting.clear();
        mixer_->withVoices([&] {
            for (Mixer::Voice& v : mixer_->voices) v.id = 0;
        });
    }
    sweep();
}

bool SdlSound::awaitEffects() {
    std::unique_lock lock(mixer_->m);
    if (!mixer_->started || !thread_) return false;
    mixer_->changed.wait(lock, [&] { return mixer_->ready.load(); });
    return true;
}

bool SdlSound::awaitDevice() {
    std::unique_lock lock(mixer_->m);
    if (!thread_) return false;
    mixer_->changed.wait(lock, [&] {
        return mixer_->ready.load() && !mixer_->busy && !mixer_->closeNow &&
               (mixer_->waiting.empty() || mixer_->failed);
    });
    return mixer_->device != 0;
}

std::vector<double> SdlSound::playingGains() {
    std::vector<double> gains;
    std::lock_guard lock(mixer_->m);
    mixer_->withVoices([&] {
        for (const Mixer::Voice& v : mixer_->voices)
            if (v.id) gains.push_back(gainOf(v.volume, mixer_->global));
    });
    for (const Mixer::Voice& v : mixer_->waiting) gains.push_back(gainOf(v.volume, mixer_->global));
    return gains;
}

}  // namespace lx::sdl
