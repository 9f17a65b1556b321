#include "engine/audio/SoundStream.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

// Samples decoded at a time: one MPEG frame of stereo audio.
constexpr std::size_t kDecodeBlock = 2 * 1152;

// SDL chooses its sample converters when the first conversion is set up, without a lock: a thread
// setting up its first stream while another does can find them not chosen yet ("No conversion from
// source format to float available"). So the first conversion is set up alone, once.
void chooseConvertersOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_AudioCVT conversion;
        SDL_BuildAudioCVT(&conversion, AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100);
    });
}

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
    chooseConvertersOnce();
    std::unique_ptr<SoundStream> stream(new SoundStream);
    stream->decoder_ = std::move(decoder);
    stream->converter_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(stream->decoder_->channels()),
                                            stream->decoder_->rate(), AUDIO_S16SYS,
                                            static_cast<Uint8>(format.channels), format.rate);
    if (stream->converter_ == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    stream->format_ = format;
    stream->loop_ = loop;
    return stream;
}

SoundStream::~SoundStream() {
    if (converter_ != nullptr) {
        SDL_FreeAudioStream(converter_);
    }
}

std::size_t SoundStream::expectedSamples() const {
    std::size_t frames = decoder_->frames();
    return static_cast<std::size_t>(static_cast<double>(frames) * format_.rate / decoder_->rate() + 1) *
           static_cast<std::size_t>(format_.channels);
}

void SoundStream::decodeMore() {
    std::int16_t block[kDecodeBlock];
    const std::size_t channels = static_cast<std::size_t>(decoder_->channels());
    const std::size_t wanted = kDecodeBlock - kDecodeBlock % channels;
    std::size_t decoded = decoder_->read(block, wanted);
    if (decoded > 0) {
        decodedSinceStart_ = true;
        inputFrames_ += decoded / channels;
        SDL_AudioStreamPut(converter_, block, static_cast<int>(decoded * sizeof(std::int16_t)));
        if (decoded == wanted) {
            return;
        }
    }
    if (loop_ && decodedSinceStart_ && decoder_->rewind()) {
        decodedSinceStart_ = false;
        return;
    }
    // SDL's stream holds the resampler's last input back until more follows, and its flush does
    // not always let it out: a tenth of a second of silence follows, and the output is cut where
    // the sound ends.
    std::fill(block, block + wanted, 0);
    for (std::size_t silence = 0; silence < static_cast<std::size_t>(decoder_->rate()) / 10;
         silence += wanted / channels) {
        SDL_AudioStreamPut(converter_, block, static_cast<int>(wanted * sizeof(std::int16_t)));
    }
    SDL_AudioStreamFlush(converter_);
    drained_ = true;
    // In 64 bits: size_t has 32 on 32-bit ARM, where the frames times the rate pass 2^32 after nine
    // seconds at 22.05 kHz; the wrapped end fell before the output already read, nothing capped the
    // reads, and the silence put in after the sound came out with it.
    const std::uint64_t inRate = static_cast<std::uint64_t>(decoder_->rate());
    const std::uint64_t outputFrames =
        (std::uint64_t{inputFrames_} * static_cast<std::uint64_t>(format_.rate) + inRate - 1) / inRate;
    endSample_ = static_cast<std::size_t>(outputFrames) * static_cast<std::size_t>(format_.channels);
}

std::size_t SoundStream::read(std::int16_t* out, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        int available = SDL_AudioStreamAvailable(converter_);
        if (available <= 0 && !drained_) {
            decodeMore();
            continue;
        }
        std::size_t take =
            std::min(count - filled, static_cast<std::size_t>(std::max(available, 0)) / sizeof(std::int16_t));
        if (drained_) {
            take = std::min(take, endSample_ - outputSamples_);
        }
        if (take == 0) {
            break;
        }
        int got = SDL_AudioStreamGet(converter_, out + filled, static_cast<int>(take * sizeof(std::int16_t)));
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got) / sizeof(std::int16_t);
        outputSamples_ += static_cast<std::size_t>(got) / sizeof(std::int16_t);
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
    // The headers' length, so that the buffer is allocated once; a little more for a resampler's tail.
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
    samples.resize(filled); // (the headers' length is exact for the files of a LAME encoder)
    return sound;
}

} // namespace engine
