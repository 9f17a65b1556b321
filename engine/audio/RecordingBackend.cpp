/*
 * Turns the calls it receives into a list of AudioEvent values and reads that list back as
 * filtered copies, a yes or no, or text lines. Each override appends an event that sets just the
 * fields its call uses, the others keeping their defaults. Starting, stopping, pausing and
 * resuming music then go on to SilentBackend, so the music state lives there and not in the list.
 * Preloads, volumes and effect calls end with the record.
 */
#include "engine/audio/RecordingBackend.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void RecordingBackend::preloadMusic(const AudioFile& file) {
    record({.kind = AudioEventKind::PreloadMusic, .file = file.name});
}

bool RecordingBackend::playMusic(const AudioFile& file, bool loop) {
    // Recorded before the base class acts, so the event is in the list whatever SilentBackend
    // returns.
    record({.kind = AudioEventKind::PlayMusic, .file = file.name, .loop = loop});
    return SilentBackend::playMusic(file, loop);
}

void RecordingBackend::stopMusic(bool releaseData) {
    record({.kind = AudioEventKind::StopMusic, .releaseData = releaseData});
    SilentBackend::stopMusic(releaseData);
}

void RecordingBackend::pauseMusic() {
    record({.kind = AudioEventKind::PauseMusic});
    SilentBackend::pauseMusic();
}

void RecordingBackend::resumeMusic() {
    record({.kind = AudioEventKind::ResumeMusic});
    SilentBackend::resumeMusic();
}

void RecordingBackend::setMusicVolume(float volume) {
    record({.kind = AudioEventKind::SetMusicVolume, .volume = volume});
}

void RecordingBackend::preloadEffect(const AudioFile& file) {
    record({.kind = AudioEventKind::PreloadEffect, .file = file.name});
}

void RecordingBackend::unloadEffect(const AudioFile& file) {
    record({.kind = AudioEventKind::UnloadEffect, .file = file.name});
}

// Reports success without asking the base class. The id is stored but not checked, so playing the
// same id twice gives two events.
bool RecordingBackend::playEffect(const AudioFile& file, unsigned id, bool loop) {
    record({.kind = AudioEventKind::PlayEffect, .file = file.name, .id = id, .loop = loop});
    return true;
}

void RecordingBackend::stopEffect(unsigned id) {
    record({.kind = AudioEventKind::StopEffect, .id = id});
}

void RecordingBackend::pauseAllEffects() {
    record({.kind = AudioEventKind::PauseAllEffects});
}

void RecordingBackend::resumeAllEffects() {
    record({.kind = AudioEventKind::ResumeAllEffects});
}

void RecordingBackend::stopAllEffects() {
    record({.kind = AudioEventKind::StopAllEffects});
}

void RecordingBackend::setEffectsVolume(float volume) {
    record({.kind = AudioEventKind::SetEffectsVolume, .volume = volume});
}

// The result holds copies, so it stays valid after clear() or further calls; it is empty when no
// event matches.
std::vector<AudioEvent> RecordingBackend::eventsOf(AudioEventKind kind) const {
    std::vector<AudioEvent> found;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(found),
                 [kind](const AudioEvent& event) { return event.kind == kind; });
    return found;
}

// Compares the whole name, not the path. A preload alone does not count, a later stop does not
// undo a start, and clear() makes the answer false again.
bool RecordingBackend::played(const std::string& name) const {
    return std::any_of(events_.begin(), events_.end(), [&name](const AudioEvent& event) {
        return (event.kind == AudioEventKind::PlayMusic || event.kind == AudioEventKind::PlayEffect) &&
               event.file == name;
    });
}

std::vector<std::string> RecordingBackend::transcript() const {
    std::vector<std::string> lines;
    lines.reserve(events_.size());
    for (const AudioEvent& event : events_) {
        lines.push_back(describe(event));
    }
    return lines;
}

std::string RecordingBackend::describe(const AudioEvent& event) {
    auto volume = [&event](const char* what) {
        char text[64];
        // %g drops trailing zeros, so a volume of 0.5 gives "musicVolume 0.5" and 1.0 gives
        // "musicVolume 1".
        std::snprintf(text, sizeof text, "%s %g", what, static_cast<double>(event.volume));
        return std::string(text);
    };
    auto withLoop = [&event](std::string line) { return event.loop ? line + " loop" : line; };
    switch (event.kind) {
    case AudioEventKind::PreloadMusic:
        return "preloadMusic " + event.file;
    case AudioEventKind::PlayMusic:
        return withLoop("playMusic " + event.file);
    case AudioEventKind::StopMusic:
        return event.releaseData ? "stopMusic release" : "stopMusic";
    case AudioEventKind::PauseMusic:
        return "pauseMusic";
    case AudioEventKind::ResumeMusic:
        return "resumeMusic";
    case AudioEventKind::SetMusicVolume:
        return volume("musicVolume");
    case AudioEventKind::PreloadEffect:
        return "preloadEffect " + event.file;
    case AudioEventKind::UnloadEffect:
        return "unloadEffect " + event.file;
    case AudioEventKind::PlayEffect:
        // The id comes before the loop mark: id 3 looping ends in "#3 loop".
        return withLoop("playEffect " + event.file + " #" + std::to_string(event.id));
    case AudioEventKind::StopEffect:
        return "stopEffect #" + std::to_string(event.id);
    case AudioEventKind::PauseAllEffects:
        return "pauseAllEffects";
    case AudioEventKind::ResumeAllEffects:
        return "resumeAllEffects";
    case AudioEventKind::StopAllEffects:
        return "stopAllEffects";
    case AudioEventKind::SetEffectsVolume:
        return volume("effectsVolume");
    }
    // Reached only when kind holds a value outside the enumerators, as every case returns. With no
    // default label, a compiler can warn about an enumerator that has no case.
    return "?";
}

} // namespace engine
