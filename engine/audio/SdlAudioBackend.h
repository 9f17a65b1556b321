#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/LoadThread.h"
#include "engine/audio/SoundMixer.h"

namespace engine {

/// Sound through SDL2's audio device: MP3 files decoded with libmpg123 and mixed by our own mixer
/// (SoundMixer) in the device's callback. Effects are decoded whole at the device's rate when
/// loaded; the music is decoded while it plays from the file's bytes held in memory, so the audio
/// thread never reads a file. Set SDL_AUDIODRIVER=dummy to run it without a sound card.
class SdlAudioBackend : public AudioBackend {
public:
    /// Opens the audio device; logs and returns null when that fails.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void preloadMusic(const AudioFile& file) override;
    bool playMusic(const AudioFile& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const AudioFile& file) override;
    void unloadEffect(const AudioFile& file) override;
    bool playEffect(const AudioFile& file, unsigned id, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    /// True while the effect of that id still plays (paused counts as playing).
    bool isEffectPlaying(unsigned id) const;
    /// The device's period: closing the device waits for about one of them.
    double getPeriodSeconds() const { return periodSeconds_; }

    /// What a load gave: the data, or why there is none.
    template <class Data> struct Loaded {
        std::optional<Data> data;
        std::string error;
    };

private:
    SdlAudioBackend() = default;

    /// The bytes of a music file (loaded now or taken from its preload); null, logged, when it
    /// cannot be had.
    const SoundBytes* music(const AudioFile& file);
    /// An effect's samples at the output's rate, likewise.
    const DecodedSound* effect(const AudioFile& file);

    std::uint32_t device_ = 0;
    OutputFormat format_;
    double periodSeconds_ = 0;
    /// Read by the audio thread; changed only under the device's lock.
    SoundMix mix_;
    std::map<std::string, SoundBytes> music_;
    std::map<std::string, DecodedSound> effects_; ///< a map: voices point at the sounds, which never move
    /// Preloads queued or running on the worker, by path.
    std::map<std::string, std::future<Loaded<SoundBytes>>> pendingMusic_;
    std::map<std::string, std::future<Loaded<DecodedSound>>> pendingEffects_;
    std::unique_ptr<LoadThread> worker_ = std::make_unique<LoadThread>();
    std::string currentMusic_;
};

} // namespace engine
