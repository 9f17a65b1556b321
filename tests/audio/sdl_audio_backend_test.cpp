/*
 * Checks the SDL output from end to end: sounds are asked for through AudioEngine, which reports
 * whether music plays, while SdlAudioBackend is asked directly about single effect ids. The
 * fixture opens the output, keeps a raw pointer for those questions and hands ownership to the
 * engine, so a test that swaps the backend has to renew the pointer as well. Covered are the music
 * states, preloading on worker threads, effect ids and the limit on voices, damaged files, and
 * closing and reopening the device.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDirectory.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// Plays through SDL's dummy driver: real decoding and mixing, no sound card.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when it starts its audio, so it has to be set before open(). The
        // final 1 overwrites a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        FileUtils::instance().setResourceRoot(PIM_SOURCE_DIR "/tests/audio/fixtures");
        auto opened = SdlAudioBackend::open();
        ASSERT_NE(opened, nullptr);
        // Taken before the move, which leaves the unique_ptr empty.
        output = opened.get();
        audio.setBackend(std::move(opened));
    }
    void TearDown() override {
        // The sink captures this, and the fixture object is destroyed soon after TearDown, so the
        // sink cannot stay installed. It goes first, so what closing the backend may log is no
        // longer collected.
        setLogSink({});
        audio.setBackend(nullptr);
    }

    /// The messages logged from here on at `least` or above.
    std::vector<std::string>& keepLog(LogPriority least) {
        // The caller gets a reference to the member that the sink appends to, so a test sees later
        // messages without asking again and can clear the list between rounds. The comparison
        // relies on graver priorities having greater values.
        setLogSink([this, least](LogPriority priority, std::string_view, std::string_view message) {
            if (priority >= least) {
                logged.emplace_back(message);
            }
        });
        return logged;
    }

    AudioEngine& audio = AudioEngine::instance();
    // Borrowed from the engine and stale once the backend is replaced or removed.
    SdlAudioBackend* output = nullptr;
    std::vector<std::string> logged;
};

} // namespace

TEST_F(SdlAudioBackendTest, PlaysPausesResumesAndStopsMp3Music) {
    audio.preloadBackgroundMusic("tone.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Looping matters here: the tone lasts about 0.37 s (8064 samples at 22050 Hz), and without a
    // loop it could end by itself on a slow run and turn a check false.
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
    audio.setBackgroundMusicVolume(0.5f);
    audio.stopBackgroundMusic();
}

TEST_F(SdlAudioBackendTest, PreloadedSoundsPlayAndUnloadAsLoadedOnes) {
    // Preloads decode on worker threads; playing, unloading or closing waits for them.
    audio.preloadBackgroundMusic("tone.mp3");
    audio.preloadEffect("tone.mp3");
    audio.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // A looping effect does not end by itself, so the false after unloading can come from the
    // unloading alone.
    unsigned id = audio.playEffect("tone.mp3", true);
    EXPECT_TRUE(output->isEffectPlaying(id));
    audio.unloadEffect("tone.mp3");
    EXPECT_FALSE(output->isEffectPlaying(id));
    // Nothing is checked after these calls. They put a load, an unload and another load of one
    // name close together, and the test passes if the engine and the workers get through them and
    // the close that follows.
    audio.preloadEffect("tone.mp3");
    audio.unloadEffect("tone.mp3"); // before the worker is done
    audio.preloadEffect("tone.mp3");
    audio.preloadBackgroundMusic("tone.mp3");
    audio.setBackend(nullptr); // closes with a preload perhaps still running
    // Opening again shows that closing amid preloads left the audio device usable, and it gives
    // TearDown a backend to remove.
    auto reopened = SdlAudioBackend::open();
    ASSERT_NE(reopened, nullptr);
    output = reopened.get();
    audio.setBackend(std::move(reopened));
}

TEST_F(SdlAudioBackendTest, EffectIdsStopOnlyTheirOwnEffect) {
    audio.preloadEffect("tone.mp3");
    unsigned first = audio.playEffect("tone.mp3", true);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(output->isEffectPlaying(first));
    audio.stopEffect(first);
    EXPECT_FALSE(output->isEffectPlaying(first));

    // The next effect takes the freed channel; the old id must not stop it.
    unsigned second = audio.playEffect("tone.mp3", true);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    audio.stopEffect(first);
    // 0 is what a failed playEffect returns, so a caller may well pass it on; it must match no
    // voice.
    audio.stopEffect(0);
    EXPECT_TRUE(output->isEffectPlaying(second));

    unsigned third = audio.playEffect("tone.mp3", true);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    // The state is read after the resume, so this shows that pausing does not end an effect. What
    // isEffectPlaying says during the pause is left open.
    EXPECT_TRUE(output->isEffectPlaying(second));
    EXPECT_TRUE(output->isEffectPlaying(third));
    audio.stopAllEffects();
    EXPECT_FALSE(output->isEffectPlaying(second));
    EXPECT_FALSE(output->isEffectPlaying(third));

    // Unloading a playing effect stops it before its data goes.
    unsigned fourth = audio.playEffect("tone.mp3", true);
    audio.unloadEffect("tone.mp3");
    EXPECT_FALSE(output->isEffectPlaying(fourth));
    // The unloaded effect is played without a new preload, so playEffect has to load the file
    // itself.
    EXPECT_TRUE(output->isEffectPlaying(audio.playEffect("tone.mp3", true)));
    audio.stopAllEffects();
}

TEST_F(SdlAudioBackendTest, DamagedFileIsLoggedAndNotPlayed) {
    testsupport::ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.path();
    std::ofstream(dir / "text.mp3") << "this is not an mp3 file at all, only text";
    std::filesystem::copy_file(PIM_SOURCE_DIR "/tests/audio/fixtures/truncated.mp3", dir / "truncated.mp3",
                               std::filesystem::copy_options::overwrite_existing);
    // The good sound must be here too: the resource root moves to the scratch directory, and the
    // tone is played in between the damaged files.
    std::filesystem::copy_file(PIM_SOURCE_DIR "/tests/audio/fixtures/tone.mp3", dir / "tone.mp3",
                               std::filesystem::copy_options::overwrite_existing);
    FileUtils::instance().setResourceRoot(dir.string());
    std::vector<std::string>& errors = keepLog(LogPriority::Error);
    // This looping music runs through all four rounds (two files, each with and without a
    // preload), and a failed load must not replace or stop it.
    audio.playBackgroundMusic("tone.mp3", true);
    for (const char* damaged : {"text.mp3", "truncated.mp3"}) {
        for (bool preloaded : {false, true}) {
            SCOPED_TRACE(std::string(damaged) +
                         (preloaded ? ", preloaded on a worker thread" : ", loaded when played"));
            // The reference names the fixture's own list, so clearing it here makes each round
            // count its own messages.
            errors.clear();
            if (preloaded) {
                audio.preloadEffect(damaged);
                audio.preloadBackgroundMusic(damaged);
            }
            EXPECT_EQ(audio.playEffect(damaged), 0u);
            audio.playBackgroundMusic(damaged, false);
            // Two messages in either mode: after a failed preload the error is logged once per
            // sound, not once for the worker and again for the play. Asserted, because the entries
            // are indexed below.
            ASSERT_EQ(errors.size(), 2u);
            const std::string reason = (dir / damaged).string() + ": no MPEG audio frame in it";
            EXPECT_EQ(errors[0], "cannot load effect " + reason);
            EXPECT_EQ(errors[1], "cannot load music " + reason);
            // The game goes on: the music that played before plays on, and good effects play.
            EXPECT_TRUE(audio.isBackgroundMusicPlaying());
            EXPECT_TRUE(output->isEffectPlaying(audio.playEffect("tone.mp3")));
        }
    }
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
}

TEST_F(SdlAudioBackendTest, ThirtyTwoEffectsSoundAtOnceAndAStoppedOneMakesRoom) {
    // The threshold is Warn because a refused effect is logged as a warning; with Error the list
    // would stay empty.
    std::vector<std::string>& warnings = keepLog(LogPriority::Warn);
    std::vector<unsigned> ids;
    for (int i = 0; i < 32; ++i) {
        ids.push_back(audio.playEffect("tone.mp3", true));
        EXPECT_TRUE(output->isEffectPlaying(ids.back())) << i;
    }
    EXPECT_TRUE(warnings.empty());
    // The 33rd effect is refused with id 0 instead of pushing out an older one; the loop at the
    // end confirms that the others play on.
    EXPECT_EQ(audio.playEffect("tone.mp3", true), 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "no free voice for tone.mp3: 32 effects play already");
    audio.stopEffect(ids[5]);
    unsigned next = audio.playEffect("tone.mp3", true);
    EXPECT_TRUE(output->isEffectPlaying(next));
    for (unsigned id : ids) {
        // The expected value is false for the sixth id alone. Its place is taken again by then,
        // but the newcomer has an id of its own, so the old one stays dead.
        EXPECT_EQ(output->isEffectPlaying(id), id != ids[5]) << id;
    }
    audio.stopAllEffects();
}

TEST_F(SdlAudioBackendTest, SoundsPreloadedTogetherOnWorkersAllPlay) {
    // As the game starts: every shipped sound preloaded at once, then played.
    FileUtils::instance().setResourceRoot(PIM_SOURCE_DIR "/assets");
    std::vector<std::string>& errors = keepLog(LogPriority::Error);
    const char* music[] = {"BGM_InGame.mp3", "BGM_Result.mp3", "BGM_Title.mp3"};
    const char* effects[] = {"SE_Enter.mp3", "SE_Alarm.mp3", "SE_DoorClose.mp3",         "SE_DoorOpen.mp3",
                             "SE_FootL.mp3", "SE_FootR.mp3", "Jingle_Congratulation.mp3"};
    for (const char* file : music) {
        audio.preloadBackgroundMusic(file);
    }
    for (const char* file : effects) {
        audio.preloadEffect(file);
    }
    // Ten preloads, three for music and seven for effects, have been asked for by now. Each play
    // has to wait for its own sound if a worker is still decoding it.
    for (const char* file : effects) {
        EXPECT_TRUE(output->isEffectPlaying(audio.playEffect(file))) << file;
    }
    for (const char* file : music) {
        audio.playBackgroundMusic(file, true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << file;
    }
    // The text after << is evaluated when the check fails, and then the list has an entry, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
}

TEST_F(SdlAudioBackendTest, DummyDeviceClosesWithinAFewMillisecondsYetStillMixes) {
    // Closing waits for the device's thread to wake; with no sound card nothing needs a long period.
    EXPECT_LE(output->getPeriodSeconds(), 0.002);
    audio.playBackgroundMusic("tone.mp3", true);
    unsigned effect = audio.playEffect("tone.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(output->isEffectPlaying(effect));
    // Closing with sound playing, then opening again, gives a working device.
    audio.setBackend(nullptr);
    auto reopened = SdlAudioBackend::open();
    ASSERT_NE(reopened, nullptr);
    output = reopened.get();
    audio.setBackend(std::move(reopened));
    audio.playBackgroundMusic("tone.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}
