// The launch of the game, on a headless GL context, with the real assets.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "StoreFixture.h"
#include "app/GameApplication.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "screens/TitleLayer.h"

using namespace game;

namespace {

class GameLaunch : public StoreFixture {
protected:
    void launch(engine::TargetPlatform platform, bool highResolution) {
        gl_ = engine::HeadlessGLView::create(640, 960);
        ASSERT_TRUE(gl_);
        engine::FileUtils::instance().setResourceRoot(PIM_SOURCE_DIR "/assets");
        auto backend = std::make_unique<engine::RecordingBackend>();
        audio_ = backend.get();
        engine::AudioEngine::instance().setBackend(std::move(backend));
        engine::Application::setTargetPlatformOverride(platform);
        engine::Director::instance().setHighResolutionAvailable(highResolution);
        engine::Director::instance().setFrameSize(engine::Size(640, 960));
        ASSERT_TRUE(application_.run());
    }
    void TearDown() override {
        engine::AudioEngine::instance().setBackend(nullptr);
        engine::Application::setTargetPlatformOverride(std::nullopt);
        StoreFixture::TearDown();
    }

    std::unique_ptr<engine::HeadlessGLView> gl_;
    GameApplication application_;
    engine::RecordingBackend* audio_ = nullptr;
};

TEST_F(GameLaunch, RunsTheTitleThenPreloadsSoundAndTheSharedSheets) {
    launch(engine::TargetPlatform::Android, false);
    engine::Director& director = engine::Director::instance();
    {
        // Before the first frame, the shared sheets' frames are there, but not their pixels: only
        // the title's own sheet went to GL before it is drawn.
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
        for (const char* name : {"main_player_1.png", "main_congratulation.png", "help_help.png"}) {
            engine::SpriteFrame* frame = frames.spriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            EXPECT_TRUE(frame->getTexture()->isUploadPending()) << name;
        }
        EXPECT_FALSE(frames.spriteFrameByName("title_back_1.png")->getTexture()->isUploadPending());
    }
    EXPECT_EQ(director.getResourceDirectory(), "iphonehd");
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director.isDisplayStats());
    director.stepFrame(1.0 / 60);
    ASSERT_NE(director.getRunningScene(), nullptr);
    EXPECT_NE(dynamic_cast<TitleLayer*>(director.getRunningScene()->getChildren().at(0)), nullptr);
    // The title runs first, and its music starts as it enters.
    EXPECT_EQ(audio_->transcript(),
              (std::vector<std::string>{"playMusic BGM_Title.mp3 loop", "preloadMusic BGM_InGame.mp3",
                                        "preloadMusic BGM_Result.mp3", "preloadMusic BGM_Title.mp3",
                                        "preloadEffect SE_Enter.mp3", "preloadEffect SE_Alarm.mp3",
                                        "preloadEffect SE_DoorClose.mp3", "preloadEffect SE_DoorOpen.mp3",
                                        "preloadEffect SE_FootL.mp3", "preloadEffect SE_FootR.mp3",
                                        "preloadEffect Jingle_Congratulation.mp3"}));
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    for (const char* name :
         {"main_player_1.png", "main_congratulation.png", "help_help.png", "title_back_1.png"}) {
        EXPECT_NE(frames.spriteFrameByName(name), nullptr) << name;
    }
    // However long the title stays, it holds no memory for the sheets it does not draw: they are
    // neither decoded nor in GL until a run is about to start.
    for (int i = 0; i < 30; ++i) {
        director.stepFrame(1.0 / 60);
    }
    for (const char* name : {"main_player_1.png", "main_congratulation.png", "help_help.png"}) {
        engine::Texture2D* texture = frames.spriteFrameByName(name)->getTexture();
        EXPECT_FALSE(texture->isDecodeStarted() || texture->hasStorage()) << name;
    }
}

// Each screen launches on the art drawn for it: the small sheets only on an iPhone without a
// high-resolution screen.
struct Art {
    const char* name;
    engine::TargetPlatform platform;
    bool highResolution;
    const char* directory;
};

class GameLaunchArt : public GameLaunch, public ::testing::WithParamInterface<Art> {};

TEST_P(GameLaunchArt, TakesTheArtOfItsScreen) {
    launch(GetParam().platform, GetParam().highResolution);
    EXPECT_EQ(engine::Director::instance().getResourceDirectory(), GetParam().directory);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameLaunchArt,
                         ::testing::Values(Art{"IPhone", engine::TargetPlatform::IPhone, false, "iphone"},
                                           Art{"IPhoneHighResolution", engine::TargetPlatform::IPhone, true,
                                               "iphonehd"},
                                           Art{"IPad", engine::TargetPlatform::IPad, false, "iphonehd"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
