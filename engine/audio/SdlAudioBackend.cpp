#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "AUDIO";

/// The device's period. Closing the device waits for its thread to wake from the period it sleeps;
/// a sound card needs a period long enough not to starve, but SDL's dummy driver (no sound card:
/// headless runs and tests) plays to nobody, so it gets a period of a millisecond and a half and
/// closes within a few.
Uint16 periodFramesFor(const char* driver) {
    return driver != nullptr && std::strcmp(driver, "dummy") == 0 ? 64 : 1024;
}

void SDLCALL fillDevice(void* userdata, Uint8* stream, int length) {
    static_cast<MixingBackend*>(userdata)->fill(reinterpret_cast<std::int16_t*>(stream),
                                                static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

} // namespace

SdlAudioBackend::SdlAudioBackend() : MixingBackend({44100, 2}) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(LogPriority::Error, kTag, "cannot start SDL audio: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend);
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = periodFramesFor(SDL_GetCurrentAudioDriver());
    wanted.callback = fillDevice;
    wanted.userdata = backend.get();
    SDL_AudioSpec obtained{};
    // The device's own rate is taken (no second resampling in SDL); sample format and channels are
    // those the mixer mixes, SDL converting where the device differs.
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (backend->device_ == 0) {
        log(LogPriority::Error, kTag, "cannot open the audio device: %s", SDL_GetError());
        return nullptr;
    }
    // The device opens paused: its callback does not run before the mix knows its format.
    backend->useFormat({obtained.freq, obtained.channels});
    backend->periodSeconds_ = static_cast<double>(obtained.samples) / obtained.freq;
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace engine
