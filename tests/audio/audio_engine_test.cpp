/*
 * Drives the shared AudioEngine through its public calls with a RecordingBackend in place of a
 * sound device, then checks what reached that backend, as text lines or as events. The engine is a
 * singleton that outlives each test, so the fixture resets its volumes and installs a fresh
 * recorder beforehand, and takes the recorder and the log sink away afterwards. Control runs from
 * the test to the engine, which looks up the file and hands out the effect id, and from there to
 * the recorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::instance().setResourceRoot(PIM_SOURCE_DIR "/tests/audio/fixtures");
        AudioEngine& audio = AudioEngine::instance();
        // The engine keeps its volumes from test to test, and a new backend is told of changed
        // ones. Going back to 1 before the recorder is installed keeps volume lines out of the
        // transcripts.
        audio.setBackgroundMusicVolume(1);
        audio.setEffectsVolume(1);
        audio.setBackend(std::make_unique<RecordingBackend>());
        // The engine owns the backend, so this is a borrowed pointer that holds until the next
        // setBackend. The unchecked cast is right because the line above installed exactly this
        // type.
        recording = static_cast<RecordingBackend*>(audio.getBackend());
    }
    void TearDown() override {
        // The sink set by the missing-file test captures a vector local to that test's body, which
        // is gone by now, so it must not receive another message.
        setLogSink({});
        AudioEngine::instance().setBackend(nullptr);
    }

    AudioEngine& audio = AudioEngine::instance();
    RecordingBackend* recording = nullptr;
};

} // namespace

TEST_F(AudioEngineTest, RecordsEveryCallInOrderWithFreshEffectIds) {
    audio.preloadBackgroundMusic("tone.mp3");
    audio.preloadEffect("tone.mp3");
    audio.playBackgroundMusic("tone.mp3", true);
    unsigned first = audio.playEffect("tone.mp3");
    unsigned second = audio.playEffect("tone.mp3", true);
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.resumeBackgroundMusic();
    audio.stopEffect(second);
    // The engine does not filter out id 0; the call reaches the backend and shows up as
    // "stopEffect #0".
    audio.stopEffect(0);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    audio.stopBackgroundMusic(true);
    audio.unloadEffect("tone.mp3");

    EXPECT_NE(first, 0u);
    // The first id is not fixed, because the engine is shared between tests. What counts is that
    // it is not 0, the value for a failed play, and that the next play gets the following number.
    EXPECT_EQ(second, first + 1);
    std::string a = std::to_string(first), b = std::to_string(second);
    std::vector<std::string> expected = {
        "preloadMusic tone.mp3",
        "preloadEffect tone.mp3",
        "playMusic tone.mp3 loop",
        "playEffect tone.mp3 #" + a,
        "playEffect tone.mp3 #" + b + " loop",
        "pauseMusic",
        "pauseAllEffects",
        "resumeAllEffects",
        "resumeMusic",
        "stopEffect #" + b,
        "stopEffect #0",
        "stopAllEffects",
        "stopMusic",
        "stopMusic release",
        "unloadEffect tone.mp3",
    };
    EXPECT_EQ(recording->transcript(), expected);
    EXPECT_TRUE(recording->played("tone.mp3"));
    EXPECT_FALSE(recording->played("other.mp3"));
    ASSERT_EQ(recording->eventsOf(AudioEventKind::PlayEffect).size(), 2u);
    EXPECT_TRUE(recording->eventsOf(AudioEventKind::PlayEffect)[1].loop);
}

TEST_F(AudioEngineTest, MusicStateFollowsPlayPauseResumeStop) {
    struct Step {
        void (*call)(AudioEngine&);
        bool playing;
    };
    // The rows run in order on one engine, so each state builds on the rows before. Row 5 stops
    // the music, so the resume in row 6 changes nothing, and the missing file in row 7 leaves the
    // state at false.
    const Step steps[] = {
        {[](AudioEngine& a) { a.pauseBackgroundMusic(); }, false}, // nothing to pause
        {[](AudioEngine& a) { a.resumeBackgroundMusic(); }, false},
        {[](AudioEngine& a) { a.playBackgroundMusic("tone.mp3", false); }, true},
        {[](AudioEngine& a) { a.pauseBackgroundMusic(); }, false},
        {[](AudioEngine& a) { a.resumeBackgroundMusic(); }, true},
        {[](AudioEngine& a) { a.stopBackgroundMusic(); }, false},
        {[](AudioEngine& a) { a.resumeBackgroundMusic(); }, false}, // stopped music does not come back
        {[](AudioEngine& a) { a.playBackgroundMusic("missing.mp3", true); }, false},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].call(audio);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), steps[i].playing) << "step " << i;
    }
}

TEST_F(AudioEngineTest, MissingFileIsLoggedOnceAndNeverReachesTheOutput) {
    std::vector<std::string> lines;
    setLogSink([&lines](LogPriority, std::string_view tag, std::string_view message) {
        lines.push_back(std::string(tag) + ": " + std::string(message));
    });
    EXPECT_EQ(audio.playEffect("nowhere.mp3"), 0u);
    // Four calls ask for the same missing name and a single log line is expected. No other test in
    // this file uses that name, so an earlier report cannot have taken its place.
    EXPECT_EQ(audio.playEffect("nowhere.mp3", true), 0u);
    audio.preloadEffect("nowhere.mp3");
    audio.playBackgroundMusic("nowhere.mp3", true);
    EXPECT_TRUE(recording->events().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("AUDIO: sound file not found: \"nowhere.mp3\""), std::string::npos) << lines[0];
    // The game goes on: the next good effect still gets a real id.
    EXPECT_NE(audio.playEffect("tone.mp3"), 0u);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndCarriedToANewBackend) {
    struct Case {
        float asked, kept;
    };
    for (Case c : {Case{0.25f, 0.25f}, Case{-1, 0}, Case{3, 1}}) {
        audio.setBackgroundMusicVolume(c.asked);
        audio.setEffectsVolume(c.asked);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.kept) << c.asked;
    }
    audio.setBackgroundMusicVolume(0.5f);
    audio.setEffectsVolume(0.25f);
    // NaN compares false with both bounds, so comparing against 0 and 1 does not catch it. The
    // setter has to leave the earlier 0.5 in place.
    audio.setBackgroundMusicVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);

    audio.setBackend(std::make_unique<RecordingBackend>());
    auto* fresh = static_cast<RecordingBackend*>(audio.getBackend());
    // The test makes no volume call after the swap, so both lines come from setBackend itself,
    // music first.
    EXPECT_EQ(fresh->transcript(), (std::vector<std::string>{"musicVolume 0.5", "effectsVolume 0.25"}));
}
