// The host lifecycle driven through the renderer's natives by a real JVM: first surface, a surface
// made again, background and foreground.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "JvmHost.h"
#include "ScratchDirectory.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/Array.h"
#include "engine/director/Acceleration.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/NotificationCenter.h"
#include "engine/director/SharedGLView.h"
#include "engine/platform/jni/HostGLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "engine/storage/UserDefault.h"
#include "play/GameLayer.h"
#include "play/HelloWorld.h"
#include "save/PrivateUserDefault.h"
#include "screens/ClearLayer.h"
#include "screens/TitleLayer.h"
#include "stage/PlayerSprite.h"
#include "stage/StageLayer.h"

using namespace game;

namespace {

// The first layer of the running scene, as a T (null during a transition or on another screen).
template <class T> T* runningScreen() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
}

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
    /// One frame; the slowest so far is kept.
    void render() {
        const auto start = std::chrono::steady_clock::now();
        call("nativeRender", "()V");
        slowestFrame_ = std::max(slowestFrame_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    /// Frames at the host's pace until the condition holds (at most 20 seconds).
    bool renderUntil(const std::function<bool()>& done) {
        auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            render();
        }
        return done();
    }
    /// From the first surface through the title's start button to a run begun by the first touch.
    void beginRun() {
        init(720, 1280);
        ASSERT_TRUE(renderUntil([] { return runningScreen<TitleLayer>() != nullptr; }));
        render();
        tap(190, 397); // start
        ASSERT_TRUE(renderUntil([] { return runningScreen<HelloWorld>() != nullptr; }));
        render();
        tap(360, 640); // the first touch
    }
    /// A tap at a point of the 720 x 1280 window, y up, in the host's pixels (y down).
    void tap(float x, float y) {
        call("nativeTouchesBegin", "(IFF)V", 0, x, 1280 - y);
        call("nativeTouchesEnd", "(IFF)V", 0, x, 1280 - y);
    }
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
    double slowestFrame_ = 0; ///< seconds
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

// One finger of a touch event as the game got it: its id and where it is, in points.
struct Finger {
    int id;
    engine::Point at;
    bool operator==(const Finger&) const = default;
};
using Fingers = std::vector<Finger>;

std::ostream& operator<<(std::ostream& out, const Finger& f) {
    return out << f.id << " at (" << f.at.x << ", " << f.at.y << ")";
}

// A layer that keeps what the director hands it, one list of fingers per event.
class RecordingLayer : public engine::Layer {
public:
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override { began.push_back(of(touches)); }
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override { moved.push_back(of(touches)); }
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override { ended.push_back(of(touches)); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override {
        cancelled.push_back(of(touches));
    }
    void onAccelerometer(const engine::Acceleration* acceleration) override { last = *acceleration; }
    void onKeyBack() override { ++backs; }

    std::vector<Fingers> began, moved, ended, cancelled;
    engine::Acceleration last;
    int backs = 0;

private:
    static Fingers of(const std::vector<engine::Touch*>& touches) {
        Fingers fingers;
        for (const engine::Touch* touch : touches) {
            fingers.push_back({touch->getId(), touch->getLocation()});
        }
        return fingers;
    }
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
    EXPECT_EQ(layer->began, std::vector<Fingers>({{{0, {10, 1260}}}}));
    call("nativeTouchesEnd", "(IFF)V", 0, 12.0f, 22.0f);
    EXPECT_EQ(layer->ended, std::vector<Fingers>({{{0, {12, 1258}}}}));

    EXPECT_TRUE(keyDown(4));
    EXPECT_EQ(layer->backs, 1);
    EXPECT_FALSE(keyDown(24)); // volume up is not the game's
    render();
}

// The finger arrays of a move or a cancel are read as far as all three go, and not at all when one is
// missing; each finger moves by its own id to its own point, and only a finger that is down moves or
// is cancelled. A cancelled finger is gone, as an ended one is.
TEST_F(Lifecycle, MovedAndCancelledFingersReachTheGameByIdAsFarAsTheArraysAgree) {
    init(720, 1280);
    render();
    // A scene of its own: no button of the title claims a finger.
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().replaceScene(scene);
    render();
    ASSERT_EQ(engine::Director::instance().getRunningScene(), scene);
    auto* layer = engine::createAutoreleased<RecordingLayer>(&RecordingLayer::init);
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    call("nativeTouchesBegin", "(IFF)V", 3, 100.0f, 200.0f);
    call("nativeTouchesBegin", "(IFF)V", 7, 300.0f, 400.0f);

    auto ints = [this](std::optional<std::vector<jint>> values) -> jintArray {
        if (!values) {
            return nullptr;
        }
        jintArray array = env_->NewIntArray(static_cast<jsize>(values->size()));
        env_->SetIntArrayRegion(array, 0, static_cast<jsize>(values->size()), values->data());
        return array;
    };
    auto floats = [this](std::optional<std::vector<jfloat>> values) -> jfloatArray {
        if (!values) {
            return nullptr;
        }
        jfloatArray array = env_->NewFloatArray(static_cast<jsize>(values->size()));
        env_->SetFloatArrayRegion(array, 0, static_cast<jsize>(values->size()), values->data());
        return array;
    };
    using Ints = std::optional<std::vector<jint>>;
    using Floats = std::optional<std::vector<jfloat>>;
    struct Case {
        const char* what;
        const char* native;
        Ints ids;
        Floats xs, ys;
        std::vector<Fingers> moved, cancelled; // what the layer got from this call
    } cases[] = {
        {"both fingers", "nativeTouchesMove", Ints{{3, 7}}, Floats{{110, 310}}, Floats{{210, 410}},
         {{{3, {110, 1070}}, {7, {310, 870}}}}, {}},
        {"in another order", "nativeTouchesMove", Ints{{7, 3}}, Floats{{320, 120}}, Floats{{420, 220}},
         {{{7, {320, 860}}, {3, {120, 1060}}}}, {}},
        {"ids longer", "nativeTouchesMove", Ints{{7, 3}}, Floats{{330}}, Floats{{430}}, {{{7, {330, 850}}}}, {}},
        {"xs longer", "nativeTouchesMove", Ints{{3}}, Floats{{130, 999}}, Floats{{230, 999}},
         {{{3, {130, 1050}}}}, {}},
        {"ys shorter", "nativeTouchesMove", Ints{{3, 7}}, Floats{{140, 340}}, Floats{{240}},
         {{{3, {140, 1040}}}}, {}},
        {"a finger that is not down", "nativeTouchesMove", Ints{{9, 7}}, Floats{{1, 350}}, Floats{{1, 450}},
         {{{7, {350, 830}}}}, {}},
        {"only fingers that are not down", "nativeTouchesMove", Ints{{9}}, Floats{{1}}, Floats{{1}}, {}, {}},
        {"empty", "nativeTouchesMove", Ints{std::vector<jint>{}}, Floats{std::vector<jfloat>{}},
         Floats{std::vector<jfloat>{}}, {}, {}},
        {"no ids", "nativeTouchesMove", std::nullopt, Floats{{1}}, Floats{{1}}, {}, {}},
        {"no xs", "nativeTouchesMove", Ints{{3}}, std::nullopt, Floats{{1}}, {}, {}},
        {"no ys", "nativeTouchesMove", Ints{{3}}, Floats{{1}}, std::nullopt, {}, {}},
        {"nothing", "nativeTouchesCancel", std::nullopt, std::nullopt, std::nullopt, {}, {}},
        {"no ys", "nativeTouchesCancel", Ints{{3, 7}}, Floats{{1, 1}}, std::nullopt, {}, {}},
        {"one of two, ids longer", "nativeTouchesCancel", Ints{{3, 7}}, Floats{{150}}, Floats{{250}}, {},
         {{{3, {150, 1030}}}}},
        {"the cancelled finger again", "nativeTouchesMove", Ints{{3}}, Floats{{160}}, Floats{{260}}, {}, {}},
        {"the cancelled finger again", "nativeTouchesCancel", Ints{{3}}, Floats{{160}}, Floats{{260}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.native) + ": " + c.what);
        layer->moved.clear();
        layer->cancelled.clear();
        jintArray ids = ints(c.ids);
        jfloatArray xs = floats(c.xs), ys = floats(c.ys);
        call(c.native, "([I[F[F)V", ids, xs, ys);
        EXPECT_EQ(layer->moved, c.moved);
        EXPECT_EQ(layer->cancelled, c.cancelled);
        for (jobject array : {static_cast<jobject>(ids), static_cast<jobject>(xs), static_cast<jobject>(ys)}) {
            env_->DeleteLocalRef(array);
        }
    }
    // The finger left is ended as usual; the cancelled one has nothing to end, and its id is free for
    // a new finger.
    call("nativeTouchesEnd", "(IFF)V", 3, 1.0f, 1.0f);
    call("nativeTouchesEnd", "(IFF)V", 7, 360.0f, 460.0f);
    EXPECT_EQ(layer->ended, std::vector<Fingers>({{{7, {360, 820}}}}));
    call("nativeTouchesBegin", "(IFF)V", 3, 170.0f, 270.0f);
    EXPECT_EQ(layer->began.back(), Fingers({{3, {170, 1010}}}));
    call("nativeTouchesEnd", "(IFF)V", 3, 170.0f, 270.0f);
    render();
}

// A finger the host cancels (the system took the gesture) leaves the button it came down on unpressed.
TEST_F(Lifecycle, AFingerCancelledOnAButtonDoesNotPressIt) {
    init(720, 1280);
    render();
    ASSERT_TRUE(PrivateUserDefault::getSound());
    // The title's sound switch is at (70, 1105) in points from the bottom left.
    jintArray ids = env_->NewIntArray(1);
    jfloatArray xs = env_->NewFloatArray(1);
    jfloatArray ys = env_->NewFloatArray(1);
    const jfloat x = 70, y = 1280 - 1105;
    env_->SetFloatArrayRegion(xs, 0, 1, &x);
    env_->SetFloatArrayRegion(ys, 0, 1, &y);
    call("nativeTouchesBegin", "(IFF)V", 0, x, y);
    call("nativeTouchesCancel", "([I[F[F)V", ids, xs, ys);
    render();
    EXPECT_TRUE(PrivateUserDefault::getSound()) << "the cancelled finger pressed the switch";
    call("nativeTouchesBegin", "(IFF)V", 0, x, y);
    call("nativeTouchesEnd", "(IFF)V", 0, x, y);
    render();
    EXPECT_FALSE(PrivateUserDefault::getSound()) << "a tap on the same place presses it";
    env_->DeleteLocalRef(ids);
    env_->DeleteLocalRef(xs);
    env_->DeleteLocalRef(ys);
}


// A host that hands null for a path (a Java String that is not there) keeps the path it gave before:
// the game still finds its assets, and its saved data stays where it was.
TEST_F(Lifecycle, NullPathsFromTheHostKeepThePathsGivenBefore) {
    const char* signature = "(Ljava/lang/String;Ljava/lang/String;)V";
    call("nativeSetPaths", signature, static_cast<jstring>(nullptr), static_cast<jstring>(nullptr));
    call("nativeSetPaths", signature, static_cast<jstring>(nullptr), env_->NewStringUTF(data_.c_str()));
    call("nativeSetPaths", signature, env_->NewStringUTF(PIM_SOURCE_DIR "/assets"), static_cast<jstring>(nullptr));
    init(720, 1280);
    render();
    EXPECT_NE(runningScreen<TitleLayer>(), nullptr) << "the assets were not found";
    EXPECT_EQ(engine::UserDefault::instance().directory(), data_.string());
    PrivateUserDefault::setSound(false);
    ASSERT_TRUE(engine::UserDefault::instance().flush());
    EXPECT_TRUE(std::filesystem::exists(data_ / engine::UserDefault::kFileName));
}

TEST_F(Lifecycle, ARoundThroughTheNativesAsksForEachScreensAdvertisementsInOrder) {
    JvmHost::instance().takeHostCalls();
    ASSERT_NO_FATAL_FAILURE(beginRun());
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

// Samples and touches no sensor or screen could give, fed through the natives in the middle of a
// room: every frame still finishes at once, the agent is not lost, and under real tilts the run goes
// on to the result screen.
TEST_F(Lifecycle, TiltsAndTouchesBeyondReasonMidRoomLeaveEveryFramePromptAndTheRunGoingOn) {
    auto tilt = [this](float x, float y) { call("nativeAccelerometer", "(FFFJ)V", x, y, -0.8f, static_cast<jlong>(0)); };
    ASSERT_NO_FATAL_FAILURE(beginRun());
    auto* tower = dynamic_cast<GameLayer*>(runningScreen<HelloWorld>()->getGameLayer());
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(renderUntil([&] {
        tilt(0, 0.5f);
        return tower->getIsGameRunning();
    }));
    PlayerSprite* agent = tower->getStageLayers()->objectAtIndexAs<StageLayer>(0)->getPlayerSprite();

    const float inf = std::numeric_limits<float>::infinity();
    for (float wild : {1e7f, 1e30f, inf, -inf, std::nanf("")}) {
        SCOPED_TRACE(wild);
        tilt(wild, wild);
        render();
        tilt(0, 0);
        render();
        jintArray ids = env_->NewIntArray(1);
        jfloatArray xs = env_->NewFloatArray(1);
        jfloatArray ys = env_->NewFloatArray(1);
        env_->SetFloatArrayRegion(xs, 0, 1, &wild);
        env_->SetFloatArrayRegion(ys, 0, 1, &wild);
        call("nativeTouchesBegin", "(IFF)V", 0, wild, wild);
        call("nativeTouchesMove", "([I[F[F)V", ids, xs, ys);
        render();
        call("nativeTouchesEnd", "(IFF)V", 0, wild, wild);
        call("nativeTouchesCancel", "([I[F[F)V", ids, xs, ys);
        render();
        env_->DeleteLocalRef(ids);
        env_->DeleteLocalRef(xs);
        env_->DeleteLocalRef(ys);
        ASSERT_TRUE(std::isfinite(agent->getPositionX()) && std::isfinite(agent->getPositionY()));
        ASSERT_NE(runningScreen<HelloWorld>(), nullptr) << "the run ended";
    }
    // Real tilts steer the agent again, forward into room 1's guard, and the result screen comes.
    const float before = agent->getPositionY();
    tilt(0, 0.5f);
    render();
    render();
    EXPECT_GT(agent->getPositionY(), before);
    EXPECT_TRUE(renderUntil([&] {
        tilt(0, 0.5f);
        return runningScreen<ClearLayer>() != nullptr;
    }));
    // A frame here takes milliseconds; the faults this guards against took minutes or for ever. The
    // bound is far above any frame of a loaded machine's sanitizer build, so only a hang trips it.
    EXPECT_LT(slowestFrame_, 30.0);
}

} // namespace
