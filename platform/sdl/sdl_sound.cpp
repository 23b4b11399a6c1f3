#include "platform/sdl/sdl_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/synth.h"

namespace lx::sdl {
namespace {

constexpr int channelCount = 16;
constexpr int sampleRate = 44100;
constexpr std::size_t maxOffsetChunks = 32;
// Volume 1 plays at half the mixer's range, so that 2 ("louder") has room above it.
constexpr double unitVolume = MIX_MAX_VOLUME / 2.0;

// A mono 16-bit WAV file in memory, so SDL_mixer converts it to the device's format.
std::vector<Uint8> wavFile(const std::vector<std::int16_t>& samples) {
    auto put32 = [](std::vector<Uint8>& b, Uint32 v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<Uint8>(v >> (8 * i)));
    };
    auto put16 = [](std::vector<Uint8>& b, Uint16 v) {
        b.push_back(static_cast<Uint8>(v));
        b.push_back(static_cast<Uint8>(v >> 8));
    };
    Uint32 dataBytes = static_cast<Uint32>(samples.size() * 2);
    std::vector<Uint8> b;
    b.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF")) b.push_back(static_cast<Uint8>(c));
    put32(b, 36 + dataBytes);
    for (char c : std::string_view("WAVEfmt ")) b.push_back(static_cast<Uint8>(c));
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, sampleRate);
    put32(b, sampleRate * 2);
    put16(b, 2);
    put16(b, 16);
    for (char c : std::string_view("data")) b.push_back(static_cast<Uint8>(c));
    put32(b, dataBytes);
    for (std::int16_t s : samples) put16(b, static_cast<Uint16>(s));
    return b;
}

int mixerVolume(double volume, double global) {
    return static_cast<int>(
        std::lround(std::clamp(volume * global * unitVolume, 0.0, double{MIX_MAX_VOLUME})));
}

}  // namespace

struct SdlSound::State {
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;
    // Chunks that start part-way into an effect; they share the effect's samples.
    std::map<std::pair<std::string, int>, Mix_Chunk*> offsetChunks;
    std::vector<std::pair<std::string, int>> offsetOrder;
    // Per channel: which play it holds now (a channel is reused by later plays) and the
    // volume that play asked for.
    std::vector<std::uint64_t> generation = std::vector<std::uint64_t>(channelCount, 0);
    std::vector<double> volume = std::vector<double>(channelCount, 1);
    std::vector<std::weak_ptr<CancelToken>> plays = std::vector<std::weak_ptr<CancelToken>>(channelCount);
    int bytesPerFrame = 4;
    int frequency = sampleRate;

    ~State() {
        Mix_HaltChannel(-1);
        for (auto& [key, c] : offsetChunks) Mix_FreeChunk(c);
        for (auto& [name, c] : chunks) Mix_FreeChunk(c);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // A play whose channel has gone quiet has finished: its handle ends with it.
    void markFinished() {
        for (int ch = 0; ch < channelCount; ++ch)
            if (auto t = plays[static_cast<std::size_t>(ch)].lock(); t && !Mix_Playing(ch)) {
                t->finished = true;
                plays[static_cast<std::size_t>(ch)].reset();
            }
    }

    void stop(int channel, std::uint64_t gen) {
        if (channel >= 0 && channel < channelCount && generation[channel] == gen && Mix_Playing(channel))
            Mix_HaltChannel(channel);
    }

    Mix_Chunk* startingAt(const std::string& name, Mix_Chunk* whole, int startMs) {
        auto key = std::make_pair(name, startMs);
        if (auto it = offsetChunks.find(key); it != offsetChunks.end()) return it->second;
        std::uint64_t offset = static_cast<std::uint64_t>(startMs) * static_cast<std::uint64_t>(frequency) /
                               1000 * static_cast<std::uint64_t>(bytesPerFrame);
        if (offset >= whole->alen) return nullptr;
        Mix_Chunk* c = Mix_QuickLoad_RAW(whole->abuf + offset, whole->alen - static_cast<Uint32>(offset));
        if (!c) return nullptr;
        if (offsetOrder.size() >= maxOffsetChunks) {
            auto oldest = offsetOrder.front();
            offsetOrder.erase(offsetOrder.begin());
            Mix_FreeChunk(offsetChunks[oldest]);  // halts it if it still plays
            offsetChunks.erase(oldest);
        }
        offsetChunks[key] = c;
        offsetOrder.push_back(key);
        return c;
    }
};

std::shared_ptr<SdlSound::State> SdlSound::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    if (Mix_OpenAudio(sampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto state = std::make_shared<State>();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels)) {
        state->frequency = freq;
        state->bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    }
    Mix_AllocateChannels(channelCount);
    for (std::string_view name : effectNames()) {
        std::vector<Uint8> wav = wavFile(synthesise(name, sampleRate));
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        if (Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr) state->chunks.emplace(std::string(name), c);
    }
    return state;
}

SdlSound::~SdlSound() {
    finishStart(true);  // a start under way ends first; its device closes with the rest
}

int SDLCALL SdlSound::startThread(void* self) {
    auto* sound = static_cast<SdlSound*>(self);
    sound->opened_ = openDevice();
    sound->startDone_.store(true, std::memory_order_release);
    return 0;
}

void SdlSound::start() {
    if (started_) return;
    started_ = true;
    starter_ = SDL_CreateThread(&SdlSound::startThread, "leximba-sound", this);
    if (!starter_) state_ = openDevice();  // no thread to spare: open it here
}

void SdlSound::finishStart(bool wait) {
    if (!starter_ || (!wait && !startDone_.load(std::memory_order_acquire))) return;
    SDL_WaitThread(starter_, nullptr);
    starter_ = nullptr;
    state_ = std::move(opened_);
}

bool SdlSound::hasDevice() {
    finishStart(false);
    return state_ != nullptr;
}

bool SdlSound::awaitDevice() {
    finishStart(true);
    return state_ != nullptr;
}

Handle SdlSound::play(std::string_view effect, double volume, int furtherPlays, int startMs) {
    if (!hasDevice()) return {};
    auto it = state_->chunks.find(effect);
    if (it == state_->chunks.end()) return {};
    Mix_Chunk* chunk = it->second;
    if (startMs > 0) chunk = state_->startingAt(it->first, chunk, startMs);
    if (!chunk) return {};

    state_->markFinished();
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mix_GroupOldest(-1);
        if (channel < 0) return {};
        Mix_HaltChannel(channel);
    }
    double v = std::clamp(volume, 0.0, 2.0);
    state_->volume[channel] = v;
    std::uint64_t gen = ++state_->generation[channel];
    Mix_Volume(channel, mixerVolume(v, global_));
    if (Mix_PlayChannel(channel, chunk, std::max(0, furtherPlays)) < 0) return {};

    auto token = std::make_shared<CancelToken>();
    std::weak_ptr<State> weak = state_;
    token->onCancel = [weak, channel, gen] {
        if (auto s = weak.lock()) s->stop(channel, gen);
    };
    if (auto held = state_->plays[static_cast<std::size_t>(channel)].lock()) held->finished = true;
    state_->plays[static_cast<std::size_t>(channel)] = token;
    return Handle(token);
}

void SdlSound::setGlobalVolume(double v) {
    global_ = std::clamp(v, 0.0, 1.0);
    if (!state_) return;
    for (int ch = 0; ch < channelCount; ++ch) Mix_Volume(ch, mixerVolume(state_->volume[ch], global_));
}

void SdlSound::stopAll() {
    if (!state_) return;
    Mix_HaltChannel(-1);
    state_->markFinished();
}

}  // namespace lx::sdl
