/*
 * Drives the shared Director frame by frame and checks what scenes, layers and the renderer see of
 * it. Scenes write their lifecycle calls into a text, layers count their input, and a recording
 * renderer keeps the quads drawn, so each test steps a known time and compares the result. Most of
 * the tests cover scene changes, pausing, frame time, window scale and input; the last two cover
 * the notification centre and the application object. Settings that tests change on shared objects
 * are put back by hand where later tests could notice them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/MoveActions.h"
#include "engine/director/Application.h"
#include "engine/director/NotificationCenter.h"
#include "engine/director/Transition.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Touch.h"

using namespace engine;
using enginetest::RecordingRenderer;

namespace {

/// A scene that writes its lifecycle calls into a shared text and notes its destruction.
struct LoggedScene : Scene {
    // Borrowed from the test: the text has to outlive the scene, which writes to it on each
    // lifecycle call.
    std::string* log = nullptr;
    // May be null, when the test does not ask about the scene's end.
    bool* destroyed = nullptr;
    char name = '?';
    // Each override writes its entry before calling the base, so the text shows the order in which
    // the calls arrive, ahead of whatever the base sets off.
    void onEnter() override {
        *log += std::string(1, name) + ".enter ";
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        *log += std::string(1, name) + ".finish ";
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        *log += std::string(1, name) + ".leave ";
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        *log += std::string(1, name) + ".exit ";
        Scene::onExit();
    }
    ~LoggedScene() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }
    static LoggedScene* create(char name, std::string* log, bool* destroyed = nullptr) {
        auto* scene = createAutoreleased<LoggedScene>(&Scene::init);
        // The init function knows nothing of these fields, so they are filled in here, before the
        // scene can be run: onEnter writes through log without a null check.
        scene->name = name;
        scene->log = log;
        scene->destroyed = destroyed;
        return scene;
    }
};

/// A layer that counts the touches and samples it receives.
struct InputLayer : Layer {
    int touches = 0;
    // Keeps the addresses alone, to show whether the same record is passed each time; the values
    // are copied into xs because a record may be overwritten by the next sample.
    std::vector<const Acceleration*> records;
    std::vector<double> xs;
    int backs = 0;
    int menus = 0;
    static InputLayer* create() { return createAutoreleased<InputLayer>(&Layer::init); }
    void onTouchesBegan(const std::vector<Touch*>& t) override { touches += static_cast<int>(t.size()); }
    void onAccelerometer(const Acceleration* a) override {
        records.push_back(a);
        xs.push_back(a->x);
    }
    void onKeyBack() override { ++backs; }
    void onKeyMenu() override { ++menus; }
};

class DirectorFlowTest : public enginetest::DirectorTest {
protected:
    static void tap(Point p) {
        int id = 1;
        // Raw touches count y from the top of the 480-point window, while points count it from the
        // bottom: the point (10, 10) is sent as y = 470.
        float x = p.x, y = 480 - p.y;
        Director::instance().handleTouchesBegin(&id, &x, &y, 1);
        Director::instance().handleTouchesEnd(&id, &x, &y, 1);
    }
    static constexpr double frame = 1.0 / 60;
    // A running scene and a waiting one, each holding a colour layer whose red value (1, 2) marks it.
    static std::pair<Scene*, Scene*> twoMarkedScenes() {
        Scene* a = runScene();
        a->addChild(LayerColor::create(Color4B(1, 0, 0, 255), 10, 10));
        Scene* b = Scene::create();
        b->addChild(LayerColor::create(Color4B(2, 0, 0, 255), 10, 10));
        return {a, b};
    }
};

TEST_F(DirectorFlowTest, ReplacingWithoutATransitionTakesEffectAtTheNextFrame) {
    std::string log;
    bool firstDestroyed = false;
    Director& director = Director::instance();
    director.runWithScene(LoggedScene::create('A', &log, &firstDestroyed));
    EXPECT_EQ(log, "A.enter A.finish ");
    EXPECT_TRUE(director.isAnimating());
    LoggedScene* b = LoggedScene::create('B', &log);
    director.replaceScene(b);
    // Replacing only notes the next scene; the running one stays until the frame is stepped.
    EXPECT_NE(director.getRunningScene(), b);
    step(frame);
    // Without a transition the old scene has left and exited before the new one enters. With a
    // transition the new scene enters while the old one is still there.
    EXPECT_EQ(log, "A.enter A.finish A.leave A.exit B.enter B.finish ");
    EXPECT_EQ(director.getRunningScene(), b);
    EXPECT_TRUE(firstDestroyed);
    reset(); // the scenes write into this test's text
}

TEST_F(DirectorFlowTest, TransitionsCallTheLifecycleInOrderAndReleaseTheOldScene) {
    struct Case {
        const char* name;
        // Wraps the incoming scene in the transition under test.
        std::function<Scene*(Scene*)> make;
    };
    const Case cases[] = {
        {"fade", [](Scene* s) { return TransitionFade::create(0.8f, s); }},
        {"move in from the top", [](Scene* s) { return TransitionMoveInT::create(0.8f, s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a running scene, so that runWithScene enters A afresh.
        reset();
        std::string log;
        bool oldDestroyed = false;
        Director& director = Director::instance();
        director.runWithScene(LoggedScene::create('A', &log, &oldDestroyed));
        log.clear();
        LoggedScene* b = LoggedScene::create('B', &log);
        director.replaceScene(c.make(b));
        // The first step starts the transition without using up any of its time. The next 47
        // frames reach 47/60 s, and the one after them reaches 48/60 = 0.8 s, the full length.
        step(frame);
        EXPECT_EQ(log, "A.leave B.enter ");
        EXPECT_TRUE(director.isSendingTransition());
        step(frame, 47);
        EXPECT_TRUE(director.isSendingTransition()); // 0.78 s of 0.8
        EXPECT_FALSE(oldDestroyed);
        step(frame);
        // The new scene is told that the transition is over before the old one exits, and the old
        // one is released only after that.
        EXPECT_EQ(log, "A.leave B.enter B.finish A.exit ");
        EXPECT_EQ(director.getRunningScene(), b);
        EXPECT_EQ(b->getPosition(), Point(0, 0));
        EXPECT_TRUE(oldDestroyed);
        // The text and the flag end with this pass of the loop, so the scenes that point to them
        // have to go first.
        reset();
    }
}

TEST_F(DirectorFlowTest, FadeShowsTheOldSceneThenTheNewOneThroughTheColour) {
    RecordingRenderer renderer;
    Director& director = Director::instance();
    director.setRenderer(&renderer);
    auto [a, b] = twoMarkedScenes();
    director.replaceScene(TransitionFade::create(1, b));
    // Reduces each quad to its bottom-left corner: the red value tells whose layer it is (1 for
    // the old scene, 2 for the new, 0 for the fade's cover) and alpha tells how much it hides.
    auto drawn = [&] {
        std::vector<std::pair<int, int>> quads; // red, alpha
        for (const auto& d : renderer.drawn) {
            quads.push_back({d.quad.bl.r, d.quad.bl.a});
        }
        return quads;
    };
    step(0.01); // begins
    step(0.25); // a quarter of the way: the old scene, half covered
    // The cover grows opaque over the first half of the second, so at 0.25 s it is at 0.25 / 0.5
    // of 255, or 127.5, which is drawn as 128.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{1, 255}, {0, 128}}));
    step(0.5); // three quarters: the new scene, half covered
    // The scenes have changed places behind the full cover at 0.5 s. At 0.75 s the cover is half
    // gone again, so its alpha is 128 once more.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{2, 255}, {0, 128}}));
    step(0.25); // done
    // At the end the cover is no longer drawn, not even as a quad with zero alpha.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{2, 255}}));
}

TEST_F(DirectorFlowTest, MoveInFromTheTopSlidesTheNewSceneDownOverTheOldOne) {
    RecordingRenderer renderer;
    Director& director = Director::instance();
    director.setRenderer(&renderer);
    auto [a, b] = twoMarkedScenes();
    director.replaceScene(TransitionMoveInT::create(0.3f, b));
    step(0.01);
    // The new scene starts a whole window height up, just out of sight.
    EXPECT_FLOAT_EQ(b->getPositionY(), 480);
    std::vector<float> heights;
    for (int i = 0; i < 3; ++i) {
        // Three steps of 0.1 s make up the whole 0.3 s, so the last height is the resting place.
        step(0.1);
        heights.push_back(b->getPositionY());
    }
    EXPECT_GT(heights[0], heights[1]);
    EXPECT_GT(heights[0] - heights[1], heights[1] - heights[2]); // slows down
    EXPECT_FLOAT_EQ(heights[2], 0);
    ASSERT_EQ(renderer.drawn.size(), 1u); // the old scene is gone
}

TEST_F(DirectorFlowTest, NoTouchesDuringATransitionAndPauseFreezesIt) {
    Director& director = Director::instance();
    Scene* a = runScene();
    int oldTaps = 0;
    Menu* menu = Menu::create();
    MenuItem* item = MenuItem::create([&](Ref*) { ++oldTaps; });
    // The item is as large as the window, so the touch below lands on it wherever it is.
    item->setContentSize({320, 480});
    item->setPosition(160, 240);
    menu->addChild(item);
    a->addChild(menu);
    Scene* b = Scene::create();
    InputLayer* layer = InputLayer::create();
    layer->setTouchEnabled(true);
    b->addChild(layer);
    // A finger is down on the old scene's item when the transition begins: the item lets go.
    int id = 1;
    float x = 10, y = 10;
    director.handleTouchesBegin(&id, &x, &y, 1);
    EXPECT_TRUE(item->isSelected());
    director.replaceScene(TransitionFade::create(0.5f, b));
    step(frame);
    EXPECT_FALSE(item->isSelected());
    // The finger lifts over the old item, which has already let go, so its call-back must not run;
    // the fresh tap after it must reach neither scene.
    director.handleTouchesEnd(&id, &x, &y, 1);
    tap({10, 10});
    EXPECT_EQ(oldTaps, 0);
    EXPECT_EQ(layer->touches, 0);
    director.pause();
    // These 120 frames are 2 s, four times the length of the fade, so it would be long over if
    // pausing did not hold it.
    step(frame, 120);
    EXPECT_TRUE(director.isSendingTransition());
    director.resume();
    // Thirty frames are 0.5 s exactly; one more leaves room for rounding in the sum of the frame
    // times.
    step(frame, 31);
    EXPECT_FALSE(director.isSendingTransition());
    tap({10, 10});
    EXPECT_EQ(layer->touches, 1);
}

TEST_F(DirectorFlowTest, ASceneReplacingARunningTransitionCompletesItFirst) {
    std::string log;
    Director& director = Director::instance();
    director.runWithScene(LoggedScene::create('A', &log));
    director.replaceScene(TransitionFade::create(1, LoggedScene::create('B', &log)));
    step(frame);
    // Drops what starting A and the transition to B wrote, so that only the second replacement is
    // compared.
    log.clear();
    director.replaceScene(LoggedScene::create('C', &log));
    step(frame);
    // The unfinished transition is first brought to its end, so B finishes and A exits as usual.
    // Only then does B leave for C, which gives each scene its calls in full pairs.
    EXPECT_EQ(log, "B.finish A.exit B.leave B.exit C.enter C.finish ");
    EXPECT_FALSE(director.isSendingTransition());
    reset();
}

TEST_F(DirectorFlowTest, PauseStopsActionsAndUpdatesAndStoppedAnimationStopsFrames) {
    Director& director = Director::instance();
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1, {100, 0}));
    int ticks = 0;
    // An interval of 0 asks for a call on each frame, so ticks counts the frames that reached the
    // scheduler.
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    step(0.1);
    director.pause();
    EXPECT_TRUE(director.isPaused());
    step(0.1, 5);
    // The five paused steps would have moved the node another 50 points.
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(ticks, 1);
    director.resume();
    step(0.1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
    director.stopAnimation();
    step(0.1, 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
    EXPECT_EQ(ticks, 2);
    director.startAnimation();
    step(0.1);
    // Time stepped while stopped is lost, not made up later: the node goes on from 20 to 30
    // instead of jumping ahead by the missed 0.5 s.
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(DirectorFlowTest, WallClockFramesAreCapped) {
    Director& director = Director::instance();
    Scene* scene = runScene();
    // Notes the time that each frame passes to update, which shows the cap from a node's side.
    struct Probe : Node {
        std::vector<float> dts;
        void update(float dt) override { dts.push_back(dt); }
    };
    auto* probe = createAutoreleased<Probe>(&Node::init);
    scene->addChild(probe);
    probe->scheduleUpdate();
    // The cap is set far below the 5 ms sleep, so the second frame is sure to exceed it however
    // the machine is loaded.
    director.setMaxFrameTime(0.001);
    director.mainLoop(); // the first frame after starting has no time
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    director.mainLoop();
    ASSERT_EQ(probe->dts.size(), 2u);
    EXPECT_EQ(probe->dts[0], 0.0f);
    EXPECT_FLOAT_EQ(probe->dts[1], 0.001f);
    // The Director is shared, and a cap of 1 ms would slow the clock of any later test that runs
    // mainLoop.
    director.setMaxFrameTime(1.0 / 15);
}

TEST_F(DirectorFlowTest, WindowSizeFollowsTheContentScale) {
    struct Case {
        const char* name;
        Size pixels;
        bool highResolution;
        bool enable;
        // What enableRetinaDisplay returns: whether the request was met. Turning it off succeeds
        // even where high resolution is not available.
        bool result;
        Size points;
    };
    const Case cases[] = {
        {"phone at one pixel per point", {720, 1280}, false, false, true, {720, 1280}},
        {"high resolution granted", {640, 960}, true, true, true, {320, 480}},
        {"high resolution refused", {320, 480}, false, true, false, {320, 480}},
    };
    Director& director = Director::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that was granted leaves the scale at 2, so each one starts again from 1. With the
        // scale at 2, 640 by 960 pixels become 320 by 480 points.
        director.setContentScaleFactor(1);
        director.setFrameSize(c.pixels);
        director.setHighResolutionAvailable(c.highResolution);
        EXPECT_EQ(director.enableRetinaDisplay(c.enable), c.result);
        EXPECT_EQ(director.getWinSize(), c.points);
        EXPECT_EQ(director.getWinSizeInPixels(), c.pixels);
    }
    director.setHighResolutionAvailable(false);
    director.setContentScaleFactor(1);
}

TEST_F(DirectorFlowTest, OneAccelerationRecordIsRefreshedInPlaceForEveryEnabledLayer) {
    Director& director = Director::instance();
    Scene* scene = runScene();
    InputLayer* on = InputLayer::create();
    InputLayer* off = InputLayer::create();
    on->setAccelerometerEnabled(true);
    scene->addChild(on);
    scene->addChild(off);
    // No parent holds this layer yet, so the RefPtr keeps it alive until it is added.
    RefPtr<InputLayer> waiting = InputLayer::create(); // enabled but not in the scene yet
    waiting->setAccelerometerEnabled(true);
    director.pause(); // samples are delivered while paused
    director.handleAccelerometer(0.1, 0.2, -0.9, 1.0);
    director.handleAccelerometer(0.3, 0.4, -0.8, 1.1);
    ASSERT_EQ(on->records.size(), 2u);
    EXPECT_EQ(on->records[0], on->records[1]);
    EXPECT_EQ(on->xs, (std::vector<double>{0.1, 0.3}));
    // The first address now reads the second sample's y, 0.4 instead of 0.2: a layer that wants to
    // keep a sample has to copy it.
    EXPECT_DOUBLE_EQ(on->records[0]->y, 0.4);
    EXPECT_TRUE(off->records.empty());
    EXPECT_TRUE(waiting->records.empty());
    // Having been enabled earlier is enough: the layer starts to receive samples once it is in the
    // running scene.
    scene->addChild(waiting.get());
    on->setAccelerometerEnabled(false);
    director.handleAccelerometer(0.5, 0, 0, 1.2);
    EXPECT_EQ(on->records.size(), 2u);
    EXPECT_EQ(waiting->xs, (std::vector<double>{0.5}));
    director.resume();
}

TEST_F(DirectorFlowTest, BackAndMenuKeysGoToKeypadLayers) {
    Director& director = Director::instance();
    Scene* scene = runScene();
    // The result says whether a layer took the key. It is false with no layer, with one that has
    // not enabled the keypad, and again after the enabled one has left the scene.
    EXPECT_FALSE(director.handleKeyBack());
    InputLayer* layer = InputLayer::create();
    scene->addChild(layer);
    EXPECT_FALSE(director.handleKeyBack());
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(director.handleKeyBack());
    EXPECT_TRUE(director.handleKeyMenu());
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(layer->menus, 1);
    layer->removeFromParent();
    EXPECT_FALSE(director.handleKeyBack());
}

TEST(NotificationCenterTest, ObserversHearTheirNameAndMayLeaveDuringAPost) {
    NotificationCenter& center = NotificationCenter::instance();
    // The counters' addresses also serve as the observers' identities, so removal has to pass the
    // same address as the registration did.
    int a = 0, b = 0, late = 0;
    Ref* received = nullptr;
    // Changes the list of observers while it is being posted to: a leaves and late joins, yet b,
    // which comes after, must still be called exactly once.
    center.addObserver(&a, "event_come_to_foreground", [&](Ref* object) {
        ++a;
        received = object;
        center.removeObserver(&a, "event_come_to_foreground");
        center.addObserver(&late, "event_come_to_foreground", [&](Ref*) { ++late; });
    });
    center.addObserver(&b, "event_come_to_foreground", [&](Ref*) { ++b; });
    // Adds 100 so that a call under the wrong name could not be mistaken for a rightful one.
    center.addObserver(&b, "other", [&](Ref*) { b += 100; });
    center.postNotification("event_come_to_foreground");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(late, 0); // added during the post
    EXPECT_EQ(received, nullptr);
    center.postNotification("event_come_to_foreground");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(late, 1);
    // One call removes b under both of its names. The call-backs refer to locals of this test, so
    // none may stay in the shared centre after it.
    center.removeAllObservers(&b);
    center.removeAllObservers(&late);
    center.postNotification("event_come_to_foreground");
    center.postNotification("other");
    EXPECT_EQ(b, 2);
}

TEST(ApplicationTest, RunLaunchesAndThePlatformSetsTheTarget) {
    struct Game : Application {
        int launches = 0;
        bool applicationDidFinishLaunching() override {
            ++launches;
            setAnimationInterval(1.0 / 30);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    {
        // The inner block ends the game's life before the last check, which expects the instance
        // to be null again.
        Game game;
        EXPECT_EQ(Application::instance(), &game);
        EXPECT_TRUE(game.run());
        EXPECT_EQ(game.launches, 1);
        EXPECT_DOUBLE_EQ(Director::instance().getAnimationInterval(), 1.0 / 30);
        Application::setTargetPlatformOverride(TargetPlatform::IPhone);
        EXPECT_EQ(game.getTargetPlatform(), TargetPlatform::IPhone);
        // Overrides belong to the class and not to this game, so they would outlast it. Clearing
        // this one brings back the real platform, which the test takes to be Linux.
        Application::setTargetPlatformOverride(std::nullopt);
        EXPECT_EQ(game.getTargetPlatform(), TargetPlatform::Linux);
        Application::setCurrentLanguageOverride(LanguageType::Japanese);
        EXPECT_EQ(game.getCurrentLanguage(), LanguageType::Japanese);
        Application::setCurrentLanguageOverride(std::nullopt);
    }
    EXPECT_EQ(Application::instance(), nullptr);
    Director::instance().setAnimationInterval(1.0 / 60);
}

} // namespace
