#pragma once

// A headless game on an emulated device: real director, touch dispatch, store, assets and sprite
// sheets; the sound engine and the host application record what reaches them.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../engine/EngineTestSupport.h"
#include "StoreFixture.h"
#include "app/GameApplication.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "native/HostBridge.h"

namespace gametest {

struct Device {
    const char* name;
    engine::TargetPlatform platform;
    float width; ///< points
    float height;
    float contentScale;
};

inline constexpr Device kAndroidPortrait{"android-720x1280", engine::TargetPlatform::Android, 720, 1280, 1};
inline constexpr Device kAndroidLandscape{"android-1280x720", engine::TargetPlatform::Android, 1280, 720, 1};
inline constexpr Device kAndroidTall{"android-1080x2340", engine::TargetPlatform::Android, 1080, 2340, 1};
inline constexpr Device kIPhoneRetina{"iphone-320x480@2x", engine::TargetPlatform::IPhone, 320, 480, 2};
inline constexpr Device kIPad{"ipad-768x1024", engine::TargetPlatform::IPad, 768, 1024, 1};

/// Every request that reached the host, as "method" or "method argument".
class RecordingHost : public game::HostBridge {
public:
    void request(const char* method, const char* signature, const game::HostArgument& argument) override {
        (void)signature;
        std::string line = method;
        if (argument.kind == game::HostArgument::Kind::Integer) {
            line += " " + std::to_string(argument.integer);
        } else if (argument.kind == game::HostArgument::Kind::Text) {
            line += " " + std::string(argument.text);
        }
        calls.push_back(line);
    }
    std::vector<std::string> calls;
};

class ScreenTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        resetDirector();
        gl_ = engine::HeadlessGLView::create(64, 64);
        ASSERT_TRUE(gl_);
        engine::FileUtils::instance().setResourceRoot(PIM_SOURCE_DIR "/assets");
        auto backend = std::make_unique<engine::RecordingBackend>();
        audio_ = backend.get();
        engine::AudioEngine::instance().setBackend(std::move(backend));
        game::setDesktopHostBridge(&host_);
    }
    void TearDown() override {
        resetDirector();
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        game::setDesktopHostBridge(nullptr);
        engine::AudioEngine::instance().setBackend(nullptr);
        engine::Application::setTargetPlatformOverride(std::nullopt);
        StoreFixture::TearDown();
    }

    static void resetDirector() {
        engine::Director& director = engine::Director::instance();
        director.end();
        director.resume();
        director.getActionManager().removeAllActions();
        director.getScheduler().unscheduleAll();
        director.getTouchDispatcher().removeAllHandlers();
        engine::AutoreleasePool::instance().drain();
    }

    /// Emulates the device and loads the sheets the launch keeps loaded.
    void useDevice(const Device& device) {
        engine::Application::setTargetPlatformOverride(device.platform);
        engine::Director& director = engine::Director::instance();
        director.setContentScaleFactor(device.contentScale);
        director.setFrameSize({device.width * device.contentScale, device.height * device.contentScale});
        bool small = device.platform == engine::TargetPlatform::IPhone && device.contentScale == 1;
        director.setResourceDirectory(small ? "iphone" : "iphonehd");
        for (const char* sheet : {"main_gameimage.plist", "main_gameimage2.plist", "help_gameimage.plist"}) {
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
        }
    }

    /// Runs the scene and its first frame.
    void run(engine::Scene* scene) {
        engine::Director::instance().runWithScene(scene);
        step(1.0 / 60);
    }
    /// The first child of the running scene, as a T (null while a transition runs).
    template <class T> T* screen() const {
        engine::Scene* scene = engine::Director::instance().getRunningScene();
        if (scene == nullptr || scene->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    /// Frames of 1/60 s until `seconds` have passed (at least one frame).
    static void step(double seconds) {
        int frames = std::max(1, static_cast<int>(seconds * 60 + 0.5));
        for (int i = 0; i < frames; ++i) {
            engine::Director::instance().stepFrame(1.0 / 60);
        }
    }
    /// A finger down and up at a window point.
    static void tap(engine::Point point) {
        enginetest::sendTouches(engine::TouchDispatcher::Phase::Began, {1}, {point});
        enginetest::sendTouches(engine::TouchDispatcher::Phase::Ended, {1}, {point});
    }
    /// A tap on the middle of a node.
    static void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    /// A node's bounding box in window points.
    static engine::Rect worldBox(const engine::Node* node) {
        engine::Rect box = node->boundingBox();
        engine::Node* parent = node->getParent();
        if (parent == nullptr) {
            return box;
        }
        engine::Point a = parent->convertToWorldSpace(box.origin);
        engine::Point b = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        return {a, {b.x - a.x, b.y - a.y}};
    }
    /// Whether the host received a request starting with `prefix`.
    bool hostReceived(const std::string& prefix) const {
        for (const std::string& call : host_.calls) {
            if (call.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<engine::HeadlessGLView> gl_;
    game::GameApplication application_; // the platform query reads the device through it
    engine::RecordingBackend* audio_ = nullptr;
    RecordingHost host_;
};

} // namespace gametest
