/*
 * Wraps a libsyn123 handle that resamples in floating point, with 16-bit samples converted on the
 * way in and out. The handle carries filter state between process() calls, so one object serves
 * one stream, fed in order.
 */
#include "engine/audio/Resampler.h"

#include <syn123.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<Resampler> Resampler::create(int inRate, int outRate, int channels, std::string& error) {
    std::unique_ptr<Resampler> resampler(new Resampler);
    int result = SYN123_OK;
    resampler->handle_ = syn123_new(inRate, channels, MPG123_ENC_FLOAT_32, 0, &result);
    // On this and the later failure, returning destroys the half-built object, whose destructor
    // frees the handle if there is one.
    if (resampler->handle_ == nullptr) {
        error = syn123_strerror(result);
        return nullptr;
    }
    // The normal mode (not "dirty"), at one fixed ratio.
    result = syn123_setup_resample(resampler->handle_, inRate, outRate, channels, 0, 0);
    if (result != SYN123_OK) {
        error = "cannot resample " + std::to_string(inRate) + " Hz to " + std::to_string(outRate) + " Hz: " +
                syn123_strerror(result);
        return nullptr;
    }
    resampler->inRate_ = inRate;
    resampler->outRate_ = outRate;
    resampler->channels_ = channels;
    return resampler;
}

Resampler::~Resampler() {
    if (handle_ != nullptr) {
        syn123_del(handle_);
    }
}

void Resampler::process(const std::int16_t* in, std::size_t frames, std::vector<std::int16_t>& out) {
    if (frames == 0) {
        return;
    }
    const std::size_t channels = static_cast<std::size_t>(channels_);
    // Both buffers are members, so their capacity is reused from block to block. Sizes count
    // samples, frames times channels.
    in_.resize(frames * channels);
    std::transform(in, in + in_.size(), in_.begin(), [](std::int16_t sample) { return sample / 32768.0f; });
    out_.resize(syn123_resample_count(inRate_, outRate_, frames) * channels);
    const std::size_t made = syn123_resample(handle_, out_.data(), in_.data(), frames) * channels;
    const std::size_t start = out.size();
    out.resize(start + made);
    std::transform(out_.begin(), out_.begin() + static_cast<long>(made), out.begin() + static_cast<long>(start),
                   [](float sample) {
                       // Filtering can overshoot full scale: 1.0 becomes 32768, one more than 16
                       // bits hold, so it is clamped to 32767 before rounding.
                       return static_cast<std::int16_t>(std::lrint(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
                   });
}

std::size_t Resampler::totalFrames(std::size_t inFrames) const {
    const off_t total = syn123_resample_total(inRate_, outRate_, static_cast<off_t>(inFrames));
    // A negative total, libsyn123's error result, becomes 0.
    return total > 0 ? static_cast<std::size_t>(total) : 0;
}

} // namespace engine
