#include "engine/audio/MixingBackend.h"

#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "AUDIO";

template <class Data> using Loaded = MixingBackend::Loaded<Data>;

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

MixingBackend::MixingBackend(OutputFormat format) {
    useFormat(format);
}

void MixingBackend::useFormat(OutputFormat format) {
    format_ = format;
    mix_.channels = format.channels;
    mix_.rate = format.rate;
}

MixingBackend::~MixingBackend() {
    // Preloads not yet started are dropped; the one running ends before anything goes.
    worker_.reset();
}

void MixingBackend::fill(std::int16_t* out, std::size_t count) {
    std::lock_guard<std::mutex> lock(mixLock_);
    mixSound(mix_, out, count);
}

const SoundBytes* MixingBackend::music(const AudioFile& file) {
    return obtain(music_, pendingMusic_, file.path, "music", [&file] { return loadMusic(file.path); });
}

const DecodedSound* MixingBackend::effect(const AudioFile& file) {
    return obtain(effects_, pendingEffects_, file.path, "effect",
                  [&file, format = format_] { return loadEffect(file.path, format); });
}

// Preloading reads and decodes on the worker thread, so that it keeps no frame waiting; the first
// use of the file waits for it if it is not done.
void MixingBackend::preloadMusic(const AudioFile& file) {
    if (music_.count(file.path) == 0 && pendingMusic_.count(file.path) == 0) {
        pendingMusic_.emplace(file.path,
                              loadOn<SoundBytes>(*worker_, [path = file.path] { return loadMusic(path); }));
    }
}

bool MixingBackend::playMusic(const AudioFile& file, bool loop) {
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
        std::lock_guard<std::mutex> lock(mixLock_);
        std::swap(mix_.music, stream);
        mix_.musicPaused = false;
        mix_.musicEnded = false;
    }
    currentMusic_ = file.path;
    return true; // the music replaced is freed here, outside the lock
}

void MixingBackend::stopMusic(bool releaseData) {
    std::unique_ptr<SoundStream> stopped;
    {
        std::lock_guard<std::mutex> lock(mixLock_);
        std::swap(mix_.music, stopped);
    }
    if (releaseData && !currentMusic_.empty()) {
        music_.erase(currentMusic_);
        currentMusic_.clear();
    }
}

void MixingBackend::pauseMusic() {
    std::lock_guard<std::mutex> lock(mixLock_);
    mix_.musicPaused = true;
}

void MixingBackend::resumeMusic() {
    std::lock_guard<std::mutex> lock(mixLock_);
    mix_.musicPaused = false;
}

bool MixingBackend::isMusicPlaying() const {
    std::lock_guard<std::mutex> lock(mixLock_);
    return mix_.music && !mix_.musicEnded && !mix_.musicPaused;
}

void MixingBackend::setMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(mixLock_);
    mix_.musicVolume = volume;
}

void MixingBackend::preloadEffect(const AudioFile& file) {
    if (effects_.count(file.path) == 0 && pendingEffects_.count(file.path) == 0) {
        pendingEffects_.emplace(file.path,
                                loadOn<DecodedSound>(*worker_, [path = file.path, format = format_] {
                                    return loadEffect(path, format);
                                }));
    }
}

void MixingBackend::unloadEffect(const AudioFile& file) {
    if (pendingEffects_.count(file.path) != 0) {
        effect(file); // a preload still running ends first
    }
    auto found = effects_.find(file.path);
    if (found == effects_.end()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mixLock_);
        for (EffectVoice& voice : mix_.voices) {
            if (voice.sound == &found->second) {
                voice.sound = nullptr;
            }
        }
    }
    effects_.erase(found);
}

bool MixingBackend::playEffect(const AudioFile& file, unsigned id, bool loop) {
    const DecodedSound* sound = effect(file);
    if (sound == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mixLock_);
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

void MixingBackend::stopEffect(unsigned id) {
    std::lock_guard<std::mutex> lock(mixLock_);
    std::size_t voice = voiceOf(mix_, id);
    if (voice < mix_.voices.size()) {
        mix_.voices[voice].sound = nullptr;
    }
}

bool MixingBackend::isEffectPlaying(unsigned id) const {
    std::lock_guard<std::mutex> lock(mixLock_);
    return voiceOf(mix_, id) < mix_.voices.size();
}

void MixingBackend::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mixLock_);
    for (EffectVoice& voice : mix_.voices) {
        voice.paused = true;
    }
}

void MixingBackend::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mixLock_);
    for (EffectVoice& voice : mix_.voices) {
        voice.paused = false;
    }
}

void MixingBackend::stopAllEffects() {
    std::lock_guard<std::mutex> lock(mixLock_);
    for (EffectVoice& voice : mix_.voices) {
        voice.sound = nullptr;
    }
}

void MixingBackend::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(mixLock_);
    mix_.effectsVolume = volume;
}

} // namespace engine
