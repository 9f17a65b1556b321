// The host lifecycle driven through the renderer's natives by a real JVM: first surface, a surface
// made again, background and foreground.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "JvmHost.h"
#include "ScratchDirectory.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/NotificationCenter.h"
#include "engine/director/SharedGLView.h"
#include "engine/platform/jni/HostGLView.h"
#include "engine/director/Acceleration.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "engine/storage/UserDefault.h"
#include "save/PrivateUserDefault.h"
#include "play/HelloWorld.h"
#include "screens/ClearLayer.h"
#include "screens/TitleLayer.h"

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = JvmHost::instance().env();
        renderer_ = JvmHost::instance().newRenderer();
        data_ = scratch_ / "data";
        call("nativeSetPaths", "(Ljava/lang/String;Ljava/lang/String;)V",
             env_->NewStringUTF(PIM_SOURCE_DIR "/assets"), env_->NewStringUTF(data_.c_str()));
    }
    void TearDown() override {
        env_->DeleteLocalRef(renderer_);
        EXPECT_EQ(JvmHost::output().find("WARNING"), std::string::npos) << JvmHost::output();
    }

    template <class... Args>
    void call(const char* name, const char* signature, Args... args) {
        jclass type = env_->GetObjectClass(renderer_);
        jmethodID method = env_->GetMethodID(type, name, signature);
        ASSERT_NE(method, nullptr) << name;
        env_->CallVoidMethod(renderer_, method, args...);
        ASSERT_FALSE(env_->ExceptionCheck()) << name;
        env_->DeleteLocalRef(type);
    }
    void init(int w, int h) { call("nativeInit", "(II)V", static_cast<jint>(w), static_cast<jint>(h)); }
    void render() { call("nativeRender", "()V"); }
    bool keyDown(int code) {
        jclass type = env_->GetObjectClass(renderer_);
        jmethodID method = env_->GetMethodID(type, "nativeKeyDown", "(I)Z");
        bool handled = env_->CallBooleanMethod(renderer_, method, static_cast<jint>(code));
        EXPECT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(type);
        return handled;
    }
    void pause() { call("nativeOnPause", "()V"); }
    void resume() { call("nativeOnResume", "()V"); }

    engine::Image frame() {
        auto* view = dynamic_cast<engine::HostGLView*>(engine::getSharedGLView());
        EXPECT_TRUE(view && view->isHeadless());
        return view->readPixels();
    }
    engine::RecordingBackend* recordAudio() {
        auto backend = std::make_unique<engine::RecordingBackend>();
        engine::RecordingBackend* recording = backend.get();
        engine::AudioEngine::instance().setBackend(std::move(backend));
        return recording;
    }

    JNIEnv* env_ = nullptr;
    jobject renderer_ = nullptr;
    testsupport::ScratchDirectory scratch_;
    std::filesystem::path data_;
};

TEST_F(Lifecycle, TheFirstSurfaceLaunchesTheGameOnTheTitleScreen) {
    EXPECT_EQ(engine::Application::instance(), nullptr);
    init(720, 1280);
    engine::Application* application = engine::Application::instance();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->getTargetPlatform(), engine::TargetPlatform::Android);
    engine::Director& director = engine::Director::instance();
    EXPECT_EQ(director.getWinSize(), engine::Size(720, 1280));
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    render();
    engine::Scene* title = director.getRunningScene();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<TitleLayer*>(title->getChildren()[0]), nullptr);
}

TEST_F(Lifecycle, ASecondSurfaceRebuildsTheGLStateAndKeepsEverythingElse) {
    init(720, 1280);
    // Frozen, so that the title's pulsing badge looks the same in both frames.
    engine::Director::instance().pause();
    render();
    render();
    engine::Image before = frame();
    engine::Application* application = engine::Application::instance();
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    int posted = 0;
    engine::NotificationCenter::instance().addObserver(&posted, "event_come_to_foreground",
                                                       [&posted](engine::Ref*) { ++posted; });
    init(720, 1280);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(engine::Application::instance(), application);
    EXPECT_EQ(engine::Director::instance().getRunningScene(), scene);
    render();
    engine::Image after = frame();
    EXPECT_EQ(after.rgba, before.rgba) << "the frame after the new surface differs";
    engine::NotificationCenter::instance().removeAllObservers(&posted);
}

TEST_F(Lifecycle, ASecondSurfaceOfAnotherSizeIsDrawnWhole) {
    init(720, 1280);
    render();
    init(480, 800);
    EXPECT_EQ(engine::Director::instance().getWinSizeInPixels(), engine::Size(480, 800));
    render();
    engine::Image after = frame();
    EXPECT_EQ(after.width, 480);
    EXPECT_EQ(after.height, 800);
}

TEST_F(Lifecycle, BackgroundOnTheTitlePausesAllAndForegroundResumesIt) {
    init(720, 1280);
    render();
    engine::RecordingBackend* audio = recordAudio();
    engine::AudioEngine::instance().playBackgroundMusic("BGM_Title.mp3", true);
    engine::Director& director = engine::Director::instance();
    pause();
    EXPECT_TRUE(director.isPaused());
    EXPECT_FALSE(director.isAnimating());
    EXPECT_EQ(audio->eventsOf(engine::AudioEventKind::PauseMusic).size(), 1u);
    resume();
    EXPECT_FALSE(director.isPaused());
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(audio->eventsOf(engine::AudioEventKind::ResumeMusic).size(), 1u);

    // With the sound switched off, coming back leaves the music paused.
    PrivateUserDefault::setSound(false);
    pause();
    resume();
    EXPECT_FALSE(director.isPaused());
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(audio->eventsOf(engine::AudioEventKind::ResumeMusic).size(), 1u);
    engine::AudioEngine::instance().setBackend(nullptr);
}

// A layer that keeps what the director hands it.
class RecordingLayer : public engine::Layer {
public:
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override {
        for (engine::Touch* touch : touches) {
            began.push_back(touch->getLocation());
        }
    }
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override { moved += touches.size(); }
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override { ended += touches.size(); }
    void onAccelerometer(const engine::Acceleration* acceleration) override { last = *acceleration; }
    void onKeyBack() override { ++backs; }

    std::vector<engine::Point> began;
    std::size_t moved = 0;
    std::size_t ended = 0;
    engine::Acceleration last;
    int backs = 0;
};

TEST_F(Lifecycle, InputReachesTheGameInTheHostsUnits) {
    init(720, 1280);
    render();
    auto* layer = engine::createAutoreleased<RecordingLayer>(&RecordingLayer::init);
    engine::Director::instance().getRunningScene()->addChild(layer);
    layer->setTouchEnabled(true);
    layer->setAccelerometerEnabled(true);
    layer->setKeypadEnabled(true);

    call("nativeAccelerometer", "(FFFJ)V", 0.25f, 0.5f, -0.75f, static_cast<jlong>(2'000'000'000));
    EXPECT_DOUBLE_EQ(layer->last.x, 0.25);
    EXPECT_DOUBLE_EQ(layer->last.y, 0.5);
    EXPECT_DOUBLE_EQ(layer->last.z, -0.75);
    EXPECT_DOUBLE_EQ(layer->last.timestamp, 2.0);

    // Pixels from the top left become points from the bottom left.
    call("nativeTouchesBegin", "(IFF)V", 0, 10.0f, 20.0f);
    ASSERT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->began[0], engine::Point(10, 1260));
    jintArray ids = env_->NewIntArray(2);
    jfloatArray xs = env_->NewFloatArray(2);
    jfloatArray ys = env_->NewFloatArray(1); // read only as far as the shortest array goes
    call("nativeTouchesMove", "([I[F[F)V", ids, xs, ys);
    EXPECT_EQ(layer->moved, 1u);
    call("nativeTouchesEnd", "(IFF)V", 0, 10.0f, 20.0f);
    EXPECT_EQ(layer->ended, 1u);
    env_->DeleteLocalRef(ids);
    env_->DeleteLocalRef(xs);
    env_->DeleteLocalRef(ys);

    EXPECT_TRUE(keyDown(4));
    EXPECT_EQ(layer->backs, 1);
    EXPECT_FALSE(keyDown(24)); // volume up is not the game's
    render();
}

// The first layer of the running scene, as a T (null during a transition or on another screen).
template <class T> T* runningScreen() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
}

TEST_F(Lifecycle, ARoundThroughTheNativesAsksForEachScreensAdvertisementsInOrder) {
    JvmHost::instance().takeHostCalls();
    init(720, 1280);
    // Frames at the host's pace until the condition holds (at most 20 seconds).
    auto renderUntil = [this](const std::function<bool()>& done) {
        auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            render();
        }
        return done();
    };
    // A tap at a point of the 720 x 1280 window, y up, in the host's pixels (y down).
    auto tap = [this](float x, float y) {
        call("nativeTouchesBegin", "(IFF)V", 0, x, 1280 - y);
        call("nativeTouchesEnd", "(IFF)V", 0, x, 1280 - y);
    };
    ASSERT_TRUE(renderUntil([] { return runningScreen<TitleLayer>() != nullptr; }));
    render();
    tap(190, 397); // start
    ASSERT_TRUE(renderUntil([] { return runningScreen<HelloWorld>() != nullptr; }));
    render();
    tap(360, 640); // the first touch
    EXPECT_TRUE(runningScreen<HelloWorld>()->getIsGameStart());
    // Forward into room 1's guard until the result screen comes.
    ASSERT_TRUE(renderUntil([this] {
        call("nativeAccelerometer", "(FFFJ)V", 0.0f, 0.5f, -0.8f, static_cast<jlong>(0));
        return runningScreen<ClearLayer>() != nullptr;
    }));
    call("nativeAccelerometer", "(FFFJ)V", 0.0f, 0.0f, -1.0f, static_cast<jlong>(0));
    render();
    tap(510, 268); // continue
    ASSERT_TRUE(renderUntil([] { return runningScreen<HelloWorld>() != nullptr; }));
    render();
    render();
    pause(); // before the first touch: no pause screen
    resume();
    EXPECT_FALSE(runningScreen<HelloWorld>()->getPauseLayer()->isVisible());
    EXPECT_FALSE(engine::Director::instance().isPaused());
    tap(360, 640); // the first touch
    render();
    pause(); // during the run: it waits behind the pause screen
    resume();
    EXPECT_TRUE(runningScreen<HelloWorld>()->getPauseLayer()->isVisible());
    EXPECT_TRUE(engine::Director::instance().isPaused());
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    render();
    tap(360, 640); // back to the title
    ASSERT_TRUE(renderUntil([] { return runningScreen<TitleLayer>() != nullptr; }));

    const std::string title = "showAd\nshowGenuineAd:0\nshowIconAd:1\n";
    const std::string game = "showAd\nshowGenuineAd:0\ngenuineAdPreparation\nshowIconAd:0\n";
    const std::string result = "showAd\nshowGenuineAd:1\nshowIconAd:2\nshowAidOptionalAd\n";
    std::string expected = title + game + result + game + title;
    expected.pop_back();
    EXPECT_EQ(JvmHost::instance().takeHostCalls(), expected);
}

} // namespace
