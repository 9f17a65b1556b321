/*
 * Passes music and effect requests from the game to the current backend. Requests that name a file
 * go through resolve first and are dropped when it finds nothing; the others go straight on. The
 * volumes, the last effect id and the missing names are kept here, so they survive a change of
 * backend.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SilentBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "AUDIO";

} // namespace

AudioEngine& AudioEngine::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* engine = new AudioEngine();
    return *engine;
}

// backend_ is filled from the start, which is why the other methods call it without a null check.
AudioEngine::AudioEngine() : backend_(std::make_unique<SilentBackend>()) {}

// Music and effects that were playing are not started again on the new output. Effect ids go on
// counting, so an old id is not soon given to a new effect.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Drop the old output first: two SDL outputs must not be open at once.
    backend_.reset();
    backend_ = backend ? std::move(backend) : std::make_unique<SilentBackend>();
    // A backend starts at full volume.
    if (musicVolume_ != 1) {
        backend_->setMusicVolume(musicVolume_);
    }
    if (effectsVolume_ != 1) {
        backend_->setEffectsVolume(effectsVolume_);
    }
}

std::optional<AudioFile> AudioEngine::resolve(const std::string& name) {
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        // insert reports true only for a name not yet in the set. The file is still looked up on
        // every request, so one that turns up later plays.
        if (reportedMissing_.insert(name).second) {
            log(LogPriority::Error, kTag, "sound file not found: \"%s\" (not played; not reported again)",
                name.c_str());
        }
        return std::nullopt;
    }
    return AudioFile{name, std::move(path)};
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (auto found = resolve(file)) {
        backend_->preloadMusic(*found);
    }
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // A missing file leaves the music now playing untouched.
    if (auto found = resolve(file)) {
        backend_->playMusic(*found, loop);
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend_->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // std::clamp would let NaN through, since comparisons with NaN are false.
    ENGINE_CHECK(!std::isnan(volume), kTag, "music volume is not a number; ignored");
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    auto found = resolve(file);
    if (!found) {
        return 0;
    }
    unsigned id = ++lastEffectId_;
    if (id == 0) { // wrapped round after four billion effects
        id = ++lastEffectId_;
    }
    // The id is used up even when the backend refuses: if 5 fails, the caller gets 0 and the next
    // effect is tried as 6.
    return backend_->playEffect(*found, id, loop) ? id : 0;
}

void AudioEngine::stopEffect(unsigned id) {
    backend_->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    backend_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    ENGINE_CHECK(!std::isnan(volume), kTag, "effects volume is not a number; ignored");
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (auto found = resolve(file)) {
        backend_->preloadEffect(*found);
    }
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Resolved again because a backend may hold its data by full path, as MixingBackend does.
    if (auto found = resolve(file)) {
        backend_->unloadEffect(*found);
    }
}

} // namespace engine
