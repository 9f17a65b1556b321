#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Background music and sound effects. File names are resolved through FileUtils::fullPathFor; a file
/// that cannot be found is logged once and the request is dropped (effects then return id 0). The
/// sound goes to the backend set with setBackend, silent until one is set. Game thread only.
class AudioEngine {
public:
    /// The one instance of the process.
    static AudioEngine& instance();

    /// Replaces the sound output (the old one is destroyed); the current volumes carry over.
    /// A null backend puts the silent one back.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// The current output; owned by the engine, do not keep past the next setBackend.
    AudioBackend* getBackend() { return backend_.get(); }

    /// Loads a music file so that playing it later starts at once.
    void preloadBackgroundMusic(const std::string& file);
    /// Plays a music file from its start, replacing the current music; `loop` repeats it forever.
    void playBackgroundMusic(const std::string& file, bool loop);
    /// Stops the music; `releaseData` also drops its decoded data.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// True while music plays and is not paused.
    bool isBackgroundMusicPlaying() const;
    /// Music volume, clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    /// Plays an effect; returns its id (1, 2, …), or 0 when it could not be played.
    unsigned playEffect(const std::string& file, bool loop = false);
    /// Stops one effect; ids of finished effects and 0 are ignored by the output.
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    /// Effects volume, clamped to 0..1.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    /// Loads an effect so that playing it later starts at once.
    void preloadEffect(const std::string& file);
    /// Drops an effect's data (stopping it where it plays).
    void unloadEffect(const std::string& file);

private:
    AudioEngine();

    /// The file as found on disk, or nothing (logged once per name) when it is missing.
    std::optional<AudioFile> resolve(const std::string& name);

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned lastEffectId_ = 0;
    std::set<std::string> reportedMissing_;
};

} // namespace engine
