// The touch input of a run through the real director and touch dispatch, under a game scene.

#include <gtest/gtest.h>

#include <vector>

#include "../engine/EngineTestSupport.h"
#include "ScreenFixture.h"
#include "play/GameLayer.h"
#include "play/HelloWorld.h"
#include "play/InputLayer.h"

using namespace game;

namespace {

using enginetest::sendTouches;
using Phase = engine::TouchDispatcher::Phase;

/// Stands where the stage sequencer stands and keeps the reports it receives.
class ReportsLayer : public engine::Layer, public TouchStatusReceiver {
public:
    static ReportsLayer* create() { return engine::createAutoreleased<ReportsLayer>(&ReportsLayer::init); }
    void touchStatusDidChanged(_TouchStatus status) override { reports.push_back(status); }
    std::vector<_TouchStatus> reports;
};

// Runs a normal game scene, then puts a ReportsLayer with an InputLayer below it in the place of
// the game layer. Touches go through the real dispatcher to the input layer, and its reports end
// in the parent's list, which the tests compare.
class TouchInput : public gametest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useDevice(gametest::kAndroidPortrait);
        run(HelloWorld::sceneWithGameMode(GameModeNormal, false));
        game_ = screen<HelloWorld>();
        // A fatal failure here keeps the test body from running with a null scene.
        ASSERT_NE(game_, nullptr);
        // A stand-in for the stage sequencer, which takes the reports and does nothing with them.
        game_->removeChildByTag(HelloWorld::kGameLayerTag);
        sequencer_ = ReportsLayer::create();
        input_ = InputLayer::create();
        sequencer_->addChild(input_, 100, GameLayer::kInputLayerTag);
        game_->addChild(sequencer_, 1, HelloWorld::kGameLayerTag);
        input_->setTouchEnabled(true);
    }
    // A complete tap of finger 1 at one point. It ends before the next one begins, so several
    // calls in a row are separate touches.
    static void touch(engine::Point point) {
        sendTouches(Phase::Began, {1}, {point});
        sendTouches(Phase::Ended, {1}, {point});
    }

    // Plain pointers into the running scene; they must not be used once resetDirector() has taken
    // that scene away.
    HelloWorld* game_ = nullptr;
    ReportsLayer* sequencer_ = nullptr;
    InputLayer* input_ = nullptr;
};

TEST_F(TouchInput, TheFirstTouchStartsTheRunEvenOnThePauseButtonAndIsNotClassified) {
    // The first child of the pause menu is the button itself, so the tap lands where a pause would
    // normally be asked for.
    engine::Node* pause = game_->getChildByTag(HelloWorld::kPauseMenuTag)->getChildren().at(0);
    tap(pause);
    EXPECT_TRUE(game_->getIsGameStart());
    EXPECT_FALSE(game_->getPauseLayer()->isVisible()) << "the first touch does not pause";
    EXPECT_TRUE(sequencer_->reports.empty());
    // The starting touch is not even remembered as a status, so the next touch is the first one to
    // be classified.
    EXPECT_EQ(input_->getTouchStatus(), TouchStatusNone);
    touch({600, 600});
    EXPECT_EQ(sequencer_->reports, (std::vector<_TouchStatus>{TouchStatusRight}));
}

// The middle line x = 360 belongs to the left half and 360.5 to the right; y = 1280 is still
// inside. The order of the cases matters: (100, 1300) expects right because (720, 0) came just
// before it, although x = 100 would be left inside the window.
TEST_F(TouchInput, EachTouchIsClassifiedByTheHalfItBeginsIn) {
    touch({10, 10}); // starts the run
    struct Case {
        engine::Point point;
        _TouchStatus status;
    };
    // Above the top edge lies in neither half: the last status is sent again.
    const Case cases[] = {{{0, 0}, TouchStatusLeft},          {{360, 640}, TouchStatusLeft},
                          {{360.5f, 1280}, TouchStatusRight}, {{720, 0}, TouchStatusRight},
                          {{100, 1300}, TouchStatusRight},    {{359, 5}, TouchStatusLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        sequencer_->reports.clear();
        touch(c.point);
        EXPECT_EQ(sequencer_->reports, (std::vector<_TouchStatus>{c.status}));
    }
}

// The starting touch leaves no status behind, so the repeated last status is still none. A report
// is sent all the same.
TEST_F(TouchInput, OutsideBothHalvesBeforeAnyClassificationSendsNone) {
    touch({10, 10});
    touch({100, 1300});
    EXPECT_EQ(sequencer_->reports, (std::vector<_TouchStatus>{TouchStatusNone}));
}

TEST_F(TouchInput, MovingLiftingAndOtherFingersSendNothing) {
    touch({10, 10});
    sequencer_->reports.clear();
    // Both fingers begin in one event, one in each half. The single left report comes from the
    // first finger.
    sendTouches(Phase::Began, {1, 2}, {{100, 100}, {700, 100}});
    EXPECT_EQ(sequencer_->reports, (std::vector<_TouchStatus>{TouchStatusLeft})) << "the first touch only";
    // The fingers swap halves and then lift there, which would show up as new reports if moves or
    // lifts were classified.
    sendTouches(Phase::Moved, {1, 2}, {{700, 100}, {10, 100}});
    sendTouches(Phase::Ended, {1, 2}, {{700, 100}, {10, 100}});
    EXPECT_EQ(sequencer_->reports.size(), 1u);
}

TEST_F(TouchInput, WhilePausedTouchesAreStillReportedAndAfterTheEndNone) {
    touch({10, 10});
    game_->pauseGame();
    sequencer_->reports.clear();
    touch({700, 10});
    EXPECT_EQ(sequencer_->reports, (std::vector<_TouchStatus>{TouchStatusRight}));

    // The director runs again before the run is ended, so the end is not tested in the paused
    // state.
    engine::Director::instance().resume();
    game_->gameEnd(false);
    EXPECT_FALSE(input_->isTouchEnabled());
    sequencer_->reports.clear();
    // Calling the handler directly goes round the dispatcher. The empty list therefore shows that
    // the layer itself ignores touches after the end, not merely that its touch input was switched
    // off.
    input_->xtTouchesBegan({10, 10}); // as if a touch still arrived
    EXPECT_TRUE(sequencer_->reports.empty());
}

TEST_F(TouchInput, WithoutAGameSceneTouchesDoNothing) {
    // These two layers never enter a scene, so the references held here are what keeps them alive
    // when the director is reset.
    engine::RefPtr<ReportsLayer> parent = ReportsLayer::create();
    engine::RefPtr<InputLayer> lone = InputLayer::create();
    parent->addChild(lone.get());
    resetDirector(); // the game scene goes
    ASSERT_EQ(HelloWorld::sharedHelloWorldLayer(), nullptr);
    // The parent is a valid receiver, so silence here comes from the absent game scene and not
    // from having nobody to report to.
    lone->xtTouchesBegan({10, 10});
    EXPECT_FALSE(lone->isInGame());
    EXPECT_TRUE(parent->reports.empty());
}

} // namespace
