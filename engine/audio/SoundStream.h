#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/Resampler.h"

namespace engine {

/// What the sound output plays: interleaved signed 16-bit samples at this rate and channel count.
struct OutputFormat {
    int rate = 0;
    int channels = 0;
};

/// An MP3 held in memory, decoded and converted to the output's format as it is read (libmpg123
/// mixes or doubles the channels, libsyn123's resampler converts the rate); a looping one starts
/// again at its first sample after its last, with no gap. The music plays through one on the audio
/// thread.
class SoundStream {
public:
    /// Null, with the reason in `error`, when the bytes hold no MPEG audio or cannot be converted.
    static std::unique_ptr<SoundStream> open(SoundBytes bytes, OutputFormat format, bool loop,
                                             std::string& error);
    /// The same from a decoder already open (null: the reason is in `error` already).
    static std::unique_ptr<SoundStream> open(std::unique_ptr<Mp3Decoder> decoder, OutputFormat format,
                                             bool loop, std::string& error);
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    /// Fills `out` with up to `count` samples (a multiple of the output's channel count); fewer
    /// only at the end of a sound that does not loop.
    std::size_t read(std::int16_t* out, std::size_t count);
    /// The samples a whole play of the sound gives in the output format, as its headers tell it
    /// (0 when they do not).
    std::size_t expectedSamples() const;

private:
    SoundStream() = default;
    /// The file's samples at its own rate, from the first again after the last when looping; fewer
    /// than `count` only at the end.
    std::size_t decode(std::int16_t* out, std::size_t count);
    /// Resamples the next block of the file into `resampled_`; false at the end.
    bool resampleMore(std::size_t channels);

    std::unique_ptr<Mp3Decoder> decoder_;
    std::unique_ptr<Resampler> resampler_; ///< none when the file has the output's rate
    std::vector<std::int16_t> resampled_;  ///< resampled, not read yet from `next_` on
    std::size_t next_ = 0;
    bool doubled_ = false; ///< a mono file played on two channels, doubled after resampling
    bool loop_ = false;
    bool decodedSinceStart_ = false; ///< a rewind that gives nothing again ends even a loop
    bool ended_ = false;
};

/// A whole sound in memory: interleaved samples at the output's rate.
struct DecodedSound {
    std::vector<std::int16_t> samples;
    int channels = 0; ///< 1, or the output's channel count
};

/// A whole sound decoded at the output's rate (effects are decoded once and mixed from memory). A
/// mono file stays mono, for the mixer to play on every channel: half the memory of a stereo copy.
/// Nothing, with the reason in `error`, when the bytes hold no audio.
std::optional<DecodedSound> decodeSound(SoundBytes bytes, OutputFormat format, std::string& error);

} // namespace engine
