#pragma once

#include <string>

namespace engine {

/// A sound file as the game named it and where it was found on disk.
struct AudioFile {
    std::string name; ///< as the caller asked for it, e.g. "SE_Enter.mp3"
    std::string path; ///< the resolved full path (never empty: missing files stop in AudioEngine)
};

/// What a sound output must provide. AudioEngine resolves files, hands out effect ids and keeps the
/// volumes; a backend only plays. All calls come from the game thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Loads a music file ahead of playing it.
    virtual void preloadMusic(const AudioFile& file) = 0;
    /// Starts a music file from its beginning, replacing any music; returns false when it cannot play.
    virtual bool playMusic(const AudioFile& file, bool loop) = 0;
    /// Stops the music; with `releaseData` its decoded data is dropped as well.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    /// True while music is playing and not paused.
    virtual bool isMusicPlaying() const = 0;
    /// Volume from 0 to 1.
    virtual void setMusicVolume(float volume) = 0;

    /// Loads an effect ahead of playing it.
    virtual void preloadEffect(const AudioFile& file) = 0;
    /// Drops an effect's data, stopping it where it still plays.
    virtual void unloadEffect(const AudioFile& file) = 0;
    /// Starts an effect under the id chosen by the engine (never 0); returns false when it cannot play.
    virtual bool playEffect(const AudioFile& file, unsigned id, bool loop) = 0;
    /// Stops the effect of that id if it still plays; unknown ids (0 included) are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    /// Volume from 0 to 1, for playing and later effects.
    virtual void setEffectsVolume(float volume) = 0;
};

} // namespace engine
