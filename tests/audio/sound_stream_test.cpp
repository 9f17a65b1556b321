// Decoding MP3 files held in memory into the output's format, whole (effects) or as a stream
// (music), and what damaged files give.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/SoundStream.h"
#include "engine/base/FileUtils.h"

using namespace engine;

namespace {

SoundBytes bytesOf(std::vector<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

SoundBytes fileBytes(const std::string& path) {
    auto bytes = FileUtils::readFile(path);
    EXPECT_TRUE(bytes) << path;
    return bytesOf(bytes ? std::move(*bytes) : std::vector<std::uint8_t>{});
}

const std::string kFixtures = PIM_SOURCE_DIR "/tests/audio/fixtures/";
const std::string kAssets = PIM_SOURCE_DIR "/assets/";

} // namespace

TEST(SoundStream, EffectDecodesAtTheOutputRateToExactlyItsLength) {
    // SE_Alarm.mp3 holds 11025 samples, mono at 22050 Hz (the asset tests check each file); mono it
    // stays, for the mixer to play on both sides.
    struct Case {
        OutputFormat format;
        std::size_t samples;
    };
    const Case cases[] = {
        {{22050, 1}, 11025}, // the file's own format: passed through
        {{44100, 2}, 22050}, // the usual device
        {{48000, 2}, 24000}, // a device at 48 kHz
    };
    SoundBytes alarm = fileBytes(kAssets + "SE_Alarm.mp3");
    std::string error;
    auto native = decodeSound(alarm, {22050, 1}, error);
    ASSERT_TRUE(native) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format.rate) + " Hz, " + std::to_string(c.format.channels) +
                     " channels");
        auto sound = decodeSound(alarm, c.format, error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->samples.size(), c.samples);
        if (c.format.rate == 44100) {
            // Resampled, not shifted: each sample of the file is where it was, nearly unchanged,
            // up to the very end (a converter that kept its last input back would lose it).
            int largest = 0;
            for (std::size_t i = 0; i < native->samples.size(); ++i) {
                largest = std::max(largest, std::abs(native->samples[i] - sound->samples[2 * i]));
            }
            EXPECT_LE(largest, 64);
        }
    }
}

TEST(SoundStream, LoopingStreamGoesOnPastTheEndAndOtherwiseStopsThere) {
    SoundBytes tone = fileBytes(kFixtures + "tone.mp3"); // 8064 samples, mono at 22050 Hz
    std::string error;
    std::vector<std::int16_t> once;
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        auto stream = SoundStream::open(tone, {44100, 2}, loop, error);
        ASSERT_TRUE(stream) << error;
        std::vector<std::int16_t> played(3 * 4 * 8064);
        std::size_t got = 0;
        // Read in blocks of an odd size, as a device's callback might ask.
        while (got < played.size()) {
            std::size_t n =
                stream->read(played.data() + got, std::min<std::size_t>(998, played.size() - got));
            got += n;
            if (n == 0) {
                break;
            }
        }
        if (!loop) {
            ASSERT_EQ(got, 4u * 8064);
            once.assign(played.begin(), played.begin() + static_cast<long>(got));
            std::size_t unequal = 0;
            for (std::size_t i = 0; i < once.size(); i += 2) {
                unequal += once[i] != once[i + 1];
            }
            EXPECT_EQ(unequal, 0u) << "a mono sound plays the same on both sides";
            continue;
        }
        ASSERT_EQ(got, played.size());
        // The third time round is the sound again, sample for sample (it starts and ends quietly,
        // so the resampler's view across the wrap changes nothing).
        const auto third = played.begin() + 2 * static_cast<long>(once.size());
        EXPECT_EQ(std::vector<std::int16_t>(third, played.end()), once);
    }
}

TEST(SoundStream, DamagedFilesGiveAReasonOrWhatCanBeDecoded) {
    std::vector<std::uint8_t> tone = *FileUtils::readFile(kFixtures + "tone.mp3");
    std::vector<std::uint8_t> garbled = tone;
    for (std::size_t i = 400; i < 900; ++i) {
        garbled[i] ^= 0x5a;
    }
    const std::string text = "this is not an mp3 file at all, only text";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"text", std::vector<std::uint8_t>(text.begin(), text.end()), false},
        {"cut inside its first frame", *FileUtils::readFile(kFixtures + "truncated.mp3"), false},
        {"garbled in the middle", garbled, true},
    };
    std::string error;
    const std::size_t whole = decodeSound(bytesOf(tone), {22050, 1}, error)->samples.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        error.clear();
        auto sound = decodeSound(bytesOf(c.bytes), {44100, 2}, error);
        EXPECT_EQ(sound.has_value(), c.decodes);
        if (!c.decodes) {
            EXPECT_EQ(error, "no MPEG audio frame in it");
            EXPECT_FALSE(SoundStream::open(bytesOf(c.bytes), {44100, 2}, true, error));
        } else {
            // What lies before and after the damage plays; the frames it hit do not.
            auto native = decodeSound(bytesOf(c.bytes), {22050, 1}, error);
            ASSERT_TRUE(native);
            EXPECT_GT(native->samples.size(), whole / 4);
            EXPECT_LT(native->samples.size(), whole);
        }
    }
}
