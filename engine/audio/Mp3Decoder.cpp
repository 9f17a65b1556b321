#include "engine/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <string>

namespace engine {

/// The file as mpg123 reads it: the bytes in memory and a read position, with the read and seek
/// calls of a file descriptor.
struct Mp3Decoder::Source {
    SoundBytes bytes;
    std::size_t position = 0;

    static mpg123_ssize_t read(void* handle, void* buffer, size_t size) {
        auto* source = static_cast<Source*>(handle);
        std::size_t left = source->bytes->size() - std::min(source->position, source->bytes->size());
        std::size_t count = std::min(size, left);
        std::copy_n(source->bytes->data() + source->position, count, static_cast<std::uint8_t*>(buffer));
        source->position += count;
        return static_cast<mpg123_ssize_t>(count);
    }

    static off_t seek(void* handle, off_t offset, int whence) {
        auto* source = static_cast<Source*>(handle);
        off_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<off_t>(source->position)
                     : whence == SEEK_END ? static_cast<off_t>(source->bytes->size())
                                          : -1;
        off_t target = base + offset;
        if (base < 0 || target < 0) { // past the end is allowed, as for a file: reads there give nothing
            return -1;
        }
        source->position = static_cast<std::size_t>(target);
        return target;
    }
};

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(SoundBytes bytes, std::string& error) {
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder);
    decoder->source_ = std::make_unique<Source>(Source{std::move(bytes), 0});
    int result = MPG123_OK;
    decoder->handle_ = mpg123_new(nullptr, &result);
    if (decoder->handle_ == nullptr) {
        error = mpg123_plain_strerror(result);
        return nullptr;
    }
    mpg123_handle* handle = decoder->handle_;
    // Quiet: what goes wrong comes back as an error and is logged by the caller.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Signed 16-bit samples at whatever rate and channel count the file has.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_replace_reader_handle(handle, &Source::read, &Source::seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, decoder->source_.get()) != MPG123_OK) {
        error = mpg123_strerror(handle);
        return nullptr;
    }
    result = mpg123_getformat(handle, &rate, &channels, &encoding);
    if (result == MPG123_DONE) {
        error = "no MPEG audio frame in it";
        return nullptr;
    }
    if (result != MPG123_OK) {
        error = mpg123_strerror(handle);
        return nullptr;
    }
    decoder->rate_ = static_cast<int>(rate);
    decoder->channels_ = channels;
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    if (handle_ != nullptr) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

std::size_t Mp3Decoder::frames() const {
    off_t length = mpg123_length(handle_);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

std::size_t Mp3Decoder::read(std::int16_t* out, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        std::size_t bytes = 0;
        int result = mpg123_read(handle_, out + filled, (count - filled) * sizeof(std::int16_t), &bytes);
        filled += bytes / sizeof(std::int16_t);
        if (result == MPG123_NEW_FORMAT) {
            // A format change inside the file: the samples after it would play at the wrong speed.
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            if (rate != rate_ || channels != channels_) {
                break;
            }
            continue;
        }
        if (result != MPG123_OK || bytes == 0) {
            break; // the end, or damage mpg123 cannot read past
        }
    }
    return filled;
}

bool Mp3Decoder::convertChannels(int channels, std::string& error) {
    if (channels == channels_) {
        return true; // the file's own samples, untouched
    }
    if (channels != 1 && channels != 2) {
        error = "cannot decode to " + std::to_string(channels) + " channels";
        return false;
    }
    mpg123_param(handle_, MPG123_ADD_FLAGS, channels == 1 ? MPG123_MONO_MIX : MPG123_FORCE_STEREO, 0);
    long rate = 0;
    int decoded = 0;
    int encoding = 0;
    if (!rewind() || mpg123_getformat(handle_, &rate, &decoded, &encoding) != MPG123_OK) {
        error = mpg123_strerror(handle_);
        return false;
    }
    if (decoded != channels || rate != rate_) {
        error = "libmpg123 decodes it to " + std::to_string(decoded) + " channels, not " + std::to_string(channels);
        return false;
    }
    channels_ = channels;
    return true;
}

bool Mp3Decoder::rewind() {
    // Opened again rather than sought: after a seek mpg123's synthesis starts from the state the
    // end of the file left, and the first second differs from a fresh decode by a bit here and there.
    mpg123_close(handle_);
    source_->position = 0;
    return mpg123_open_handle(handle_, source_.get()) == MPG123_OK;
}

} // namespace engine
