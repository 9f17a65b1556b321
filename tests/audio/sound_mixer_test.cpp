// The mixer as the device's callback runs it, called directly: what comes out for given voices,
// music and volumes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundMixer.h"
#include "engine/base/FileUtils.h"

using namespace engine;

namespace {

std::vector<std::int16_t> mixed(SoundMix& mix, std::size_t count) {
    std::vector<std::int16_t> out(count, 12345); // whatever the device's buffer held before
    mixSound(mix, out.data(), out.size());
    return out;
}

EffectVoice voiceOf(const DecodedSound& sound, bool loop = false) {
    return EffectVoice{&sound, 0, 1, loop, false};
}

DecodedSound mono(std::vector<std::int16_t> samples) {
    return {std::move(samples), 1};
}

} // namespace

TEST(SoundMixer, SumsTheVoicesScaledByTheEffectsVolumeAndClipsTheSum) {
    struct Case {
        std::int16_t a, b;
        float volume;
        std::int16_t out;
    };
    const Case cases[] = {
        {1000, 2000, 1, 3000},       {1000, 2000, 0.5f, 1500}, {1000, -3000, 0.25f, -500},
        {1000, 2000, 0, 0},          {30000, 30000, 1, 32767}, {-30000, -30000, 1, -32768},
        {30000, 30000, 0.5f, 30000}, {32767, 0, 1, 32767},     {-32768, 0, 1, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b) + " at " + std::to_string(c.volume));
        DecodedSound a{std::vector<std::int16_t>(2000, c.a), 2}, b{std::vector<std::int16_t>(2000, c.b), 2};
        SoundMix mix;
        mix.effectsVolume = c.volume;
        mix.voices[0] = voiceOf(a);
        mix.voices[7] = voiceOf(b);
        // More than one of the mixer's blocks, so the sum carries across them.
        EXPECT_EQ(mixed(mix, 2000), std::vector<std::int16_t>(2000, c.out));
    }
}

TEST(SoundMixer, VoicesEndOrLoopAndPausedOnesWaitWhereTheyWere) {
    const DecodedSound effect = mono({1, 2, 3, 4, 5, 6});
    SoundMix mix;
    mix.channels = 1;
    mix.voices[0] = voiceOf(effect);
    EXPECT_EQ(mixed(mix, 10), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(mix.voices[0].sound, nullptr) << "a finished voice is free again";

    mix.voices[0] = voiceOf(effect, true);
    EXPECT_EQ(mixed(mix, 10), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4}));
    mix.voices[0].paused = true;
    EXPECT_EQ(mixed(mix, 4), (std::vector<std::int16_t>(4, 0)));
    mix.voices[0].paused = false;
    EXPECT_EQ(mixed(mix, 4), (std::vector<std::int16_t>{5, 6, 1, 2}));
    EXPECT_EQ(mix.voices[0].sound, &effect) << "a looping voice plays on";

    const DecodedSound empty = mono({});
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
    EXPECT_EQ(mixed(mix, 8), (std::vector<std::int16_t>{110, 90, 220, 180, 330, 270, 0, 0}));

    const DecodedSound sixChannels = mono({7, 8});
    mix.channels = 6;
    mix.voices[0] = voiceOf(sixChannels);
    EXPECT_EQ(mixed(mix, 12), (std::vector<std::int16_t>{7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8}));
}

TEST(SoundMixer, MusicPlaysAtItsVolumeUnderTheEffectsUntilItEnds) {
    auto bytes = FileUtils::readFile(PIM_SOURCE_DIR "/tests/audio/fixtures/tone.mp3");
    ASSERT_TRUE(bytes);
    SoundBytes tone = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    std::string error;
    // The music alone, as its stream gives it.
    auto once = SoundStream::open(tone, {44100, 2}, false, error);
    ASSERT_TRUE(once) << error;
    std::vector<std::int16_t> alone(4 * 8064); // tone.mp3: 8064 samples, mono at 22050 Hz
    ASSERT_EQ(once->read(alone.data(), alone.size()), alone.size());

    SoundMix mix;
    mix.music = SoundStream::open(tone, {44100, 2}, false, error);
    ASSERT_TRUE(mix.music) << error;
    mix.musicVolume = 0.5f;
    const DecodedSound effect{std::vector<std::int16_t>(100, 1000), 2};
    mix.voices[3] = voiceOf(effect);
    std::vector<std::int16_t> out = mixed(mix, alone.size() + 1000);
    for (std::size_t i = 0; i < alone.size(); ++i) {
        int music = (alone[i] * 16384) >> 15;
        ASSERT_EQ(out[i], music + (i < effect.samples.size() ? 1000 : 0)) << "at " << i;
    }
    EXPECT_EQ(std::vector<std::int16_t>(out.begin() + static_cast<long>(alone.size()), out.end()),
              std::vector<std::int16_t>(1000, 0));
    EXPECT_TRUE(mix.musicEnded);

    // Paused music keeps its place: it goes on where it stopped.
    mix.music = SoundStream::open(tone, {44100, 2}, false, error);
    mix.musicEnded = false;
    mix.musicVolume = 1;
    std::vector<std::int16_t> first = mixed(mix, 1000);
    mix.musicPaused = true;
    EXPECT_EQ(mixed(mix, 1000), std::vector<std::int16_t>(1000, 0));
    mix.musicPaused = false;
    std::vector<std::int16_t> next = mixed(mix, 1000);
    EXPECT_EQ(first, std::vector<std::int16_t>(alone.begin(), alone.begin() + 1000));
    EXPECT_EQ(next, std::vector<std::int16_t>(alone.begin() + 1000, alone.begin() + 2000));
    EXPECT_FALSE(mix.musicEnded);
}
