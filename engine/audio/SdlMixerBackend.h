#pragma once

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

/// Sound through SDL2_mixer: one music stream and a pool of effect channels; MP3 and the other
/// formats SDL2_mixer decodes. Set SDL_AUDIODRIVER=dummy to run it without a sound card.
class SdlMixerBackend : public AudioBackend {
public:
    /// Opens the audio device; logs and returns null when that fails.
    static std::unique_ptr<SdlMixerBackend> open();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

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

    /// The effect id a channel was last started for (0: never); for tests.
    unsigned effectOnChannel(int channel) const;
    /// True while the effect of that id still plays (paused counts as playing).
    bool isEffectPlaying(unsigned id) const;
    /// The device's period: closing the device waits up to three of them.
    double getPeriodSeconds() const { return periodSeconds_; }

    /// What a load on a worker thread gave: the data, or why there is none.
    template <class Data> struct Loaded {
        Data* data = nullptr;
        std::string error;
    };

private:
    SdlMixerBackend() = default;

    _Mix_Music* music(const AudioFile& file);
    Mix_Chunk* chunk(const AudioFile& file);
    /// The result of a preload still held in `pending` for `path` (waiting for it), else null.
    template <class Data>
    static Data* takePreloaded(std::map<std::string, std::future<Loaded<Data>>>& pending,
                               const std::string& path, const char* what);
    int channelOf(unsigned id) const;

    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    /// Preloads still decoding on worker threads, by path.
    std::map<std::string, std::future<Loaded<_Mix_Music>>> pendingMusic_;
    std::map<std::string, std::future<Loaded<Mix_Chunk>>> pendingChunks_;
    std::string currentMusic_;
    std::vector<unsigned> channelEffect_; ///< effect id per mixer channel
    double periodSeconds_ = 0;
};

} // namespace engine
