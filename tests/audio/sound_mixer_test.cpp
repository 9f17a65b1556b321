// The mixer as the device's callback runs it, called directly: what comes out for given voices,
// music and volumes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundMixer.h"
#include "engine/base/FileUtils.h"

using namespace engine;

namespace {

// The count is in samples, not frames: 2000 samples are 1000 stereo frames. The filling of 12345
// shows up in the result if mixSound adds to the buffer or leaves part of it unwritten.
std::vector<std::int16_t> mixed(SoundMix& mix, std::size_t count) {
    std::vector<std::int16_t> out(count, 12345); // whatever the device's buffer held before
    mixSound(mix, out.data(), out.size());
    return out;
}

// The voice holds a pointer to the sound, so the sound must outlive the mix; do not pass a
// temporary.
EffectVoice voiceOf(const DecodedSound& sound, bool loop = false) {
    return EffectVoice{&sound, 0, 1, loop, false};
}

DecodedSound mono(std::vector<std::int16_t> samples) {
    return {std::move(samples), 1};
}

} // namespace

TEST(SoundMixer, SumsTheVoicesScaledByTheEffectsVolumeWhileTheSumStaysUnderTheCeiling) {
    struct Case {
        std::int16_t a, b;
        float volume;
        std::int16_t out;
    };
    // In the case of 30000 twice at 0.5, the raw sum of 60000 does not fit 16 bits while the
    // scaled 30000 does, so nothing may be cut before the volume is applied. The last two cases
    // sit exactly on the ceiling, in both signs, and must pass unchanged.
    const Case cases[] = {
        {1000, 2000, 1, 3000},       {1000, 2000, 0.5f, 1500}, {1000, -3000, 0.25f, -500},
        {1000, 2000, 0, 0},          {30000, 30000, 0.5f, 30000}, {kMixCeiling, 0, 1, kMixCeiling},
        {-kMixCeiling, 0, 1, -kMixCeiling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b) + " at " + std::to_string(c.volume));
        DecodedSound a{std::vector<std::int16_t>(2000, c.a), 2}, b{std::vector<std::int16_t>(2000, c.b), 2};
        SoundMix mix;
        mix.effectsVolume = c.volume;
        // Voices 0 and 7 are used with free ones between them, so the mixer may not stop at the
        // first free voice.
        mix.voices[0] = voiceOf(a);
        mix.voices[7] = voiceOf(b);
        // More than one of the mixer's blocks, so the sum carries across them.
        EXPECT_EQ(mixed(mix, 2000), std::vector<std::int16_t>(2000, c.out));
    }
}

// However many effects sound at once, and however loud, no sample reaches full scale; a frame is
// turned down as a whole, so the channels keep their balance.
TEST(SoundMixer, NoSampleClipsAtAnyNumberOfEffects) {
    for (std::int16_t level : {std::int16_t{32767}, std::int16_t{-32768}, std::int16_t{20000}}) {
        // Even the mildest case, two voices at 20000, sums to 40000 and is past full scale, so the
        // gain is at work in every round. The loudest, 32 voices at 32767, comes to 1048544.
        for (std::size_t voices : {2u, 5u, 32u}) {
            SCOPED_TRACE(std::to_string(voices) + " voices at " + std::to_string(level));
            std::vector<std::int16_t> samples;
            for (int i = 0; i < 1000; ++i) {
                samples.push_back(level);
                samples.push_back(static_cast<std::int16_t>(level / 2));
            }
            const DecodedSound loud{samples, 2};
            SoundMix mix;
            for (std::size_t v = 0; v < voices; ++v) {
                mix.voices[v] = voiceOf(loud);
            }
            const std::vector<std::int16_t> out = mixed(mix, 2000);
            for (std::size_t i = 0; i < out.size(); i += 2) {
                ASSERT_LE(std::abs(out[i]), kMixCeiling) << "at " << i;
                // Checked from the very first frame, so the gain has to be down before a loud
                // frame goes out, not a few frames later.
                ASSERT_GT(std::abs(out[i]), kMixCeiling - 2) << "held at the ceiling, not below it, at " << i;
                ASSERT_NEAR(out[i + 1], out[i] / 2, 1) << "the other channel turned down as much, at " << i;
            }
        }
    }
}

// After a peak the gain comes back within a few tenths of a second, and then the sums pass as they
// are again.
TEST(SoundMixer, TheGainRecoversAfterAPeak) {
    // The burst covers 100 stereo frames and the quiet sound 44100, one second at 44100 Hz. While
    // both bursts play, the sum is 30000 + 30000 + 1000 = 61000.
    const DecodedSound burst{std::vector<std::int16_t>(200, 30000), 2};
    const DecodedSound quiet{std::vector<std::int16_t>(2 * 44100, 1000), 2};
    SoundMix mix;
    mix.voices[0] = voiceOf(burst);
    mix.voices[1] = voiceOf(burst);
    mix.voices[2] = voiceOf(quiet);
    const std::vector<std::int16_t> out = mixed(mix, quiet.samples.size());
    EXPECT_LE(out[0], kMixCeiling);
    // Sample 300 belongs to frame 150, 50 frames after the bursts end, or about 1 ms. The gain
    // must still be on its way back, neither at 1 already nor down near zero.
    EXPECT_LT(out[300], 1000) << "just after the peak the quiet voice is still turned down";
    EXPECT_GT(out[300], 500);
    EXPECT_EQ(out[out.size() - 1], 1000) << "a second later it plays as it is";
    // Compared exactly: the gain has to arrive at 1 and not merely approach it, so that later sums
    // go out unaltered.
    EXPECT_EQ(mix.limiterGain, 1);
}

TEST(SoundMixer, VoicesEndOrLoopAndPausedOnesWaitWhereTheyWere) {
    const DecodedSound effect = mono({1, 2, 3, 4, 5, 6});
    SoundMix mix;
    // With one channel a frame is a single sample, so the output can be read directly against the
    // effect's samples.
    mix.channels = 1;
    mix.voices[0] = voiceOf(effect);
    EXPECT_EQ(mixed(mix, 10), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(mix.voices[0].sound, nullptr) << "a finished voice is free again";

    mix.voices[0] = voiceOf(effect, true);
    EXPECT_EQ(mixed(mix, 10), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4}));
    mix.voices[0].paused = true;
    EXPECT_EQ(mixed(mix, 4), (std::vector<std::int16_t>(4, 0)));
    mix.voices[0].paused = false;
    // The looping mix before gave ten samples of a six-sample effect, so it stopped after the 4.
    // The pause used up nothing, and playing goes on with 5, 6 and then the start.
    EXPECT_EQ(mixed(mix, 4), (std::vector<std::int16_t>{5, 6, 1, 2}));
    EXPECT_EQ(mix.voices[0].sound, &effect) << "a looping voice plays on";

    const DecodedSound empty = mono({});
    // Going back to the start of an empty sound never yields a sample, so the mixer has to end the
    // voice instead of looping on it.
    mix.voices[0] = voiceOf(empty, true);
    EXPECT_EQ(mixed(mix, 4), (std::vector<std::int16_t>(4, 0)));
    EXPECT_EQ(mix.voices[0].sound, nullptr) << "an empty looping effect ends at once";
}

TEST(SoundMixer, MonoEffectsPlayOnEveryChannelAndStereoOnesAsTheyAre) {
    const DecodedSound left = mono({100, 200, 300});
    const DecodedSound stereo{{10, -10, 20, -20, 30, -30}, 2};
    SoundMix mix;
    mix.voices[0] = voiceOf(left);
    mix.voices[1] = voiceOf(stereo);
    // The first frame is 100 + 10 and 100 - 10, giving 110 and 90. Both sounds have three frames,
    // so the fourth is silent.
    EXPECT_EQ(mixed(mix, 8), (std::vector<std::int16_t>{110, 90, 220, 180, 330, 270, 0, 0}));

    const DecodedSound sixChannels = mono({7, 8});
    mix.channels = 6;
    // The stereo voice ended in the mix above, so the mono one is alone here, and each of its
    // samples fills a frame of six.
    mix.voices[0] = voiceOf(sixChannels);
    EXPECT_EQ(mixed(mix, 12), (std::vector<std::int16_t>{7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8}));
}

TEST(SoundMixer, MusicPlaysAtItsVolumeUnderTheEffectsUntilItEnds) {
    auto bytes = FileUtils::readFile(PIM_SOURCE_DIR "/tests/audio/fixtures/tone.mp3");
    ASSERT_TRUE(bytes);
    // The streams opened below share these constant bytes, while each keeps its own reading
    // position.
    SoundBytes tone = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    std::string error;
    // The music alone, as its stream gives it.
    auto once = SoundStream::open(tone, {44100, 2}, false, error);
    ASSERT_TRUE(once) << error;
    // Doubling the rate from 22050 to 44100 Hz and the channels from one to two makes 4 * 8064 =
    // 32256 samples.
    std::vector<std::int16_t> alone(4 * 8064); // tone.mp3: 8064 samples, mono at 22050 Hz
    ASSERT_EQ(once->read(alone.data(), alone.size()), alone.size());

    SoundMix mix;
    mix.music = SoundStream::open(tone, {44100, 2}, false, error);
    ASSERT_TRUE(mix.music) << error;
    mix.musicVolume = 0.5f;
    const DecodedSound effect{std::vector<std::int16_t>(100, 1000), 2};
    mix.voices[3] = voiceOf(effect);
    // The extra 1000 samples run past the end of the music, where silence and the musicEnded flag
    // are expected.
    std::vector<std::int16_t> out = mixed(mix, alone.size() + 1000);
    for (std::size_t i = 0; i < alone.size(); ++i) {
        // Half volume is 16384 out of 32768 in whole numbers, and the shift rounds down: 1001
        // gives 500 and -1001 gives -501. The effect adds its 1000 to the first 100 samples,
        // unaffected by the music's volume.
        int music = (alone[i] * 16384) >> 15;
        ASSERT_EQ(out[i], music + (i < effect.samples.size() ? 1000 : 0)) << "at " << i;
    }
    EXPECT_EQ(std::vector<std::int16_t>(out.begin() + static_cast<long>(alone.size()), out.end()),
              std::vector<std::int16_t>(1000, 0));
    EXPECT_TRUE(mix.musicEnded);

    // Paused music keeps its place: it goes on where it stopped.
    mix.music = SoundStream::open(tone, {44100, 2}, false, error);
    // The flag was set by the stream that ran out above, so it is cleared by hand for the new one.
    mix.musicEnded = false;
    mix.musicVolume = 1;
    std::vector<std::int16_t> first = mixed(mix, 1000);
    mix.musicPaused = true;
    EXPECT_EQ(mixed(mix, 1000), std::vector<std::int16_t>(1000, 0));
    mix.musicPaused = false;
    std::vector<std::int16_t> next = mixed(mix, 1000);
    EXPECT_EQ(first, std::vector<std::int16_t>(alone.begin(), alone.begin() + 1000));
    // The silent block in between took nothing from the stream: this part starts at sample 1000,
    // not at 2000. At volume 1 the samples equal the stream's own.
    EXPECT_EQ(next, std::vector<std::int16_t>(alone.begin() + 1000, alone.begin() + 2000));
    EXPECT_FALSE(mix.musicEnded);
}
