#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/audio/MixingBackend.h"

namespace engine {

/// The mixer's sound for a JVM host that plays it itself (on Android, an AudioTrack fed from a
/// thread of the host's own): the host pulls every block through fillForHost. The mix is 44.1 kHz,
/// 16-bit, stereo, interleaved. One backend at a time is the one pulled from: the last made.
class HostAudioBackend : public MixingBackend {
public:
    static constexpr OutputFormat kFormat{44100, 2};

    HostAudioBackend();
    /// No longer pulled from once it returns: a block being mixed is waited for.
    ~HostAudioBackend() override;
    HostAudioBackend(const HostAudioBackend&) = delete;
    HostAudioBackend& operator=(const HostAudioBackend&) = delete;

    /// Mixes the next `frames` frames (two samples each) into `out`; silence while there is no
    /// backend (before the game starts its sound, after it ends). Called on the host's audio thread.
    static void fillForHost(std::int16_t* out, std::size_t frames);
};

} // namespace engine
