/*
 * Runs AudioEngine on top of SDL2_mixer and checks the state that comes back: the engine answers
 * for the music, SdlMixerBackend for single effect ids. As the engine owns the opened backend, the
 * fixture keeps just a raw pointer to it, which tests renew whenever they close and reopen the
 * device. Covered are the music states, preloads racing with unloads and closing, ids that outlive
 * their channel, every shipped sound, a damaged file and the device period.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// Plays through SDL2_mixer on SDL's dummy driver: real decoding and mixing, no sound card.
class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This must come before open(), where the driver is chosen; a value already set outside is
        // replaced.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        FileUtils::instance().setResourceRoot(PIM_SOURCE_DIR "/tests/audio/fixtures");
        auto opened = SdlMixerBackend::open();
        ASSERT_NE(opened, nullptr);
        // Has to be read before the move below empties opened.
        mixer = opened.get();
        audio.setBackend(std::move(opened));
    }
    void TearDown() override {
        // Two tests install sinks that refer to vectors in their own bodies. Those are gone when
        // TearDown runs, so the sink is dropped before the backend closes and perhaps logs.
        setLogSink({});
        audio.setBackend(nullptr);
    }

    AudioEngine& audio = AudioEngine::instance();
    SdlMixerBackend* mixer = nullptr;
};

} // namespace

TEST_F(SdlMixerBackendTest, PlaysPausesResumesAndStopsMp3Music) {
    audio.preloadBackgroundMusic("tone.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The loop keeps the short tone from ending between the calls, so each change of state comes
    // from the call just made.
    audio.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Released data is loaded again on the next play.
    audio.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // This tries a volume change while music plays; no output level is read back.
    audio.setBackgroundMusicVolume(0.5f);
    audio.stopBackgroundMusic();
}

TEST_F(SdlMixerBackendTest, PreloadedSoundsPlayAndUnloadAsLoadedOnes) {
    // Preloads decode on worker threads; playing, unloading or closing waits for them.
    audio.preloadBackgroundMusic("tone.mp3");
    audio.preloadEffect("tone.mp3");
    audio.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Played in a loop, so the effect is still on when it is unloaded, and unloading has to end
    // it.
    unsigned id = audio.playEffect("tone.mp3", true);
    EXPECT_TRUE(mixer->isEffectPlaying(id));
    audio.unloadEffect("tone.mp3");
    EXPECT_FALSE(mixer->isEffectPlaying(id));
    audio.preloadEffect("tone.mp3");
    audio.unloadEffect("tone.mp3"); // before the worker is done
    audio.preloadEffect("tone.mp3");
    audio.preloadBackgroundMusic("tone.mp3");
    // The unique_ptr for the new backend is opened after the old one has closed, so two mixers are
    // not open at once.
    audio.setBackend(nullptr); // closes with a preload perhaps still running
    auto reopened = SdlMixerBackend::open();
    ASSERT_NE(reopened, nullptr);
    mixer = reopened.get();
    audio.setBackend(std::move(reopened));
}

TEST_F(SdlMixerBackendTest, EffectIdsStopOnlyTheirOwnEffect) {
    audio.preloadEffect("tone.mp3");
    unsigned first = audio.playEffect("tone.mp3", true);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(mixer->isEffectPlaying(first));
    audio.stopEffect(first);
    EXPECT_FALSE(mixer->isEffectPlaying(first));

    // The next effect takes the freed channel; the old id must not stop it.
    unsigned second = audio.playEffect("tone.mp3", true);
    ASSERT_NE(second, 0u);
    // Ids must differ even if both effects used the same channel, or the stopEffect(first) below
    // would silence the second one.
    EXPECT_NE(second, first);
    audio.stopEffect(first);
    audio.stopEffect(0);
    EXPECT_TRUE(mixer->isEffectPlaying(second));

    unsigned third = audio.playEffect("tone.mp3", true);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    EXPECT_TRUE(mixer->isEffectPlaying(second));
    EXPECT_TRUE(mixer->isEffectPlaying(third));
    audio.stopAllEffects();
    EXPECT_FALSE(mixer->isEffectPlaying(second));
    EXPECT_FALSE(mixer->isEffectPlaying(third));

    // Unloading a playing effect stops it before its data goes.
    unsigned fourth = audio.playEffect("tone.mp3", true);
    audio.unloadEffect("tone.mp3");
    EXPECT_FALSE(mixer->isEffectPlaying(fourth));
    // The inner call runs first: it loads the effect again after the unload, and its new id goes
    // straight to the check.
    EXPECT_TRUE(mixer->isEffectPlaying(audio.playEffect("tone.mp3", true)));
    audio.stopAllEffects();
}

TEST_F(SdlMixerBackendTest, EveryShippedSoundDecodesAsMusicAndAsEffect) {
    FileUtils::instance().setResourceRoot(PIM_SOURCE_DIR "/assets");
    std::vector<std::string> errors;
    setLogSink([&errors](LogPriority priority, std::string_view, std::string_view message) {
        if (priority >= LogPriority::Error) {
            errors.emplace_back(message);
        }
    });
    std::vector<std::string> sounds;
    // The sounds are found by listing the directory, so an mp3 added to the assets is tested
    // without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(PIM_SOURCE_DIR "/assets")) {
        if (entry.path().extension() == ".mp3") {
            sounds.push_back(entry.path().filename().string());
        }
    }
    // With no files found, the loop below would pass without testing anything.
    ASSERT_FALSE(sounds.empty());
    for (const std::string& sound : sounds) {
        audio.playBackgroundMusic(sound, true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << sound;
        unsigned id = audio.playEffect(sound, true);
        EXPECT_TRUE(mixer->isEffectPlaying(id)) << sound;
        // Effects are stopped and both copies of the data released in each round, so the next
        // sound starts with nothing playing, and the decoded sounds do not pile up in memory.
        audio.stopAllEffects();
        audio.unloadEffect(sound);
        audio.stopBackgroundMusic(true);
    }
    // front() is evaluated on failure alone, when at least one error is in the list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SdlMixerBackendTest, DamagedFileIsLoggedAndNotPlayed) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "pim_audio_damaged";
    // A directory left by an earlier run is accepted, and opening the ofstream replaces the old
    // file's content.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "broken.mp3") << "this is not an mp3 file at all, only text";
    FileUtils::instance().setResourceRoot(dir.string());
    std::vector<std::string> errors;
    setLogSink([&errors](LogPriority priority, std::string_view, std::string_view message) {
        if (priority >= LogPriority::Error) {
            errors.emplace_back(message);
        }
    });
    for (bool preloaded : {false, true}) {
        SCOPED_TRACE(preloaded ? "preloaded on a worker thread" : "loaded when played");
        errors.clear();
        if (preloaded) {
            audio.preloadEffect("broken.mp3");
            audio.preloadBackgroundMusic("broken.mp3");
        }
        EXPECT_EQ(audio.playEffect("broken.mp3"), 0u);
        audio.playBackgroundMusic("broken.mp3", false);
        // No music was started before the broken file, so the state must be false here, in both
        // rounds.
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        // The same count is expected with and without a preload: a failure on the worker must not
        // be logged a second time when the sound is played. The messages are read by index next,
        // hence the assert.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("cannot load effect"), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find("cannot load music"), std::string::npos) << errors[1];
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SdlMixerBackendTest, DummyDeviceClosesWithinAFewMillisecondsYetStillMixes) {
    // Closing waits up to three device periods; with no sound card nothing needs a long one.
    EXPECT_LE(mixer->getPeriodSeconds(), 0.002);
    audio.playBackgroundMusic("tone.mp3", true);
    unsigned effect = audio.playEffect("tone.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(mixer->isEffectPlaying(effect));
    // Closing with sound playing, then opening again, gives a working device.
    audio.setBackend(nullptr);
    auto reopened = SdlMixerBackend::open();
    ASSERT_NE(reopened, nullptr);
    mixer = reopened.get();
    audio.setBackend(std::move(reopened));
    audio.playBackgroundMusic("tone.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}
