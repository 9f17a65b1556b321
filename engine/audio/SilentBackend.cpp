/*
 * Two flags stand in for a music stream, while effects leave no state behind, so starting one just
 * reports success.
 */
#include "engine/audio/SilentBackend.h"

namespace engine {

bool SilentBackend::playMusic(const AudioFile&, bool) {
    musicLoaded_ = true;
    musicPaused_ = false;
    return true;
}

void SilentBackend::stopMusic(bool) {
    musicLoaded_ = false;
    musicPaused_ = false;
}

void SilentBackend::pauseMusic() {
    // Pausing with no music loaded leaves the flag false.
    musicPaused_ = musicLoaded_;
}

void SilentBackend::resumeMusic() {
    musicPaused_ = false;
}

bool SilentBackend::playEffect(const AudioFile&, unsigned, bool) {
    return true;
}

} // namespace engine
