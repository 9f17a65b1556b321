#include "app/GameApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/SharedGLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "play/HelloWorld.h"
#include "save/PrivateUserDefault.h"
#include "screens/TitleLayer.h"

namespace {

const char* resourceDirectoryFor(engine::TargetPlatform platform) {
    switch (platform) {
    case engine::TargetPlatform::IPad:
        return "iphonehd";
    case engine::TargetPlatform::IPhone:
        return engine::Director::instance().enableRetinaDisplay(true) ? "iphonehd" : "iphone";
    default:
        return "iphonehd";
    }
}

// The run is in progress: it has started and is not over.
bool runInProgress(HelloWorld* game) {
    return game->getIsGameStart() && !game->getIsGameOver();
}

} // namespace

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setOpenGLView(engine::getSharedGLView());
    director.setResourceDirectory(resourceDirectoryFor(getTargetPlatform()));
    director.setDisplayStats(false);
    setAnimationInterval(1.0 / 60);

    director.runWithScene(TitleLayer::scene());

    engine::AudioEngine& audio = engine::AudioEngine::instance();
    for (const char* music : {"BGM_InGame.mp3", "BGM_Result.mp3", "BGM_Title.mp3"}) {
        audio.preloadBackgroundMusic(music);
    }
    for (const char* effect : {"SE_Enter.mp3", "SE_Alarm.mp3", "SE_DoorClose.mp3", "SE_DoorOpen.mp3",
                               "SE_FootL.mp3", "SE_FootR.mp3", "Jingle_Congratulation.mp3"}) {
        audio.preloadEffect(effect);
    }
    // The frames are in the cache from here on; the title draws none of them, so their pixels are
    // decoded on worker threads and reach GL in the title's spare frame time.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    for (const char* sheet : {"main_gameimage.plist", "main_gameimage2.plist", "help_gameimage.plist"}) {
        frames.addSpriteFramesWithFile(sheet, engine::TextureLoading::DecodedAhead);
    }
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer()) {
        if (game->isAccelerometerEnabled()) {
            game->setAccelerometerEnabled(false);
        }
        engine::Layer* stages = game->getGameLayer();
        if (stages && stages->isAccelerometerEnabled()) {
            stages->setAccelerometerEnabled(false);
        }
        if (runInProgress(game)) {
            game->pauseGame();
        }
    }
    engine::Director& director = engine::Director::instance();
    director.pause();
    director.stopAnimation();
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    bool resumeAll = true;
    if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer()) {
        if (!game->isAccelerometerEnabled()) {
            game->setAccelerometerEnabled(true);
        }
        engine::Layer* stages = game->getGameLayer();
        if (stages && !stages->isAccelerometerEnabled()) {
            stages->setAccelerometerEnabled(true);
        }
        if (runInProgress(game)) {
            resumeAll = false;
        }
    }
    engine::Director& director = engine::Director::instance();
    if (resumeAll) {
        director.resume();
        director.startAnimation();
        if (PrivateUserDefault::getSound()) {
            engine::AudioEngine::instance().resumeBackgroundMusic();
        }
    } else {
        // The run stays frozen behind its pause screen, which keeps being drawn.
        director.pause();
        director.startAnimation();
    }
}
