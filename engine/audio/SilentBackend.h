#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Plays nothing but keeps the music state, so that "is music playing" answers as a real output would.
/// The engine's output until a real one is set.
class SilentBackend : public AudioBackend {
public:
    void preloadMusic(const AudioFile&) override {}
    bool playMusic(const AudioFile& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicLoaded_ && !musicPaused_; }
    void setMusicVolume(float) override {}

    void preloadEffect(const AudioFile&) override {}
    void unloadEffect(const AudioFile&) override {}
    bool playEffect(const AudioFile& file, unsigned id, bool loop) override;
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}

private:
    bool musicLoaded_ = false;
    bool musicPaused_ = false;
};

} // namespace engine
