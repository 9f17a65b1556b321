#pragma once

// Rooms played through the real director at exact 1/60 s frames, with the real sheets on a headless
// GL context, a store of their own and a recording sound engine.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../game/StoreFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/EngineReset.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/PlistReader.h"
#include "engine/storage/PlistWriter.h"
#include "kit/CommonFunction.h"
#include "stage/StageHost.h"
#include "stage/StageLayer.h"

namespace stagetest {

/// A device as the player emulates it: platform, window in points, content scale.
struct Device {
    const char* name;
    engine::TargetPlatform platform;
    float width;
    float height;
    float scale;
};

// Test names carry the device already; this keeps ctest from listing the struct's bytes.
inline void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

inline constexpr Device kAndroid{"android-720x1280", engine::TargetPlatform::Android, 720, 1280, 1};
inline constexpr Device kIPhone{"iphone-320x480@2x", engine::TargetPlatform::IPhone, 320, 480, 2};
/// Every device profile the player offers, as its player emulates it.
inline constexpr Device kEveryDevice[] = {
    kAndroid,
    {"android-480x800", engine::TargetPlatform::Android, 480, 800, 1},
    {"android-1280x720", engine::TargetPlatform::Android, 1280, 720, 1},
    kIPhone,
    {"iphone-320x480", engine::TargetPlatform::IPhone, 320, 480, 1},
    {"ipad-768x1024", engine::TargetPlatform::IPad, 768, 1024, 1},
    {"android-1080x2340", engine::TargetPlatform::Android, 1080, 2340, 1},
};
/// A device name as a test name takes it ("android_1280x720", "iphone_320x480_2x").
inline std::string testNameOf(const Device& device) {
    std::string name = device.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

inline constexpr double kFrame = 1.0 / 60;

/// A parent for rooms that records what they ask of it.
class RecordingTower : public engine::Layer, public game::StageHost {
public:
    static RecordingTower* create() { return engine::createAutoreleased<RecordingTower>(&RecordingTower::init); }

    bool getIsGameRunning() override { return running; }
    void setIsGameRunning() override { running = true; }
    void resetIsGameRunning() override {
        running = false;
        ++resets;
    }
    void scrollStage(float y) override { scrolls.push_back(y); }
    void standByNextStage() override { ++standBys; }
    void gameEnd() override { ++gameEnds; }
    // As the game's tower does: every sample goes to the rooms in play, by value.
    void onAccelerometer(const engine::Acceleration* acceleration) override {
        for (engine::Node* child : getChildren()) {
            auto* room = dynamic_cast<game::StageLayer*>(child);
            if (room && room->getIsStarted()) {
                room->setAccelaration(*acceleration);
            }
        }
    }

    bool running = false;
    int resets = 0;
    int standBys = 0;
    int gameEnds = 0;
    std::vector<float> scrolls;
};

// The game asks its application which platform it runs on (an iPhone lays rooms out by its own
// design size): a stand-in that launches nothing answers with the device's.
class StandInApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class StageFixture : public StoreFixture {
protected:
    StandInApplication application_;

    void SetUp() override {
        StoreFixture::SetUp();
        startDevice(kAndroid);
    }

    void TearDown() override {
        stopDevice();
        std::filesystem::remove_all(stageDir());
        StoreFixture::TearDown();
    }

    /// Starts the game's world on a device: the window, the sheets, a running scene with a tower.
    void startDevice(const Device& device) {
        stopDevice();
        engine::Director& director = engine::Director::instance();
        view_ = engine::HeadlessGLView::create(static_cast<int>(device.width * device.scale),
                                               static_cast<int>(device.height * device.scale));
        ASSERT_NE(view_, nullptr);
        engine::Application::setTargetPlatformOverride(device.platform);
        director.setFrameSize({device.width * device.scale, device.height * device.scale});
        director.setContentScaleFactor(device.scale);
        auto backend = std::make_unique<engine::RecordingBackend>();
        audio = backend.get();
        engine::AudioEngine::instance().setBackend(std::move(backend));
        engine::FileUtils::instance().setResourceRoot(PIM_SOURCE_DIR "/assets");
        // A low-resolution iPhone reads the half-size art, as the game does there.
        const bool small = device.platform == engine::TargetPlatform::IPhone && device.scale == 1;
        engine::FileUtils::instance().setResourceDirectory(small ? "iphone" : "iphonehd");
        for (const char* sheet : {"main_gameimage.plist", "main_gameimage2.plist"}) {
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
        }
        scene = engine::Scene::create();
        tower = RecordingTower::create();
        tower->setAccelerometerEnabled(true);
        scene->addChild(tower);
        director.runWithScene(scene);
    }

    void stopDevice() {
        engine::Director& director = engine::Director::instance();
        engine::resetEngine();
        engine::AudioEngine::instance().setBackend(nullptr);
        engine::Application::setTargetPlatformOverride(std::nullopt);
        director.setContentScaleFactor(1);
        view_.reset();
        audio = nullptr;
        scene = nullptr;
        tower = nullptr;
    }

    /// From now on the rooms are read from a copy of the stage file changed by `edit`.
    void useStage(const std::function<void(engine::Dictionary&)>& edit) {
        std::string error;
        engine::Dictionary* stage =
            engine::PlistReader::dictionaryWithContentsOfFile(PIM_SOURCE_DIR "/assets/STAGE.plist", &error);
        ASSERT_NE(stage, nullptr) << error;
        edit(*stage);
        // The other assets stay where they are, seen through links.
        if (!std::filesystem::exists(stageDir())) {
            std::filesystem::create_directories(stageDir());
            for (const auto& item : std::filesystem::directory_iterator(PIM_SOURCE_DIR "/assets")) {
                if (item.path().filename() != "STAGE.plist") {
                    std::filesystem::create_symlink(item.path(), stageDir() / item.path().filename());
                }
            }
        }
        ASSERT_TRUE(engine::PlistWriter::writeToFile(stage, (stageDir() / "STAGE.plist").string(), &error)) << error;
        engine::FileUtils::instance().setResourceRoot(stageDir().string());
    }

    /// Room `id` built and added to the tower; null when it cannot be built.
    game::StageLayer* addRoom(int id) {
        game::StageLayer* room = game::StageLayer::createWithStageID(id);
        if (room) {
            tower->addChild(room, 1);
        }
        return room;
    }

    /// Starts a room as the tower does: the latest sample first, then play.
    void start(game::StageLayer* room) {
        room->setAccelaration(engine::Director::instance().getAcceleration());
        room->stageStart();
    }

    static void tilt(double x, double y) { engine::Director::instance().handleAccelerometer(x, y, 0, 0); }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::instance().stepFrame(kFrame);
        }
    }

    /// The adjust rate and fill scale of the device.
    static float a() { return game::CommonFunction::getAdjustRateFill(); }
    static float s() { return game::CommonFunction::getScaleRateFill(); }
    static float width() { return engine::Director::instance().getWinSize().width; }

    std::filesystem::path stageDir() const { return directory_ / "stage-assets"; }

    engine::RecordingBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
    RecordingTower* tower = nullptr;

private:
    std::unique_ptr<engine::HeadlessGLView> view_;
};

/// Expects two points to agree to a thousandth of a point (a position and back again may differ in
/// the last bit).
#define EXPECT_POINT_NEAR(got, want)                                                                         \
    do {                                                                                                     \
        const engine::Point got_ = (got);                                                                    \
        const engine::Point want_ = (want);                                                                  \
        EXPECT_NEAR(got_.x, want_.x, 1e-3) << "x of " #got;                                                  \
        EXPECT_NEAR(got_.y, want_.y, 1e-3) << "y of " #got;                                                  \
    } while (false)

/// A rotation reduced to [0, 360).
inline float heading(float rotation) {
    const float r = std::fmod(rotation, 360.0f);
    return r < 0 ? r + 360 : r;
}

/// Makes a dictionary of text values, as the stage file's reader gives them.
engine::Dictionary* entry(const std::vector<std::pair<std::string, std::string>>& values);
/// A room dictionary of `floors` tiles with these boxes, guards and cameras.
engine::Dictionary* roomOf(int floors, const std::vector<engine::Dictionary*>& boxes,
                           const std::vector<engine::Dictionary*>& guards,
                           const std::vector<engine::Dictionary*>& cameras);

} // namespace stagetest
