/*
 * Ties a host's view, the engine's process-wide singletons and one application into a running
 * game, and takes them apart again. launch() fills view_, renderer_ and application_ in that
 * order, and shutDown() lets go of them in reverse. Two fields carry the state: application_ tells
 * whether a game is running, view_ whether there is anything to give back. Between endGame() and
 * shutDown() the first is null and the second is not. usePaths() can be called repeatedly, so the
 * prefetch and the launch both go through it.
 */
#include "app/GameLauncher.h"

#include "app/GameApplication.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/NotificationCenter.h"
#include "engine/director/SharedGLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/UserDefault.h"
#include "kit/CommonFunction.h"
#include "screens/TitleLayer.h"

namespace game {

namespace {

constexpr const char* kTag = "APP";

// A factory that is unset and one that returns null end alike: no backend is set and start-up goes
// on with a warning.
void openAudio(const LaunchSettings& settings) {
    std::unique_ptr<engine::AudioBackend> output;
    if (settings.openAudio) {
        output = settings.openAudio();
    }
    if (output) {
        engine::AudioEngine::instance().setBackend(std::move(output));
    } else {
        engine::log(engine::LogPriority::Warn, kTag, "no sound output; playing silently");
    }
}

// Both generators get the seed, since fixing one would leave the other's draws unfixed. A negative
// seed wraps when made unsigned: -1 becomes 2^64 - 1.
void seedRandomNumbers(long seed) {
    engine::Random::shared().setSeed(static_cast<std::uint64_t>(seed));
    CommonFunction::seedRandom(seed);
}

} // namespace

GameLauncher::GameLauncher() = default;

GameLauncher::~GameLauncher() {
    shutDown();
}

void GameLauncher::usePaths(const GamePaths& paths) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setResourceRoot(paths.resourceRoot);
    engine::UserDefault& store = engine::UserDefault::instance();
    if (paths.writableDirectory.empty()) {
        // No data folder (a host's was refused): the game plays but saves nothing, rather than
        // writing into whatever the working directory is ("/" in an app) until a folder is given.
        if (!store.isOpen() || !store.directory().empty()) {
            // Reached only if the store is closed or has a folder, so repeated calls without a
            // folder do not open it again.
            store.openWithoutDirectory("no data folder was given");
        }
        return;
    }
    files.setWritableDirectory(paths.writableDirectory);
    // Opened once: closing and opening again would give the directory's lock away for a moment.
    if (!store.isOpen() || store.directory() != files.getWritableDirectory()) {
        store.open(files.getWritableDirectory());
    }
}

void GameLauncher::prefetchFirstScreen(const LaunchSettings& settings) {
    if (settings.firstRun && !settings.firstRunShowsTitle) {
        return; // something else runs first
    }
    usePaths(settings.paths);
    // Must come before the prefetch, which is given only the sheet's name, not its folder.
    engine::FileUtils::instance().setResourceDirectory(
        GameApplication::resourceDirectoryFor(settings.platform, settings.highResolutionAvailable));
    engine::SpriteFrameCache::instance().prefetchTexture(TitleLayer::kSheet);
}

bool GameLauncher::launch(engine::GLView& view, const LaunchSettings& settings) {
    // Checked before anything is touched, so a refused second launch leaves the running game's
    // paths, seed and sound as they were.
    if (isLaunched()) {
        engine::log(engine::LogPriority::Error, kTag, "the game is already running");
        return false;
    }
    usePaths(settings.paths);
    if (settings.seed) {
        seedRandomNumbers(*settings.seed);
    }
    engine::Application::setTargetPlatformOverride(settings.platform);
    engine::Application::setTiltByKeys(settings.tiltByKeys);
    openAudio(settings);

    // Set before the steps that can fail: shutDown() does nothing while view_ is null, so a failed
    // launch could not be undone otherwise.
    view_ = &view;
    engine::setSharedGLView(view_);
    renderer_ = engine::createGLRenderer();
    engine::Director& director = engine::Director::instance();
    // The director gets a plain pointer while renderer_ keeps ownership, so shutDown() clears the
    // director's pointer before destroying the renderer.
    director.setRenderer(renderer_.get());
    director.setHighResolutionAvailable(settings.highResolutionAvailable);
    director.setContentScaleFactor(1);
    director.setOpenGLView(view_);

    application_ = settings.firstRun ? settings.firstRun() : std::make_unique<GameApplication>();
    // A firstRun that returns null counts as a failed launch; it does not fall back to
    // GameApplication.
    if (!application_ || !application_->run()) {
        engine::log(engine::LogPriority::Error, kTag, "the game did not launch");
        shutDown();
        return false;
    }
    return true;
}

bool GameLauncher::surfaceRecreated(const engine::Size& pixels) {
    if (!view_) {
        return false;
    }
    if (pixels != view_->getFrameSize()) {
        view_->setFrameSize(pixels);
    }
    if (!view_->recreateContext()) {
        engine::log(engine::LogPriority::Error, kTag, "the GL surface could not be made again");
        return false;
    }
    engine::NotificationCenter::instance().postNotification(kEventComeToForeground, nullptr);
    return true;
}

void GameLauncher::endGame() {
    if (!application_) {
        return;
    }
    engine::Director::instance().end();
    // Drained while the application still exists, so objects the ended scenes left in the pool are
    // released before it goes.
    engine::AutoreleasePool::instance().drain();
    application_.reset();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // Stopped last, so a sound started while the scenes were leaving is silenced too.
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
}

// Safe to repeat, as the destructor does after an explicit call: view_ is null by then. After
// endGame() alone it still has the renderer, view and audio output to give back.
void GameLauncher::shutDown() {
    if (!view_) {
        return;
    }
    endGame();
    engine::Director& director = engine::Director::instance();
    director.setRenderer(nullptr);
    renderer_.reset();
    director.setOpenGLView(nullptr);
    engine::setSharedGLView(nullptr);
    view_ = nullptr;
    engine::AudioEngine::instance().setBackend(nullptr);
    engine::Application::setTargetPlatformOverride(std::nullopt);
    engine::Application::setTiltByKeys(false);
}

} // namespace game
