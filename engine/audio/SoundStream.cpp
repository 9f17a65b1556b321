#include "engine/audio/SoundStream.h"

#include <algorithm>

namespace engine {

namespace {

// Samples decoded at a time: one MPEG frame of stereo audio.
constexpr std::size_t kDecodeBlock = 2 * 1152;

} // namespace

std::unique_ptr<SoundStream> SoundStream::open(SoundBytes bytes, OutputFormat format, bool loop,
                                               std::string& error) {
    return open(Mp3Decoder::open(std::move(bytes), error), format, loop, error);
}

std::unique_ptr<SoundStream> SoundStream::open(std::unique_ptr<Mp3Decoder> decoder, OutputFormat format,
                                               bool loop, std::string& error) {
    if (!decoder) {
        return nullptr;
    }
    std::unique_ptr<SoundStream> stream(new SoundStream);
    const bool resample = decoder->rate() != format.rate;
    // A mono file is resampled as it is and doubled after: half the resampler's work.
    stream->doubled_ = resample && decoder->channels() == 1 && format.channels == 2;
    if (!stream->doubled_ && !decoder->convertChannels(format.channels, error)) {
        return nullptr;
    }
    if (resample) {
        stream->resampler_ = Resampler::create(decoder->rate(), format.rate, decoder->channels(), error);
        if (!stream->resampler_) {
            return nullptr;
        }
    }
    stream->decoder_ = std::move(decoder);
    stream->loop_ = loop;
    return stream;
}

std::size_t SoundStream::expectedSamples() const {
    const std::size_t frames = resampler_ ? resampler_->totalFrames(decoder_->frames()) : decoder_->frames();
    return frames * static_cast<std::size_t>(decoder_->channels()) * (doubled_ ? 2 : 1);
}

std::size_t SoundStream::decode(std::int16_t* out, std::size_t count) {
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

bool SoundStream::resampleMore(std::size_t channels) {
    std::int16_t block[kDecodeBlock];
    std::size_t decoded = decode(block, kDecodeBlock - kDecodeBlock % channels);
    if (decoded == 0) {
        return false;
    }
    resampled_.clear();
    next_ = 0;
    resampler_->process(block, decoded / channels, resampled_);
    return true;
}

std::size_t SoundStream::read(std::int16_t* out, std::size_t count) {
    if (!resampler_) {
        return decode(out, count);
    }
    // Through the resampler in blocks, one stream across the loop's wrap (no seam in its filters).
    const std::size_t channels = static_cast<std::size_t>(decoder_->channels());
    std::size_t filled = 0;
    while (filled < count) {
        if (next_ == resampled_.size()) {
            if (!resampleMore(channels)) {
                break;
            }
            continue;
        }
        if (doubled_) {
            std::size_t take = std::min((count - filled) / 2, resampled_.size() - next_);
            if (take == 0) {
                break; // (a count that is not a whole number of stereo frames)
            }
            for (std::size_t i = 0; i < take; ++i) {
                out[filled + 2 * i] = out[filled + 2 * i + 1] = resampled_[next_ + i];
            }
            filled += 2 * take;
            next_ += take;
            continue;
        }
        std::size_t take = std::min(count - filled, resampled_.size() - next_);
        std::copy_n(resampled_.begin() + static_cast<long>(next_), take, out + filled);
        filled += take;
        next_ += take;
    }
    return filled;
}

std::optional<DecodedSound> decodeSound(SoundBytes bytes, OutputFormat format, std::string& error) {
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(std::move(bytes), error);
    if (decoder && decoder->channels() == 1) {
        format.channels = 1;
    }
    std::unique_ptr<SoundStream> stream = SoundStream::open(std::move(decoder), format, false, error);
    if (!stream) {
        return std::nullopt;
    }
    DecodedSound sound{{}, format.channels};
    std::vector<std::int16_t>& samples = sound.samples;
    // The headers' length, so that the buffer is allocated once (exact for the files of a LAME
    // encoder); a block more, so that a longer file shows as a full buffer.
    samples.resize(stream->expectedSamples() + kDecodeBlock);
    std::size_t filled = 0;
    for (;;) {
        if (filled == samples.size()) {
            samples.resize(samples.size() * 2);
        }
        std::size_t got = stream->read(samples.data() + filled, samples.size() - filled);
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
