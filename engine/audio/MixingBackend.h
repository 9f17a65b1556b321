#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/LoadThread.h"
#include "engine/audio/SoundMixer.h"

namespace engine {

/// Sound mixed by our own mixer (SoundMixer) from MP3 files decoded with libmpg123, for an output
/// that pulls the mixed blocks on a thread of its own through fill(). Effects are decoded whole at
/// the output's rate when loaded; the music is decoded while it plays from the file's bytes held in
/// memory, so the output's thread never reads a file.
class MixingBackend : public AudioBackend {
public:
    /// Mixes for an output of that rate and channel count.
    explicit MixingBackend(OutputFormat format);
    ~MixingBackend() override;
    MixingBackend(const MixingBackend&) = delete;
    MixingBackend& operator=(const MixingBackend&) = delete;

    /// Mixes the next `count` samples (a multiple of the channel count) into `out`. Called by the
    /// output's thread; the game thread's changes wait for it and it for them.
    void fill(std::int16_t* out, std::size_t count);
    const OutputFormat& getFormat() const { return format_; }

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

    /// What a load gave: the data, or why there is none.
    template <class Data> struct Loaded {
        std::optional<Data> data;
        std::string error;
    };

protected:
    /// Sets the output's format; only before anything is loaded or mixed.
    void useFormat(OutputFormat format);

private:
    /// The bytes of a music file (loaded now or taken from its preload); null, logged, when it
    /// cannot be had.
    const SoundBytes* music(const AudioFile& file);
    /// An effect's samples at the output's rate, likewise.
    const DecodedSound* effect(const AudioFile& file);

    OutputFormat format_;
    mutable std::mutex mixLock_;
    /// Mixed by the output's thread; read and changed only under mixLock_.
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
