#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/synth.h"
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

TEST(SdlSound, WithoutAnAudioDeviceEverythingIsSilentAndNothingFails) {
    const char* set = SDL_getenv("SDL_AUDIODRIVER");
    std::optional<std::string> previous;
    if (set) previous = set;
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlSound sound;
        EXPECT_FALSE(sound.hasDevice());
        Handle h = sound.play("clickSound", 2, 3, 100);
        EXPECT_FALSE(h.active());
        sound.setGlobalVolume(0.5);
        EXPECT_DOUBLE_EQ(sound.globalVolume(), 0.5);
        sound.stopAll();
        h.cancel();
    }
    if (previous)
        SDL_setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

class SoundOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        sound = std::make_unique<SdlSound>();
        if (!sound->hasDevice()) GTEST_SKIP() << "no audio driver at all";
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
