#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Mp3Decoder.h"

namespace engine {

/// An MP3 held in memory, decoded in the output's format as it is read (libmpg123 converts the rate
/// and the channels as it decodes); a looping one starts again at its first sample after its last,
/// with no gap. The music plays through one on the audio thread.
class SoundStream {
public:
    /// Null, with the reason in `error`, when the bytes hold no MPEG audio or cannot be decoded in
    /// `format`.
    static std::unique_ptr<SoundStream> open(SoundBytes bytes, OutputFormat format, bool loop,
                                             std::string& error);
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    /// Fills `out` with up to `count` samples (a multiple of the output's channel count); fewer
    /// only at the end of a sound that does not loop.
    std::size_t read(std::int16_t* out, std::size_t count);

private:
    SoundStream(std::unique_ptr<Mp3Decoder> decoder, bool loop) : decoder_(std::move(decoder)), loop_(loop) {}

    std::unique_ptr<Mp3Decoder> decoder_;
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
