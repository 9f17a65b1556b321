#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "AUDIO";
constexpr int kChannels = 32;

/// The device's rate and period. Closing the device waits for its thread to wake from the period
/// it sleeps, then for two more periods of draining; a sound card needs a period long enough not to
/// starve, but SDL's dummy driver (no sound card: headless runs and tests) plays to nobody, so it
/// gets the shortest period it sleeps for, a millisecond, and closes within a few. (The rate stays
/// that of the shipped sounds: SDL_mixer 2.6 resamples effects to lengths it then refuses to play.)
struct DeviceFormat {
    int frequency;
    int periodFrames;
};

DeviceFormat deviceFormatFor(const char* driver) {
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0) {
        return {44100, 64};
    }
    return {44100, 1024};
}

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(LogPriority::Error, kTag, "cannot start SDL audio: %s", SDL_GetError());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        log(LogPriority::Error, kTag, "SDL_mixer has no MP3 decoder: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    DeviceFormat format = deviceFormatFor(SDL_GetCurrentAudioDriver());
    if (Mix_OpenAudio(format.frequency, MIX_DEFAULT_FORMAT, 2, format.periodFrames) != 0) {
        log(LogPriority::Error, kTag, "cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend);
    backend->periodSeconds_ = static_cast<double>(format.periodFrames) / format.frequency;
    backend->channelEffect_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    for (auto& [path, music] : music_) {
        Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

_Mix_Music* SdlMixerBackend::music(const AudioFile& file) {
    auto found = music_.find(file.path);
    if (found != music_.end()) {
        return found->second;
    }
    Mix_Music* loaded = Mix_LoadMUS(file.path.c_str());
    if (!loaded) {
        log(LogPriority::Error, kTag, "cannot load music %s: %s", file.path.c_str(), Mix_GetError());
        return nullptr;
    }
    music_.emplace(file.path, loaded);
    return loaded;
}

Mix_Chunk* SdlMixerBackend::chunk(const AudioFile& file) {
    auto found = chunks_.find(file.path);
    if (found != chunks_.end()) {
        return found->second;
    }
    Mix_Chunk* loaded = Mix_LoadWAV(file.path.c_str());
    if (!loaded) {
        log(LogPriority::Error, kTag, "cannot load effect %s: %s", file.path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(file.path, loaded);
    return loaded;
}

void SdlMixerBackend::preloadMusic(const AudioFile& file) {
    music(file);
}

bool SdlMixerBackend::playMusic(const AudioFile& file, bool loop) {
    Mix_Music* loaded = music(file);
    if (!loaded) {
        return false;
    }
    if (Mix_PlayMusic(loaded, loop ? -1 : 1) != 0) {
        log(LogPriority::Error, kTag, "cannot play music %s: %s", file.path.c_str(), Mix_GetError());
        return false;
    }
    currentMusic_ = file.path;
    return true;
}

void SdlMixerBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && !currentMusic_.empty()) {
        auto found = music_.find(currentMusic_);
        if (found != music_.end()) {
            Mix_FreeMusic(found->second);
            music_.erase(found);
        }
        currentMusic_.clear();
    }
}

void SdlMixerBackend::pauseMusic() {
    Mix_PauseMusic();
}

void SdlMixerBackend::resumeMusic() {
    Mix_ResumeMusic();
}

bool SdlMixerBackend::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

void SdlMixerBackend::preloadEffect(const AudioFile& file) {
    chunk(file);
}

void SdlMixerBackend::unloadEffect(const AudioFile& file) {
    auto found = chunks_.find(file.path);
    if (found == chunks_.end()) {
        return;
    }
    for (int channel = 0; channel < static_cast<int>(channelEffect_.size()); ++channel) {
        if (Mix_GetChunk(channel) == found->second) {
            Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(found->second);
    chunks_.erase(found);
}

bool SdlMixerBackend::playEffect(const AudioFile& file, unsigned id, bool loop) {
    Mix_Chunk* loaded = chunk(file);
    if (!loaded) {
        return false;
    }
    int channel = Mix_PlayChannel(-1, loaded, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelEffect_.size())) {
        log(LogPriority::Warn, kTag, "no free channel for %s: %s", file.name.c_str(), Mix_GetError());
        return false;
    }
    channelEffect_[static_cast<std::size_t>(channel)] = id;
    return true;
}

int SdlMixerBackend::channelOf(unsigned id) const {
    if (id == 0) {
        return -1;
    }
    for (std::size_t channel = 0; channel < channelEffect_.size(); ++channel) {
        if (channelEffect_[channel] == id) {
            return static_cast<int>(channel);
        }
    }
    return -1;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    // A channel remembers the last effect started on it, so a finished effect's id never stops the
    // effect that took its channel afterwards.
    int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

unsigned SdlMixerBackend::effectOnChannel(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(channelEffect_.size())) {
        return 0;
    }
    return channelEffect_[static_cast<std::size_t>(channel)];
}

bool SdlMixerBackend::isEffectPlaying(unsigned id) const {
    int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlMixerBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    Mix_Volume(-1, mixerVolume(volume));
}

} // namespace engine
