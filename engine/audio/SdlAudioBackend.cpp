#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "engine/base/FileUtils.h"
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
    mixSound(*static_cast<SoundMix*>(userdata), reinterpret_cast<std::int16_t*>(stream),
             static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

/// Holds the device's lock: the audio thread does not mix meanwhile.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

template <class Data> using Loaded = SdlAudioBackend::Loaded<Data>;

std::optional<SoundBytes> readSound(const std::string& path, std::string& error) {
    std::optional<std::vector<std::uint8_t>> bytes = FileUtils::readFile(path);
    if (!bytes) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

/// Music is kept as the file's bytes, checked to hold MPEG audio.
Loaded<SoundBytes> loadMusic(const std::string& path) {
    Loaded<SoundBytes> loaded;
    std::optional<SoundBytes> bytes = readSound(path, loaded.error);
    if (bytes && Mp3Decoder::open(*bytes, loaded.error)) {
        loaded.data = std::move(bytes);
    }
    return loaded;
}

Loaded<DecodedSound> loadEffect(const std::string& path, OutputFormat format) {
    Loaded<DecodedSound> loaded;
    if (std::optional<SoundBytes> bytes = readSound(path, loaded.error)) {
        loaded.data = decodeSound(std::move(*bytes), format, loaded.error);
    }
    return loaded;
}

/// Queues `load` on the worker; the future gives its result.
template <class Data, class Load> std::future<Loaded<Data>> loadOn(LoadThread& worker, Load load) {
    auto task = std::make_shared<std::packaged_task<Loaded<Data>()>>(std::move(load));
    std::future<Loaded<Data>> result = task->get_future();
    worker.post([task] { (*task)(); });
    return result;
}

/// The data for `path`: cached, else from its preload (waiting for it), else loaded now. Null, and
/// the reason logged, when there is none.
template <class Data, class Load>
const Data* obtain(std::map<std::string, Data>& cache,
                   std::map<std::string, std::future<Loaded<Data>>>& pending, const std::string& path,
                   const char* what, Load load) {
    auto cached = cache.find(path);
    if (cached != cache.end()) {
        return &cached->second;
    }
    Loaded<Data> loaded;
    auto preloading = pending.find(path);
    if (preloading != pending.end()) {
        loaded = preloading->second.get();
        pending.erase(preloading);
    } else {
        loaded = load();
    }
    if (!loaded.data) {
        log(LogPriority::Error, kTag, "cannot load %s %s: %s", what, path.c_str(), loaded.error.c_str());
        return nullptr;
    }
    return &cache.emplace(path, std::move(*loaded.data)).first->second;
}

/// The voice playing the effect of that id, or the number of voices when none does. A voice keeps
/// the id it was last started for, and ids are never used twice, so a finished effect's id never
/// stops the effect that took its voice afterwards.
std::size_t voiceOf(const SoundMix& mix, unsigned id) {
    for (std::size_t voice = 0; voice < mix.voices.size(); ++voice) {
        const EffectVoice& playing = mix.voices[voice];
        if (id != 0 && playing.sound != nullptr && playing.id == id) {
            return voice;
        }
    }
    return mix.voices.size();
}

} // namespace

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
    wanted.userdata = &backend->mix_;
    SDL_AudioSpec obtained{};
    // The device's own rate is taken (no second resampling in SDL); sample format and channels are
    // those the mixer mixes, SDL converting where the device differs.
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (backend->device_ == 0) {
        log(LogPriority::Error, kTag, "cannot open the audio device: %s", SDL_GetError());
        return nullptr;
    }
    backend->format_ = {obtained.freq, obtained.channels};
    backend->mix_.channels = obtained.channels;
    backend->mix_.rate = obtained.freq;
    backend->periodSeconds_ = static_cast<double>(obtained.samples) / obtained.freq;
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    // Preloads not yet started are dropped; the one running ends before anything goes.
    worker_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const SoundBytes* SdlAudioBackend::music(const AudioFile& file) {
    return obtain(music_, pendingMusic_, file.path, "music", [&file] { return loadMusic(file.path); });
}

const DecodedSound* SdlAudioBackend::effect(const AudioFile& file) {
    return obtain(effects_, pendingEffects_, file.path, "effect",
                  [&file, format = format_] { return loadEffect(file.path, format); });
}

// Preloading reads and decodes on the worker thread, so that it keeps no frame waiting; the first
// use of the file waits for it if it is not done.
void SdlAudioBackend::preloadMusic(const AudioFile& file) {
    if (music_.count(file.path) == 0 && pendingMusic_.count(file.path) == 0) {
        pendingMusic_.emplace(file.path,
                              loadOn<SoundBytes>(*worker_, [path = file.path] { return loadMusic(path); }));
    }
}

bool SdlAudioBackend::playMusic(const AudioFile& file, bool loop) {
    const SoundBytes* bytes = music(file);
    if (bytes == nullptr) {
        return false;
    }
    std::string error;
    std::unique_ptr<SoundStream> stream = SoundStream::open(*bytes, format_, loop, error);
    if (!stream) {
        log(LogPriority::Error, kTag, "cannot play music %s: %s", file.path.c_str(), error.c_str());
        return false;
    }
    {
        DeviceLock lock(device_);
        std::swap(mix_.music, stream);
        mix_.musicPaused = false;
        mix_.musicEnded = false;
    }
    currentMusic_ = file.path;
    return true; // the music replaced is freed here, outside the lock
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    std::unique_ptr<SoundStream> stopped;
    {
        DeviceLock lock(device_);
        std::swap(mix_.music, stopped);
    }
    if (releaseData && !currentMusic_.empty()) {
        music_.erase(currentMusic_);
        currentMusic_.clear();
    }
}

void SdlAudioBackend::pauseMusic() {
    DeviceLock lock(device_);
    mix_.musicPaused = true;
}

void SdlAudioBackend::resumeMusic() {
    DeviceLock lock(device_);
    mix_.musicPaused = false;
}

bool SdlAudioBackend::isMusicPlaying() const {
    DeviceLock lock(device_);
    return mix_.music && !mix_.musicEnded && !mix_.musicPaused;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    DeviceLock lock(device_);
    mix_.musicVolume = volume;
}

void SdlAudioBackend::preloadEffect(const AudioFile& file) {
    if (effects_.count(file.path) == 0 && pendingEffects_.count(file.path) == 0) {
        pendingEffects_.emplace(file.path,
                                loadOn<DecodedSound>(*worker_, [path = file.path, format = format_] {
                                    return loadEffect(path, format);
                                }));
    }
}

void SdlAudioBackend::unloadEffect(const AudioFile& file) {
    if (pendingEffects_.count(file.path) != 0) {
        effect(file); // a preload still running ends first
    }
    auto found = effects_.find(file.path);
    if (found == effects_.end()) {
        return;
    }
    {
        DeviceLock lock(device_);
        for (EffectVoice& voice : mix_.voices) {
            if (voice.sound == &found->second) {
                voice.sound = nullptr;
            }
        }
    }
    effects_.erase(found);
}

bool SdlAudioBackend::playEffect(const AudioFile& file, unsigned id, bool loop) {
    const DecodedSound* sound = effect(file);
    if (sound == nullptr) {
        return false;
    }
    DeviceLock lock(device_);
    for (EffectVoice& voice : mix_.voices) {
        if (voice.sound == nullptr) {
            voice = {sound, 0, id, loop, false};
            return true;
        }
    }
    log(LogPriority::Warn, kTag, "no free voice for %s: %zu effects play already", file.name.c_str(),
        mix_.voices.size());
    return false;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    DeviceLock lock(device_);
    std::size_t voice = voiceOf(mix_, id);
    if (voice < mix_.voices.size()) {
        mix_.voices[voice].sound = nullptr;
    }
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    DeviceLock lock(device_);
    return voiceOf(mix_, id) < mix_.voices.size();
}

void SdlAudioBackend::pauseAllEffects() {
    DeviceLock lock(device_);
    for (EffectVoice& voice : mix_.voices) {
        voice.paused = true;
    }
}

void SdlAudioBackend::resumeAllEffects() {
    DeviceLock lock(device_);
    for (EffectVoice& voice : mix_.voices) {
        voice.paused = false;
    }
}

void SdlAudioBackend::stopAllEffects() {
    DeviceLock lock(device_);
    for (EffectVoice& voice : mix_.voices) {
        voice.sound = nullptr;
    }
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    DeviceLock lock(device_);
    mix_.effectsVolume = volume;
}

} // namespace engine
