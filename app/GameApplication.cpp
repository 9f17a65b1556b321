#include "app/GameApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/SharedGLView.h"
#include "engine/director/Transition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/PlistReader.h"
#include "play/HelloWorld.h"
#include "save/PrivateUserDefault.h"
#include "screens/ClearLayer.h"
#include "screens/TitleLayer.h"
#include "stage/definition/StageDefinition.h"

namespace game {

namespace {

// The sprite sheets that stay loaded for the life of the process.
const char* const kSharedSheets[] = {"main_gameimage.plist", "main_gameimage2.plist", "help_gameimage.plist"};

// The run is in progress: it has started and is not over.
bool runInProgress(RunScreen* game) {
    return game->getIsGameStart() && !game->getIsGameOver();
}

} // namespace

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setOpenGLView(engine::getSharedGLView());
    engine::TargetPlatform platform = getTargetPlatform();
    // An iPhone gets the large art only if it can show it; every other device gets it anyway.
    bool highResolution = platform == engine::TargetPlatform::IPhone && director.enableRetinaDisplay(true);
    director.setResourceDirectory(resourceDirectoryFor(platform, highResolution));
    director.setDisplayStats(false);
    setAnimationInterval(1.0 / 60);
    if (!firstScreenAssetsLoad()) {
        return false;
    }

    director.runWithScene(createFirstScene());

    engine::AudioEngine& audio = engine::AudioEngine::instance();
    for (const char* music : {"BGM_InGame.mp3", "BGM_Result.mp3", "BGM_Title.mp3"}) {
        audio.preloadBackgroundMusic(music);
    }
    for (const char* effect : {"SE_Enter.mp3", "SE_Alarm.mp3", "SE_DoorClose.mp3", "SE_DoorOpen.mp3",
                               "SE_FootL.mp3", "SE_FootR.mp3", "Jingle_Congratulation.mp3"}) {
        audio.preloadEffect(effect);
    }
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    for (const char* sheet : kSharedSheets) {
        frames.addSpriteFramesWithFile(sheet, engine::TextureLoading::WhenWanted);
    }
    return true;
}

engine::Scene* GameApplication::createFirstScene() { return TitleLayer::scene(); }

const char* GameApplication::resourceDirectoryFor(engine::TargetPlatform platform, bool highResolution) {
    return platform == engine::TargetPlatform::IPhone && !highResolution ? "iphone" : "iphonehd";
}

bool GameApplication::firstScreenAssetsLoad() {
    // Without them the game would only draw black: better to stop with one message that says why.
    std::string missing;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    auto load = [&](const char* sheet, engine::TextureLoading loading) {
        if (!frames.addSpriteFramesWithFile(sheet, loading)) {
            missing += (missing.empty() ? "" : ", ") + std::string(sheet);
        }
    };
    load(TitleLayer::kSheet, engine::TextureLoading::Now);
    // The title draws none of the shared sheets: their frames are in the cache from here on, but
    // their pixels are decoded and reach GL only when the run is about to start (or when first
    // drawn, the help screen's sheet), so the title holds no memory for them.
    for (const char* sheet : kSharedSheets) {
        load(sheet, engine::TextureLoading::WhenWanted);
    }
    // Every run is built from the stage file: without it no room could be played.
    std::string stageProblem;
    if (!engine::PlistReader::dictionaryWithAsset(stagedef::kStageFileName, &stageProblem)) {
        engine::log(engine::LogPriority::Error, "APP", "%s: %s", stagedef::kStageFileName, stageProblem.c_str());
        missing += (missing.empty() ? "" : ", ") + std::string(stagedef::kStageFileName);
    }
    if (missing.empty()) {
        return true;
    }
    engine::log(engine::LogPriority::Error, "APP",
                "the game cannot start: its assets in %s are missing or damaged (%s cannot be loaded)",
                engine::FileUtils::instance().getResourceRoot().c_str(), missing.c_str());
    return false;
}

void GameApplication::applicationDidEnterBackground() {
    if (RunScreen* game = HelloWorld::sharedHelloWorldLayer()) {
        game->switchAccelerometer(false);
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
    if (RunScreen* game = HelloWorld::sharedHelloWorldLayer()) {
        game->switchAccelerometer(true);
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

void GameApplication::showTitle() {
    engine::Director::instance().replaceScene(engine::TransitionFade::create(0.8f, TitleLayer::scene()));
}

void GameApplication::showRun(_GameMode mode, bool continueRun) {
    engine::Scene* game = HelloWorld::sceneWithGameMode(mode, continueRun);
    engine::Director::instance().replaceScene(engine::TransitionFade::create(0.8f, game));
}

void GameApplication::showResult(_GameMode mode, float seconds, bool cleared) {
    engine::Scene* result = ClearLayer::sceneWithResult(mode, seconds, cleared);
    engine::Director::instance().replaceScene(engine::TransitionMoveInT::create(0.3f, result));
}

void GameApplication::prepareResult() { ClearLayer::loadSheetAhead(); }

} // namespace game
