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

/// Runs `load` on a path on a thread of SDL's own: SDL keeps an error buffer per thread and frees it
/// only for the threads it made. Loads at once when no thread can be had.
template <class Data>
std::future<SdlMixerBackend::Loaded<Data>> loadOnWorker(const std::string& path, Data* (*load)(const char*)) {
    struct Job {
        std::string path;
        Data* (*load)(const char*);
        std::promise<SdlMixerBackend::Loaded<Data>> done;
        void run() {
            SdlMixerBackend::Loaded<Data> loaded{load(path.c_str()), {}};
            if (loaded.data == nullptr) {
                loaded.error = Mix_GetError();
            }
            done.set_value(std::move(loaded));
        }
    };
    auto* job = new Job{path, load, {}};
    std::future<SdlMixerBackend::Loaded<Data>> result = job->done.get_future();
    auto entry = [](void* data) {
        std::unique_ptr<Job> owned(static_cast<Job*>(data));
        owned->run();
        return 0;
    };
    if (SDL_Thread* thread = SDL_CreateThread(entry, "audio preload", job)) {
        SDL_DetachThread(thread);
    } else {
        std::unique_ptr<Job> owned(job);
        owned->run();
    }
    return result;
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
    while (!pendingChunks_.empty()) {
        chunk({pendingChunks_.begin()->first, pendingChunks_.begin()->first});
    }
    while (!pendingMusic_.empty()) {
        music({pendingMusic_.begin()->first, pendingMusic_.begin()->first});
    }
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

template <class Data>
Data* SdlMixerBackend::takePreloaded(std::map<std::string, std::future<Loaded<Data>>>& pending,
                                     const std::string& path, const char* what) {
    auto found = pending.find(path);
    if (found == pending.end()) {
        return nullptr;
    }
    Loaded<Data> loaded = found->second.get();
    pending.erase(found);
    if (loaded.data == nullptr) {
        log(LogPriority::Error, kTag, "cannot load %s %s: %s", what, path.c_str(), loaded.error.c_str());
    }
    return loaded.data;
}

_Mix_Music* SdlMixerBackend::music(const AudioFile& file) {
    auto found = music_.find(file.path);
    if (found != music_.end()) {
        return found->second;
    }
    if (pendingMusic_.count(file.path) != 0) {
        Mix_Music* preloaded = takePreloaded(pendingMusic_, file.path, "music");
        if (preloaded) {
            music_.emplace(file.path, preloaded);
        }
        return preloaded;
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
    if (pendingChunks_.count(file.path) != 0) {
        Mix_Chunk* preloaded = takePreloaded(pendingChunks_, file.path, "effect");
        if (preloaded) {
            chunks_.emplace(file.path, preloaded);
        }
        return preloaded;
    }
    Mix_Chunk* loaded = Mix_LoadWAV(file.path.c_str());
    if (!loaded) {
        log(LogPriority::Error, kTag, "cannot load effect %s: %s", file.path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(file.path, loaded);
    return loaded;
}

// Preloading decodes on a worker thread, so that it keeps no frame waiting; the first use of the
// file waits for it if it is not done. (Loading reads only the mixer's output format.)
void SdlMixerBackend::preloadMusic(const AudioFile& file) {
    if (music_.count(file.path) == 0 && pendingMusic_.count(file.path) == 0) {
        pendingMusic_.emplace(file.path, loadOnWorker<Mix_Music>(
                                             file.path, [](const char* path) { return Mix_LoadMUS(path); }));
    }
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
    if (chunks_.count(file.path) == 0 && pendingChunks_.count(file.path) == 0) {
        pendingChunks_.emplace(file.path, loadOnWorker<Mix_Chunk>(
                                              file.path, [](const char* path) { return Mix_LoadWAV(path); }));
    }
}

void SdlMixerBackend::unloadEffect(const AudioFile& file) {
    if (pendingChunks_.count(file.path) != 0) {
        chunk(file); // a preload still running ends first
    }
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
