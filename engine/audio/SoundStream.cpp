#include "engine/audio/SoundStream.h"

namespace engine {

namespace {

// Samples decoded at a time when the length is not known ahead: one MPEG frame of stereo audio.
constexpr std::size_t kDecodeBlock = 2 * 1152;

} // namespace

std::unique_ptr<SoundStream> SoundStream::open(SoundBytes bytes, OutputFormat format, bool loop,
                                               std::string& error) {
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(std::move(bytes), error);
    if (!decoder || !decoder->convertTo(format, error)) {
        return nullptr;
    }
    return std::unique_ptr<SoundStream>(new SoundStream(std::move(decoder), loop));
}

std::size_t SoundStream::read(std::int16_t* out, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count && !ended_) {
        std::size_t decoded = decoder_->read(out + filled, count - filled);
        filled += decoded;
        decodedSinceStart_ = decodedSinceStart_ || decoded > 0;
        if (filled == count) {
            break;
        }
        // The end of the file (or damage the decoder cannot read past).
        if (loop_ && decodedSinceStart_ && decoder_->rewind()) {
            decodedSinceStart_ = false;
        } else {
            ended_ = true;
        }
    }
    return filled;
}

std::optional<DecodedSound> decodeSound(SoundBytes bytes, OutputFormat format, std::string& error) {
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(std::move(bytes), error);
    if (!decoder) {
        return std::nullopt;
    }
    if (decoder->channels() == 1) {
        format.channels = 1;
    }
    if (!decoder->convertTo(format, error)) {
        return std::nullopt;
    }
    DecodedSound sound{{}, format.channels};
    std::vector<std::int16_t>& samples = sound.samples;
    // The headers' length, so that the buffer is allocated once (it is exact for the files of a LAME
    // encoder); a block more, so that a longer file shows as a full buffer.
    samples.resize(decoder->frames() * static_cast<std::size_t>(decoder->channels()) + kDecodeBlock);
    std::size_t filled = 0;
    for (;;) {
        if (filled == samples.size()) {
            samples.resize(samples.size() * 2);
        }
        std::size_t got = decoder->read(samples.data() + filled, samples.size() - filled);
        filled += got;
        if (filled < samples.size()) {
            break;
        }
    }
    if (filled == 0) {
        error = "no audio in it";
        return std::nullopt;
    }
    samples.resize(filled);
    return sound;
}

} // namespace engine
