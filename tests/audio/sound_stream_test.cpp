// Decoding MP3 files held in memory into the output's format, whole (effects) or as a stream
// (music), and what damaged files give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// The level of samples [from, to) in dB of full scale.
double level(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return 10 * std::log10(sum / static_cast<double>(to - from) / (32768.0 * 32768.0));
}

// How far below the whole signal its part above `cutoff` Hz lies, in dB: a windowed-sinc high-pass.
double decibelsAbove(const std::vector<std::int16_t>& x, int rate, double cutoff) {
    constexpr int kTaps = 127;
    const double pi = std::acos(-1.0);
    const double f = cutoff / rate;
    std::vector<double> taps(kTaps);
    for (int k = 0; k < kTaps; ++k) {
        const int m = k - kTaps / 2;
        const double lowPass = m == 0 ? 2 * f : std::sin(2 * pi * f * m) / (pi * m);
        const double window = 0.42 - 0.5 * std::cos(2 * pi * k / (kTaps - 1)) + 0.08 * std::cos(4 * pi * k / (kTaps - 1));
        taps[static_cast<std::size_t>(k)] = (m == 0 ? 1.0 : 0.0) - lowPass * window;
    }
    double above = 0;
    double all = 0;
    for (std::size_t i = kTaps; i < x.size(); ++i) {
        double sum = 0;
        for (std::size_t k = 0; k < kTaps; ++k) {
            sum += taps[k] * x[i - k];
        }
        above += sum * sum;
        all += static_cast<double>(x[i]) * x[i];
    }
    return 10 * std::log10(all / above);
}

// Where `doubled` (the same sound at twice the rate) lines up best with `native`: the lag in output
// samples, and how far below the native sound's level the difference lies there, in dB.
struct Fit {
    std::size_t lag = 0;
    double decibels = 0;
};
Fit bestFit(const std::vector<std::int16_t>& native, const std::vector<std::int16_t>& doubled) {
    Fit best{0, -1e9};
    for (std::size_t lag = 0; lag < 32; ++lag) {
        double signal = 0;
        double difference = 0;
        for (std::size_t i = 0; 2 * i + lag < doubled.size() && i < native.size(); ++i) {
            const double d = native[i] - doubled[2 * i + lag];
            signal += static_cast<double>(native[i]) * native[i];
            difference += d * d;
        }
        const double decibels = 10 * std::log10(signal / difference);
        if (decibels > best.decibels) {
            best = {lag, decibels};
        }
    }
    return best;
}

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
        if (c.format.rate != 22050) {
            // Nothing above the file's top (11025 Hz) that was not in it: a resampler that held
            // each sample would leave images of its spectrum there 15 to 30 dB down.
            EXPECT_GE(decibelsAbove(sound->samples, c.format.rate, 12000), 60.0);
        }
        if (c.format.rate == 44100) {
            // Resampled, not shifted: each sample of the file is where it was (but for the
            // resampler's delay of a few samples), its level kept, up to the very end (a converter
            // that kept its last input back would lose it).
            const Fit fit = bestFit(native->samples, sound->samples);
            EXPECT_LE(fit.lag, 12u) << "output samples late";
            EXPECT_GE(fit.decibels, 15.0) << "the difference from the file, below the file's level";
            EXPECT_NEAR(level(sound->samples, 0, sound->samples.size()),
                        level(native->samples, 0, native->samples.size()), 0.5);
            const std::size_t tail = native->samples.size() / 20;
            EXPECT_NEAR(level(sound->samples, sound->samples.size() - 2 * tail, sound->samples.size()),
                        level(native->samples, native->samples.size() - tail, native->samples.size()), 1.0)
                << "the last twentieth";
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
        // The third time round is the sound again: the resampler runs on across the wrap, so its
        // first samples still hold the quiet end of the round before and a sample may round the
        // other way, but nothing is shifted, lost or added.
        const std::size_t third = 2 * once.size();
        int largest = 0;
        std::size_t unequal = 0;
        for (std::size_t i = 0; i < once.size(); ++i) {
            const int d = std::abs(played[third + i] - once[i]);
            largest = std::max(largest, d);
            unequal += d != 0;
        }
        EXPECT_LE(largest, 8);
        EXPECT_LE(unequal, once.size() / 500);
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
