#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace engine {

/// The bytes of a sound file as read from disk, shared by the cache that keeps them and whatever
/// plays them.
using SoundBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

/// Decodes an MP3 held in memory into interleaved signed 16-bit samples at the file's own rate, in
/// its channel count or another (convertChannels), through libmpg123. The encoder's delay and
/// padding that a LAME header records are taken off, so a track gives exactly the samples that
/// were encoded and loops without a gap. Reads no file, so it may decode on the audio thread. One
/// thread at a time per decoder.
class Mp3Decoder {
public:
    /// A decoder at the first sample; null, with the reason in `error`, when the bytes hold no
    /// MPEG audio.
    static std::unique_ptr<Mp3Decoder> open(SoundBytes bytes, std::string& error);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    /// Goes back to the first sample and from there decodes to `channels` (1 or 2) instead of the
    /// file's count: libmpg123 mixes stereo down or doubles mono, sample for sample. False, with the
    /// reason in `error`, when it cannot.
    bool convertChannels(int channels, std::string& error);

    /// The rate and channel count of what read() gives.
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    /// The length in samples per channel as the file's headers tell it, or 0 when they do not.
    std::size_t frames() const;

    /// Decodes up to `count` samples (a multiple of the channel count) into `out`; returns how many.
    /// Fewer than `count` only at the end of the audio, or where damage stops the decoding.
    std::size_t read(std::int16_t* out, std::size_t count);
    /// Goes back to the first sample; false when the decoder cannot.
    bool rewind();

private:
    struct Source;

    Mp3Decoder() = default;

    std::unique_ptr<Source> source_;
    mpg123_handle_struct* handle_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
};

} // namespace engine
