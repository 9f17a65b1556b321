#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/MixingBackend.h"

namespace engine {

/// The mixer's sound played through SDL2's audio device, whose callback pulls each block. Set
/// SDL_AUDIODRIVER=dummy to run it without a sound card.
class SdlAudioBackend : public MixingBackend {
public:
    /// Opens the audio device; logs and returns null when that fails.
    static std::unique_ptr<SdlAudioBackend> open();
    /// Closes the device first: its callback mixes no more once the mix goes.
    ~SdlAudioBackend() override;

    /// The device's period: closing the device waits for about one of them.
    double getPeriodSeconds() const { return periodSeconds_; }

private:
    SdlAudioBackend();

    std::uint32_t device_ = 0;
    double periodSeconds_ = 0;
};

} // namespace engine
