#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct syn123_struct;

namespace engine {

/// Converts interleaved signed 16-bit samples from one rate to another as they stream through,
/// with libsyn123's resampler (low-pass filtered interpolation, over 100 dB of dynamic range). It
/// holds no input back: what is fed comes out at once, a few samples late, and a whole stream of
/// `n` frames gives exactly totalFrames(n).
class Resampler {
public:
    /// Null, with the reason in `error`, when the rates or the channel count cannot be converted.
    static std::unique_ptr<Resampler> create(int inRate, int outRate, int channels, std::string& error);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    /// Resamples the next `frames` frames of the stream and appends what comes out to `out`.
    void process(const std::int16_t* in, std::size_t frames, std::vector<std::int16_t>& out);
    /// The frames a whole stream of `inFrames` frames gives.
    std::size_t totalFrames(std::size_t inFrames) const;

private:
    Resampler() = default;

    syn123_struct* handle_ = nullptr;
    int inRate_ = 0;
    int outRate_ = 0;
    int channels_ = 0;
    std::vector<float> in_;
    std::vector<float> out_;
};

} // namespace engine
