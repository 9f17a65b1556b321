#pragma once

#include <string>
#include <vector>

#include "engine/audio/SilentBackend.h"

namespace engine {

enum class AudioEventKind {
    PreloadMusic,
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    SetMusicVolume,
    PreloadEffect,
    UnloadEffect,
    PlayEffect,
    StopEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
    SetEffectsVolume,
};

/// One call that reached the backend.
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::PlayEffect;
    std::string file{}; ///< the name the game asked for (empty for calls without a file)
    unsigned id = 0;    ///< effect id for PlayEffect and StopEffect
    bool loop = false;
    bool releaseData = false; ///< for StopMusic
    float volume = 0;         ///< for the two volume calls
};

/// A silent backend that records every call in order, for tests to read back.
class RecordingBackend : public SilentBackend {
public:
    void preloadMusic(const AudioFile& file) override;
    bool playMusic(const AudioFile& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const AudioFile& file) override;
    void unloadEffect(const AudioFile& file) override;
    bool playEffect(const AudioFile& file, unsigned id, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    /// Every call so far, oldest first.
    const std::vector<AudioEvent>& events() const { return events_; }
    /// The calls of one kind, oldest first.
    std::vector<AudioEvent> eventsOf(AudioEventKind kind) const;
    /// True when music or an effect of that name was started.
    bool played(const std::string& name) const;
    /// The calls as short lines such as "playEffect SE_Enter.mp3 #1" or "playMusic BGM_Title.mp3 loop".
    std::vector<std::string> transcript() const;
    /// Forgets the calls so far (the music state stays).
    void clear() { events_.clear(); }

    /// One event as a transcript line.
    static std::string describe(const AudioEvent& event);

private:
    void record(AudioEvent event) { events_.push_back(std::move(event)); }

    std::vector<AudioEvent> events_;
};

} // namespace engine
