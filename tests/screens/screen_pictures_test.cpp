// Every screen of the game drawn with real GL on phones of several shapes, compared with reference
// pictures (tests/screens/references/<device>-<screen>.png).

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "../render/RenderTestSupport.h"
#include "../render/SceneTestSupport.h"
#include "ScratchDirectory.h"
#include "app/GameApplication.h"
#include "engine/base/Array.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/UserDefault.h"
#include "native/HostBridge.h"
#include "play/GameLayer.h"
#include "play/HelloWorld.h"
#include "save/PrivateUserDefault.h"
#include "screens/ClearLayer.h"
#include "screens/TitleLayer.h"
#include "stage/PlayerSprite.h"
#include "stage/StageLayer.h"

using namespace game;

namespace {

struct Device {
    // Leads the reference picture's name, as in "android-720x1280-title", so a renamed device
    // needs its pictures renamed as well.
    const char* name;
    engine::TargetPlatform platform;
    float width;
    float height;
    float scale;
};

// GoogleTest finds this by argument-dependent lookup; without it, a parameter would be printed as
// raw bytes.
void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

const Device kDevices[] = {
    {"android-720x1280", engine::TargetPlatform::Android, 720, 1280, 1},
    {"android-1280x720", engine::TargetPlatform::Android, 1280, 720, 1},
    {"android-1080x2340", engine::TargetPlatform::Android, 1080, 2340, 1},
    {"iphone-320x480@2x", engine::TargetPlatform::IPhone, 320, 480, 2},
};

/// Requests to the host go nowhere here.
class QuietHost : public HostBridge {
public:
    void request(const char*, const char*, const HostArgument&) override {}
};

// Each test runs once per device: SetUp prepares the window, a store of its own and the sheets,
// the test brings a screen up and steps it, and the last frame is compared with the picture for
// that device and screen. The fixed random seed and the fresh store keep chance and earlier runs
// out of the picture.
class ScreenPictures : public rendertest::SceneFixture, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
        engine::UserDefault::instance().open((scratch_ / "store").string());
        setDesktopHostBridge(&host_);
        const Device& device = GetParam();
        engine::Application::setTargetPlatformOverride(device.platform);
        initScene(device.width, device.height, device.scale);
        // The root and the directory must be set before the sheets below are loaded, as those are
        // named without a path.
        engine::FileUtils::instance().setResourceRoot(PIM_ASSETS);
        engine::FileUtils::instance().setResourceDirectory("iphonehd");
        engine::Director::instance().setResourceDirectory("iphonehd");
        for (const char* sheet : {"main_gameimage.plist", "main_gameimage2.plist", "help_gameimage.plist"}) {
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
        }
        engine::Random::shared().setSeed(1);
    }
    void TearDown() override {
        // The scene goes first, while the host, the platform override and the store are still in
        // place for it.
        SceneFixture::TearDown();
        // host_ is a member of the fixture, so the bridge must let go of it before the fixture is
        // destroyed.
        setDesktopHostBridge(nullptr);
        engine::Application::setTargetPlatformOverride(std::nullopt);
        engine::UserDefault::instance().close();
    }
    ::testing::AssertionResult matches(const engine::Image& image, const char* screen) {
        return rendertest::matchesReference(image, std::string(GetParam().name) + "-" + screen);
    }
    static engine::Node* titleItem(TitleLayer* title, int menuTag, int itemTag) {
        return title->getChildByTag(menuTag)->getChildByTag(itemTag);
    }
    void tapNode(const engine::Node* node) {
        engine::Size size = node->getContentSize();
        // Taps the centre: a node of 100 by 40 gives the local point (50, 20), which is then
        // converted to world coordinates, because touches are not given in the node's own space.
        engine::Point at = node->convertToWorldSpace({size.width / 2, size.height / 2});
        touchDown(at);
        touchUp(at);
    }
    TitleLayer* runTitle() {
        engine::Director::instance().runWithScene(TitleLayer::scene());
        step(1);
        // The layer is the scene's first child; the cast gives null when that child is of another
        // type.
        return dynamic_cast<TitleLayer*>(engine::Director::instance().getRunningScene()->getChildren().at(0));
    }

    testsupport::ScratchDirectory scratch_;
    QuietHost host_;
    GameApplication application_; // the platform query reads the device through it
};

TEST_P(ScreenPictures, Title) {
    // Saved before the title is built, so the screen comes up with a record already in the store.
    PrivateUserDefault::setNormalBestScore(1, 83.47f);
    runTitle();
    EXPECT_TRUE(matches(step(30), "title"));
}

TEST_P(ScreenPictures, TitleWithThePopup) {
    PrivateUserDefault::setClearRoomNumber(3);
    TitleLayer* title = runTitle();
    tapNode(titleItem(title, TitleLayer::kMainMenuTag, TitleLayer::kStartTag));
    EXPECT_TRUE(matches(step(30), "title-popup"));
}

TEST_P(ScreenPictures, TitleWithTheHelp) {
    TitleLayer* title = runTitle();
    tapNode(titleItem(title, TitleLayer::kIconMenuTag, TitleLayer::kHelpIconTag));
    EXPECT_TRUE(matches(step(30), "title-help"));
}

TEST_P(ScreenPictures, ResultOfAClearedRunWithANewRecord) {
    PrivateUserDefault::setNormalBestScore(1, 83.47f);
    PrivateUserDefault::setNormalBestScore(2, 95.1f);
    PrivateUserDefault::setNormalBestScore(3, 120.55f);
    // The result equals the first of the three saved scores, as it does once a new record has been
    // stored.
    engine::Director::instance().runWithScene(ClearLayer::sceneWithResult(GameModeNormal, 83.47f, true));
    EXPECT_TRUE(matches(step(90), "result-cleared"));
}

TEST_P(ScreenPictures, ResultOfALostRun) {
    engine::Director::instance().runWithScene(ClearLayer::sceneWithResult(GameModeNormal, 41.2f, false));
    EXPECT_TRUE(matches(step(30), "result-lost"));
}

/// A new game scene, running (a continued run when `continueRun`).
HelloWorld* startRun(bool continueRun = false) {
    engine::Director::instance().runWithScene(HelloWorld::sceneWithGameMode(GameModeNormal, continueRun));
    // Steps the director directly, since this function stands outside the fixture and cannot call
    // its step().
    engine::Director::instance().stepFrame(1.0 / 60);
    return dynamic_cast<HelloWorld*>(engine::Director::instance().getRunningScene()->getChildren().at(0));
}

void tilt(double x, double y) {
    engine::Director::instance().handleAccelerometer(x, y, -0.8, 0);
}

TEST_P(ScreenPictures, GameBeforeTheFirstTouch) {
    startRun();
    EXPECT_TRUE(matches(step(90), "game-waiting"));
}

TEST_P(ScreenPictures, GameInPlayAndPaused) {
    HelloWorld* game = startRun();
    step(90);
    game->gameStart();
    step(10);
    tilt(0.3, 0.2); // right and a little forward
    EXPECT_TRUE(matches(step(45), "game-play"));
    game->pauseGame();
    EXPECT_TRUE(matches(step(2), "game-paused"));
}

TEST_P(ScreenPictures, GameCaptured) {
    HelloWorld* game = startRun();
    step(90);
    game->gameStart();
    step(10);
    // Steer for the guard until it sees the agent.
    auto* stages = dynamic_cast<GameLayer*>(game->getGameLayer());
    ASSERT_NE(stages, nullptr);
    auto* room = stages->getStageLayers()->objectAtIndexAs<StageLayer>(0);
    auto* guard = room->getEnemies()->objectAtIndexAs<engine::Node>(0);
    // Aims anew on each frame because the way to the guard changes as they move; 900 frames, 15
    // seconds at 60 a second, bound the chase.
    for (int frame = 0; frame < 900 && !room->getIsFound(); ++frame) {
        engine::Point way = guard->getPosition() - room->getPlayerSprite()->getPosition();
        // At least 1, so that two sprites at the same point do not cause a division by zero. A way
        // of (30, 40) has length 50 and gives a tilt of (0.3, 0.4); from a distance of 1 up the
        // tilt is 0.5 strong, and below that it shrinks.
        float length = std::max(1.0f, way.length());
        tilt(0.5 * way.x / length, 0.5 * way.y / length);
        step(1);
    }
    // Tells a guard that saw the agent from a loop that ran out of frames.
    ASSERT_TRUE(room->getIsFound());
    // Half a second into the alarm: the room turns red.
    EXPECT_TRUE(matches(step(30), "game-captured"));
}

TEST_P(ScreenPictures, TheEnding) {
    // Both values must be saved before startRun(true), which continues from the store: with room
    // 14 cleared, the run goes on in room 15.
    PrivateUserDefault::setClearRoomNumber(14);
    PrivateUserDefault::setClearedTime(241.5f);
    HelloWorld* game = startRun(true);
    step(90);
    game->gameStart();
    auto* stages = dynamic_cast<GameLayer*>(game->getGameLayer());
    ASSERT_NE(stages, nullptr);
    stages->standByNextStage(); // as if the agent walked out of room 15
    EXPECT_TRUE(matches(step(100), "game-ending"));
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenPictures, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<Device>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // "iphone-320x480@2x" becomes "iphone_320x480_2x". The cast
                                 // matters because std::isalnum is undefined for negative values
                                 // other than EOF.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

} // namespace
