#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/synth.h"
#include "platform/testing/temp_folder.h"
#include "sdl_fixture.h"

namespace lx::sdl {
namespace {

TEST(Synth, EveryEffectIsAShortCleanSound) {
    ASSERT_FALSE(effectNames().empty());
    for (std::string_view name : effectNames()) {
        SCOPED_TRACE(std::string(name));
        auto samples = synthesise(name, 44100);
        ASSERT_GT(samples.size(), 44100u / 50);  // at least 20 ms
        EXPECT_LT(samples.size(), 44100u * 2);   // at most 2 s
        int peak = 0;
        for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 16000);
        EXPECT_LT(peak, 32000);                     // headroom: no clipping at volume 2
        EXPECT_LT(std::abs(samples.front()), 500);  // starts and ends without a click
        EXPECT_LT(std::abs(samples.back()), 500);
    }
    EXPECT_TRUE(synthesise("noSuchSound", 44100).empty());
}

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* set = SDL_getenv(name)) previous_ = set;
        SDL_setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous_)
            SDL_setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(SdlSound, WithoutAnAudioDeviceEverythingIsSilentAndNothingFails) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlSound sound;
    sound.start();
    EXPECT_FALSE(sound.awaitDevice());
    Handle h = sound.play("clickSound", 2, 3, 100);
    EXPECT_FALSE(h.active());
    sound.setGlobalVolume(0.5);
    EXPECT_DOUBLE_EQ(sound.globalVolume(), 0.5);
    sound.stopAll();
    h.cancel();
}

// The samples the disk audio driver has written so far.
std::vector<std::int16_t> writtenSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

bool silent(const std::vector<std::int16_t>& samples, std::size_t from) {
    return std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(std::min(from, samples.size())),
                       samples.end(), [](std::int16_t s) { return s == 0; });
}

// What the driver has written once `enough` holds for it, or after a few seconds.
template <class Enough>
std::vector<std::int16_t> samplesOnce(const std::filesystem::path& file, Enough enough) {
    std::vector<std::int16_t> samples = writtenSamples(file);
    for (int i = 0; i < 300 && !enough(samples); ++i) {
        SDL_Delay(10);
        samples = writtenSamples(file);
    }
    return samples;
}

TEST(SdlSound, APlayBeforeTheDeviceIsOpenIsSilentAndOneAfterItIsHeard) {
    bool hasDisk = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) hasDisk |= std::string(SDL_GetAudioDriver(i)) == "disk";
    if (!hasDisk) GTEST_SKIP() << "this SDL has no disk audio driver";
    lx::testing::TempFolder folder;
    const std::filesystem::path out = folder.path() / "sound.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out.string());

    SdlSound sound;
    sound.setGlobalVolume(0.5);
    Handle early = sound.play("endSound", 1, 20);
    EXPECT_FALSE(early.active());
    EXPECT_FALSE(sound.hasDevice());
    sound.stopAll();

    sound.start();
    sound.start();
    ASSERT_TRUE(sound.awaitDevice());
    EXPECT_EQ(Mix_Playing(-1), 0) << "a play asked for before the start is not kept for later";
    auto before = samplesOnce(out, [](const auto& s) { return s.size() > 8192; });
    ASSERT_GT(before.size(), 8192u);
    EXPECT_TRUE(silent(before, 0));

    Handle late = sound.play("endSound", 1, 20);
    EXPECT_TRUE(late.active());
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4) << "the global volume set before the start holds";
    auto after = samplesOnce(out, [&](const auto& s) { return !silent(s, before.size()); });
    EXPECT_FALSE(silent(after, before.size())) << "nothing heard after the start";

    late.cancel();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

class SoundOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        sound = std::make_unique<SdlSound>();
        sound->start();
        if (!sound->awaitDevice()) GTEST_SKIP() << "no audio driver at all";
    }
    std::unique_ptr<SdlSound> sound;
};

TEST_F(SoundOnDevice, HandleStopsOnlyItsOwnPlay) {
    Handle a = sound->play("endSound", 1, 20);
    Handle b = sound->play("endSound", 1, 20);
    ASSERT_TRUE(a.active());
    EXPECT_EQ(Mix_Playing(-1), 2);
    a.cancel();
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(b.active());

    Handle unknown = sound->play("noSuchSound");
    EXPECT_FALSE(unknown.active());
    Handle pastTheEnd = sound->play("clickSound", 1, 0, 60000);
    EXPECT_FALSE(pastTheEnd.active());

    sound->stopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundOnDevice, AStaleHandleDoesNotStopALaterPlayOnTheSameChannel) {
    Handle first = sound->play("endSound", 1, 20);
    ASSERT_TRUE(first.active());
    sound->stopAll();  // the channel is free again, but `first` still holds its handle
    Handle second = sound->play("endSound", 1, 20);  // takes the same free channel
    ASSERT_EQ(Mix_Playing(-1), 1);
    first.cancel();
    EXPECT_EQ(Mix_Playing(-1), 1);
    second.cancel();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundOnDevice, VolumeTwoIsLouderAndTheGlobalVolumeScalesEveryPlay) {
    Handle soft = sound->play("endSound", 0.7, 20);
    Handle normal = sound->play("endSound", 1, 20);
    Handle loud = sound->play("endSound", 2, 20);
    Handle tooLoud = sound->play("endSound", 9, 20);
    int channelVolume[4];
    for (int ch = 0; ch < 4; ++ch) channelVolume[ch] = Mix_Volume(ch, -1);
    EXPECT_LT(channelVolume[0], channelVolume[1]);
    EXPECT_EQ(channelVolume[2], 2 * channelVolume[1]);
    EXPECT_EQ(channelVolume[3], MIX_MAX_VOLUME);

    sound->setGlobalVolume(0);
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), 0);
    sound->setGlobalVolume(1);
    EXPECT_EQ(Mix_Volume(2, -1), channelVolume[2]);
    sound->stopAll();
}

}  // namespace
}  // namespace lx::sdl
