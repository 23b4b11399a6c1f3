#include <SDL.h>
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
    ASSERT_TRUE(sound.awaitEffects());
    Handle first = sound.play("clickSound", 2, 3, 100);  // the device is looked for now
    EXPECT_FALSE(sound.awaitDevice());
    Handle h = sound.play("clickSound", 2, 3, 100);
    EXPECT_FALSE(h.active());
    EXPECT_FALSE(first.active()) << "a play that waited for a device that never came has ended";
    EXPECT_TRUE(sound.playingGains().empty());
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
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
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

TEST(SdlSound, APlayBeforeTheStartIsSilentAndTheDeviceOpensForTheFirstPlayAfterIt) {
    bool hasDisk = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        hasDisk |= std::string(SDL_GetAudioDriver(i)) == "disk";
    if (!hasDisk) GTEST_SKIP() << "this SDL has no disk audio driver";
    lx::testing::TempFolder folder;
    const std::filesystem::path out = folder.path() / "sound.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out.string());

    SdlSound sound;
    sound.setGlobalVolume(0.5);
    Handle early = sound.play("endSound", 1, 20);
    EXPECT_FALSE(early.active());
    sound.stopAll();

    sound.start();
    sound.start();
    ASSERT_TRUE(sound.awaitEffects());
    EXPECT_TRUE(sound.playingGains().empty()) << "a play asked for before the start is not kept for later";
    EXPECT_FALSE(sound.awaitDevice()) << "the device is open with nothing to play";
    EXPECT_FALSE(std::filesystem::exists(out));

    Handle late = sound.play("endSound", 1, 20);
    EXPECT_TRUE(late.active());
    ASSERT_TRUE(sound.awaitDevice());
    EXPECT_EQ(sound.playingGains(), std::vector<double>{0.25})
        << "the global volume set before the start holds";
    auto heard = samplesOnce(out, [&](const auto& s) { return !silent(s, 0); });
    EXPECT_FALSE(silent(heard, 0)) << "nothing heard";

    late.cancel();
    EXPECT_TRUE(sound.playingGains().empty());
}

TEST(SdlSound, TheDeviceClosesAfterTheQuietAndOpensAgainForTheNextPlay) {
    useHeadlessDrivers();
    SdlSound sound(SdlSound::Options{100});
    sound.start();
    ASSERT_TRUE(sound.awaitEffects());
    Handle click = sound.play("clickSound");
    if (!sound.awaitDevice()) GTEST_SKIP() << "no audio driver at all";
    auto closed = [&] {
        for (int i = 0; i < 300; ++i) {
            if (!sound.awaitDevice()) return true;
            SDL_Delay(10);
        }
        return false;
    };
    EXPECT_TRUE(closed()) << "still open after the quiet";
    Handle unknown = sound.play("noSuchSound");  // the handles are looked over at each play
    EXPECT_FALSE(click.active());

    Handle again = sound.play("endSound", 1, 20);
    EXPECT_TRUE(sound.awaitDevice());
    EXPECT_EQ(sound.playingGains().size(), 1u);
    EXPECT_TRUE(again.active());
    sound.closeSoon();  // as the game ends: every play ends with the device
    EXPECT_FALSE(sound.awaitDevice());
    EXPECT_TRUE(sound.playingGains().empty());
}

class SoundOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        sound = std::make_unique<SdlSound>();
        sound->start();
        ASSERT_TRUE(sound->awaitEffects());
        Handle probe = sound->play("clickSound");
        if (!sound->awaitDevice()) GTEST_SKIP() << "no audio driver at all";
        sound->stopAll();
    }
    std::unique_ptr<SdlSound> sound;
};

TEST_F(SoundOnDevice, HandleStopsOnlyItsOwnPlay) {
    Handle a = sound->play("endSound", 1, 20);
    Handle b = sound->play("endSound", 1, 20);
    ASSERT_TRUE(a.active());
    EXPECT_EQ(sound->playingGains().size(), 2u);
    a.cancel();
    EXPECT_EQ(sound->playingGains().size(), 1u);
    EXPECT_TRUE(b.active());

    Handle unknown = sound->play("noSuchSound");
    EXPECT_FALSE(unknown.active());
    Handle pastTheEnd = sound->play("clickSound", 1, 0, 60000);
    EXPECT_FALSE(pastTheEnd.active());

    sound->stopAll();
    EXPECT_TRUE(sound->playingGains().empty());
    EXPECT_FALSE(b.active());
}

TEST_F(SoundOnDevice, AStaleHandleDoesNotStopALaterPlayOnTheSameVoice) {
    Handle first = sound->play("endSound", 1, 20);
    ASSERT_TRUE(first.active());
    sound->stopAll();  // the voice is free again, but `first` still holds its handle
    Handle second = sound->play("endSound", 1, 20);  // takes the same free voice
    ASSERT_EQ(sound->playingGains().size(), 1u);
    first.cancel();
    EXPECT_EQ(sound->playingGains().size(), 1u);
    second.cancel();
    EXPECT_TRUE(sound->playingGains().empty());
}

TEST_F(SoundOnDevice, APlayEndsOnItsOwnAndItsHandleWithIt) {
    Handle click = sound->play("clickSound");  // 50 ms
    ASSERT_TRUE(click.active());
    for (int i = 0; i < 300 && !sound->playingGains().empty(); ++i) SDL_Delay(10);
    EXPECT_TRUE(sound->playingGains().empty());
    Handle next = sound->play("clickSound");  // the handles are looked over at each play
    EXPECT_FALSE(click.active());
}

TEST_F(SoundOnDevice, VolumeTwoIsLouderAndTheGlobalVolumeScalesEveryPlay) {
    Handle soft = sound->play("endSound", 0.7, 20);
    Handle normal = sound->play("endSound", 1, 20);
    Handle loud = sound->play("endSound", 2, 20);
    Handle tooLoud = sound->play("endSound", 9, 20);
    std::vector<double> gains = sound->playingGains();
    ASSERT_EQ(gains.size(), 4u);
    EXPECT_LT(gains[0], gains[1]);
    EXPECT_DOUBLE_EQ(gains[2], 2 * gains[1]);
    EXPECT_DOUBLE_EQ(gains[3], 1.0);

    sound->setGlobalVolume(0);
    for (double g : sound->playingGains()) EXPECT_EQ(g, 0);
    sound->setGlobalVolume(1);
    EXPECT_EQ(sound->playingGains(), gains);
    sound->stopAll();
}

}  // namespace
}  // namespace lx::sdl
