#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundStream.h"

namespace engine {

/// One playing effect: the effect's samples at the output's rate, and where it has got to.
struct EffectVoice {
    const DecodedSound* sound = nullptr; ///< null: the voice is free
    std::size_t position = 0;            ///< in the sound's samples
    unsigned id = 0;                     ///< the id the effect was started under
    bool loop = false;
    bool paused = false;
};

/// How many effects can sound at once.
constexpr std::size_t kEffectVoices = 32;

/// The loudest sample the mix lets out, a little under full scale.
constexpr std::int16_t kMixCeiling = 31000;

/// Everything a mixed block is made of: the music and the effect voices with their volumes. The
/// audio thread mixes it; the game thread changes it only while it holds the device's lock.
struct SoundMix {
    int channels = 2; ///< the output's
    int rate = 44100; ///< the output's, in sample frames per second
    std::unique_ptr<SoundStream> music;
    bool musicPaused = false;
    bool musicEnded = false; ///< a music that does not loop has played to its end
    float musicVolume = 1;
    std::array<EffectVoice, kEffectVoices> voices;
    float effectsVolume = 1;
    float limiterGain = 1; ///< the limiter's gain now: 1 until a sum went over the ceiling
};

/// Mixes the next `count` samples (a multiple of the output's channel count) into `out`: the music and every
/// unpaused voice, each scaled by its volume and summed. A sum that would pass kMixCeiling turns the
/// whole frame down at once to meet it, and the gain comes back within a few tenths of a second, so
/// however many effects sound together nothing clips and quieter passages play as they are. Voices
/// that reach their end are freed (looping ones start again) and music that does is marked ended.
void mixSound(SoundMix& mix, std::int16_t* out, std::size_t count);

} // namespace engine
