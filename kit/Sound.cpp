// The sound of the game: every effect and the music start here, and nothing plays while the saved
// sound setting is off.

#include "engine/audio/AudioEngine.h"
#include "kit/CommonFunction.h"
#include "save/PrivateUserDefault.h"

namespace game {

unsigned CommonFunction::myEffectPlayWithFile(const char* path) {
    return myEffectPlayWithFile(path, false);
}

// The setting is read afresh at each start, for one-shot and looping effects alike; 0 stands for
// no effect started.
unsigned CommonFunction::myEffectPlayWithFile(const char* path, bool loop) {
    if (!PrivateUserDefault::getSound()) {
        return 0;
    }
    return engine::AudioEngine::instance().playEffect(path, loop);
}

void CommonFunction::myBackgroundMusicPlayWithFile(const char* path) {
    myBackgroundMusicPlayWithFile(path, false);
}

// With sound off the request is dropped, not kept for later: music must be requested again once
// the setting is back on.
void CommonFunction::myBackgroundMusicPlayWithFile(const char* path, bool loop) {
    if (PrivateUserDefault::getSound()) {
        engine::AudioEngine::instance().playBackgroundMusic(path, loop);
    }
}

// Reaches the engine even while the sound setting is off, as the music volume below does.
void CommonFunction::myEffectSetVolume(float volume) {
    engine::AudioEngine::instance().setEffectsVolume(volume);
}

void CommonFunction::myBackgroundMusicSetVolume(float volume) {
    engine::AudioEngine::instance().setBackgroundMusicVolume(volume);
}

void CommonFunction::stopEffect(unsigned effectId) {
    engine::AudioEngine::instance().stopEffect(effectId);
}

void CommonFunction::stopBackPlayMusic() {
    // False asks the engine not to release the music's data, so it can start again without
    // reloading.
    engine::AudioEngine::instance().stopBackgroundMusic(false);
}

void CommonFunction::stopAllMyEffects() {
    engine::AudioEngine::instance().stopAllEffects();
}

} // namespace game
