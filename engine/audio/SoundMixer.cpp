#include "engine/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Samples mixed at a time (a multiple of every channel count up to eight).
constexpr std::size_t kMixBlock = 840;

// How fast the limiter's gain returns to 1 after a peak: from 0 to 1 in this many seconds.
constexpr float kLimiterRelease = 0.2f;

// Volume as a factor in 1/32768ths.
int gainOf(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 32768));
}

void addScaled(std::int32_t* sum, const std::int16_t* samples, std::size_t count, int gain) {
    for (std::size_t i = 0; i < count; ++i) {
        sum[i] += (samples[i] * gain) >> 15;
    }
}

void addMusic(SoundMix& mix, std::int32_t* sum, std::size_t count) {
    if (!mix.music || mix.musicPaused || mix.musicEnded) {
        return;
    }
    std::int16_t block[kMixBlock];
    std::size_t got = mix.music->read(block, count);
    addScaled(sum, block, got, gainOf(mix.musicVolume));
    if (got < count) {
        mix.musicEnded = true;
    }
}

// A mono sound on a wider output plays each of its samples on every channel.
void addVoice(EffectVoice& voice, std::int32_t* sum, std::size_t count, int channels, int gain) {
    const std::size_t spread = static_cast<std::size_t>(channels / voice.sound->channels);
    std::size_t done = 0;
    while (done < count && voice.sound != nullptr) {
        const std::vector<std::int16_t>& samples = voice.sound->samples;
        std::size_t take = std::min((count - done) / spread, samples.size() - voice.position);
        if (spread == 1) {
            addScaled(sum + done, samples.data() + voice.position, take, gain);
        } else {
            for (std::size_t i = 0; i < take; ++i) {
                const std::int32_t value = (samples[voice.position + i] * gain) >> 15;
                for (std::size_t channel = 0; channel < spread; ++channel) {
                    sum[done + i * spread + channel] += value;
                }
            }
        }
        done += take * spread;
        voice.position += take;
        if (voice.position == samples.size()) {
            voice.position = 0;
            if (!voice.loop || samples.empty()) {
                voice.sound = nullptr;
            }
        }
    }
}

// Turns each frame of `sum` down as far as its loudest channel needs to stay within the ceiling (at
// once), and lets the gain recover smoothly between peaks; the result fits 16 bits.
void limit(SoundMix& mix, const std::int32_t* sum, std::int16_t* out, std::size_t count) {
    const std::size_t channels = static_cast<std::size_t>(std::max(mix.channels, 1));
    const float recovery = 1 / (kLimiterRelease * static_cast<float>(std::max(mix.rate, 1)));
    float gain = mix.limiterGain;
    for (std::size_t frame = 0; frame < count; frame += channels) {
        std::int32_t peak = 0;
        for (std::size_t i = frame; i < frame + channels; ++i) {
            peak = std::max(peak, std::abs(sum[i]));
        }
        const float allowed = peak > kMixCeiling ? static_cast<float>(kMixCeiling) / static_cast<float>(peak) : 1;
        gain = std::min({gain + recovery, 1.0f, allowed});
        for (std::size_t i = frame; i < frame + channels; ++i) {
            // Truncation toward zero keeps |out| within the ceiling.
            out[i] = static_cast<std::int16_t>(gain == 1 ? sum[i] : static_cast<std::int32_t>(static_cast<float>(sum[i]) * gain));
        }
    }
    mix.limiterGain = gain;
}

} // namespace

void mixSound(SoundMix& mix, std::int16_t* out, std::size_t count) {
    const int effectsGain = gainOf(mix.effectsVolume);
    for (std::size_t start = 0; start < count; start += kMixBlock) {
        const std::size_t length = std::min(kMixBlock, count - start);
        std::int32_t sum[kMixBlock] = {};
        addMusic(mix, sum, length);
        for (EffectVoice& voice : mix.voices) {
            if (voice.sound != nullptr && !voice.paused) {
                addVoice(voice, sum, length, mix.channels, effectsGain);
            }
        }
        limit(mix, sum, out + start, length);
    }
}

} // namespace engine
