// The tower of rooms: the start room, the tilt that starts a room, the clock, the saved progress,
// the scroll to the next room, the ending, and rooms that cannot be built, with and without a game
// scene.

#include <gmock/gmock.h>

#include "StageFixture.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "play/GameLayer.h"
#include "play/HelloWorld.h"
#include "play/MainStartSprite.h"
#include "save/PrivateUserDefault.h"
#include "stage/PlayerSprite.h"
#include "stage/definition/StageDefinition.h"
#include "stage/definition/StageGeometry.h"

using namespace game;

namespace {

using stagetest::entry;
using stagetest::roomOf;
using stagetest::StageFixture;

// Runs the real GameLayer from its first room to the end of a run and checks the room numbers, the
// clock and the saved progress on the way. startTower puts the layer straight into the scene;
// startTowerInGame puts it under a HelloWorld, which shows score and room and learns how the run
// ended. A test sets the save and the stage first, starts a tower, calls gameStart, and tilts to
// begin the waiting room. clearRoomInPlay and untilHandOver then carry play to the next room, and
// BrokenRoomTest adds rooms that fail to build.
class SequencerTest : public StageFixture {
protected:
    GameLayer* startTower(bool continueRun) {
        // The fixture's own tower leaves the scene first, so that one tower alone is in play. Its
        // pointer is cleared because the removal may free it.
        tower->removeFromParent();
        tower = nullptr;
        game = nullptr;
        layer = GameLayer::createWithContinue(continueRun);
        EXPECT_NE(layer, nullptr);
        if (layer) {
            scene->addChild(layer, 1, 1);
        }
        return layer;
    }
    GameLayer* startTowerInGame(bool continueRun) {
        tower->removeFromParent();
        tower = nullptr;
        game = HelloWorld::createWithGameMode(GameModeNormal, continueRun);
        EXPECT_NE(game, nullptr);
        kept = game; // the result screen replaces it a second after the end
        scene->addChild(game);
        layer = GameLayer::createWithContinue(continueRun);
        EXPECT_NE(layer, nullptr);
        // The result screen takes the layer away together with its game, and tests still read the
        // layer after the end.
        keptLayer = layer;
        if (layer) {
            game->addChild(layer, 1, 1);
        }
        return layer;
    }
    // Index 0 is the room in play. Index 1 exists only from the hand-over until the end of the
    // scroll.
    StageLayer* room(std::size_t i) const { return layer->getStageLayers()->objectAtIndexAs<StageLayer>(i); }
    std::size_t rooms() const { return layer->getStageLayers()->count(); }
    // Counts the rooms in the node tree, while rooms() counts the layer's own list; after a scroll
    // the old room must be gone from both.
    std::size_t roomChildren() const {
        std::size_t n = 0;
        for (engine::Node* child : layer->getChildren()) {
            n += dynamic_cast<StageLayer*>(child) ? 1 : 0;
        }
        return n;
    }
    // Walks the agent of the room in play into the exit opening.
    void clearRoomInPlay() {
        StageLayer* current = room(0);
        const stagedef::ExitGate exit =
            stagedef::exitGateOf(current->getChildByTag(StageLayer::kExitGateTag)->boundingBox(), a());
        // One point under the opening, so a single step up lands inside it.
        current->getPlayerSprite()->setPosition(exit.gate.getMidX(), exit.gate.getMinY() - 1);
        tilt(0, 1);
        step();
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(current->getIsCleared());
    }
    // Frames until the room in play hands over to the next one.
    int untilHandOver(int limit = 600) {
        // Counts frames from 1 and gives -1 when the room number has not changed within the limit,
        // which by default is 600 frames or 10 s.
        const int before = layer->getCurrentStageId();
        for (int f = 1; f <= limit; ++f) {
            step();
            if (layer->getCurrentStageId() != before) {
                return f;
            }
        }
        return -1;
    }
    // Empty rooms, so that play goes unseen.
    void TearDown() override {
        // Both references are dropped before the fixture is torn down, so neither the layer nor
        // the game outlives it.
        keptLayer.reset();
        kept.reset();
        SequencerTest::Base::TearDown();
    }
    using Base = StageFixture;
    // With no guards and no cameras in any of the 15 rooms nothing can catch the agent, so tests
    // may play through them without planning a path.
    void useEmptyRooms() {
        useStage([](engine::Dictionary& stage) {
            for (int id = 1; id <= 15; ++id) {
                stage.setObject(roomOf(1, {}, {}, {}), stagedef::roomKey(id));
            }
        });
    }

    GameLayer* layer = nullptr;
    HelloWorld* game = nullptr;
    // Filled by startTowerInGame alone; the plain pointers above own nothing.
    engine::RefPtr<HelloWorld> kept;
    engine::RefPtr<GameLayer> keptLayer;
};

TEST_F(SequencerTest, ANewRunStartsInRoomOneWithTheClockAtZeroWhateverIsSaved) {
    PrivateUserDefault::setClearRoomNumber(6);
    PrivateUserDefault::setClearedTime(42);
    startTower(false);
    EXPECT_EQ(layer->getCurrentStageId(), 1);
    EXPECT_FLOAT_EQ(layer->getElapsedTime(), 0);
    ASSERT_EQ(rooms(), 1u);
    EXPECT_EQ(room(0)->getStageId(), 1);
    EXPECT_EQ(room(0)->getPosition(), engine::Point(0, CommonFunction::getAdHeight()));
    EXPECT_EQ(room(0)->getZOrder(), 1);
    EXPECT_FALSE(layer->getIsGameRunning());
}

TEST_F(SequencerTest, AContinuedRunStartsAfterTheSavedRoomUnlessTheSaveIsOutOfRange) {
    struct Case {
        int saved;
        int room;
        float time;
    };
    // Saves from 0 to 14 are accepted: play goes on in the room after the saved one and the clock
    // keeps its 100.5 s. Outside that range both start afresh, so 15, the number of the last room,
    // leads to room 1 at time 0.
    for (const Case c : {Case{14, 15, 100.5f}, Case{3, 4, 100.5f}, Case{0, 1, 100.5f}, Case{-1, 1, 0},
                         Case{15, 1, 0}, Case{99, 1, 0}, Case{-7, 1, 0}}) {
        SCOPED_TRACE(c.saved);
        PrivateUserDefault::setClearRoomNumber(c.saved);
        PrivateUserDefault::setClearedTime(100.5f);
        startTowerInGame(true);
        EXPECT_EQ(layer->getCurrentStageId(), c.room);
        EXPECT_FLOAT_EQ(layer->getElapsedTime(), c.time);
        EXPECT_FLOAT_EQ(game->getScore(), c.time) << "the game scene shows the time before the first touch";
        EXPECT_FLOAT_EQ(game->getScore2(), static_cast<float>(c.room));
        EXPECT_EQ(room(0)->getStageId(), c.room);
        // startTowerInGame has cleared the tower pointer and will use it again in the next round,
        // so the device is started anew to give it a tower.
        startDevice(stagetest::kAndroid);
    }
}

TEST_F(SequencerTest, ARunFromAGivenRoomStartsThereWithTheClockAtZeroAndReadsNoSave) {
    PrivateUserDefault::setClearRoomNumber(9);
    PrivateUserDefault::setClearedTime(77);
    tower->removeFromParent();
    tower = nullptr;
    // This call builds the whole scene itself, so the game and the layer are picked out of it
    // instead of coming from a start helper.
    engine::Scene* run = HelloWorld::sceneWithStartStage(GameModeNormal, 5);
    ASSERT_EQ(run->getChildrenCount(), 1u);
    game = dynamic_cast<HelloWorld*>(run->getChildren()[0]);
    ASSERT_NE(game, nullptr);
    layer = dynamic_cast<GameLayer*>(game->getGameLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getCurrentStageId(), 5);
    EXPECT_FLOAT_EQ(layer->getElapsedTime(), 0);
    EXPECT_EQ(room(0)->getStageId(), 5);
    EXPECT_FLOAT_EQ(game->getScore2(), 5);
    EXPECT_FLOAT_EQ(game->getScore(), 0);
    // The saved room is neither used nor overwritten by such a run.
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 9);
}

TEST_F(SequencerTest, OnlyATiltAboveOneTenthStartsTheWaitingRoomAndTakesThePromptAway) {
    startTower(false);
    layer->gameStart();
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    auto* prompt = dynamic_cast<MainStartSprite*>(layer->getChildByTag(GameLayer::kStartSpriteTag));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getZOrder(), GameLayer::kStartSpriteTag);
    EXPECT_EQ(prompt->getPosition(), engine::Point(width() / 2, 1280 * 0.6f));
    EXPECT_FLOAT_EQ(prompt->getScale(), s());
    // The last value lies above 0.1 as a double but not above 0.1 as a float, which is about
    // 0.10000000149, so the limit is the float. A strong backward tilt and the sideways 0.5 do not
    // start the room either.
    for (double y : {0.0, 0.1, -0.9, 0.1000000014}) {
        tilt(0.5, y);
        step();
    }
    EXPECT_FALSE(room(0)->getIsStarted());
    EXPECT_NE(layer->getChildByTag(GameLayer::kStartSpriteTag), nullptr);
    EXPECT_FLOAT_EQ(layer->getElapsedTime(), 0) << "no clock before the start";
    // The room starts within the tilt call itself, before another frame is stepped.
    tilt(0, 0.11);
    EXPECT_TRUE(room(0)->getIsStarted());
    EXPECT_TRUE(layer->getIsGameRunning());
    EXPECT_EQ(layer->getChildByTag(GameLayer::kStartSpriteTag), nullptr);
    step(60);
    EXPECT_NEAR(layer->getElapsedTime(), 1, 1e-4);
}

TEST_F(SequencerTest, TheStartPromptAlternatesItsTwoFramesEveryPointEightSeconds) {
    MainStartSprite* prompt = MainStartSprite::create();
    ASSERT_NE(prompt, nullptr);
    // Keeps the prompt alive after its removal, so that its running actions can still be counted.
    const engine::RefPtr<MainStartSprite> kept(prompt);
    tower->addChild(prompt);
    auto shows = [&](const char* frame) {
        return prompt->isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName(frame));
    };
    EXPECT_TRUE(shows("main_start_1.png"));
    // 48 frames are 0.8 s, the time one picture stays.
    step(48);
    EXPECT_TRUE(shows("main_start_2.png"));
    step(48);
    EXPECT_TRUE(shows("main_start_1.png"));
    prompt->removeFromParentAndCleanup(true);
    EXPECT_EQ(prompt->numberOfRunningActions(), 0u);
}

TEST_F(SequencerTest, AClearedRoomSavesTheProgressAndTheNextRoomScrollsInOnTop) {
    useEmptyRooms();
    startTower(false);
    layer->gameStart();
    tilt(0, 0.5);
    step(30);
    clearRoomInPlay();
    const int handOver = untilHandOver();
    ASSERT_GT(handOver, 0);
    // The clock stands still after the hand-over, so this reading is the time that was saved.
    const float timeAtClear = layer->getElapsedTime();
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 1);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getClearedTime(), timeAtClear);
    ASSERT_EQ(rooms(), 2u);
    EXPECT_EQ(room(1)->getStageId(), 2);
    // The new room's lower edge meets the old one's upper edge, and both then scroll down
    // together.
    EXPECT_FLOAT_EQ(room(1)->getPositionY(), room(0)->boundingBox().getMaxY());
    EXPECT_FALSE(layer->getIsGameRunning()) << "no clock during the scroll";

    // A tilt during the scroll still goes to the old room; the new one waits.
    step(30);
    tilt(0, 0.6);
    EXPECT_FALSE(room(1)->getIsStarted());
    EXPECT_FLOAT_EQ(layer->getElapsedTime(), timeAtClear);
    // With the 30 frames before the tilt this makes 61, one more than a scroll of 1 s needs.
    step(31);
    ASSERT_EQ(rooms(), 1u);
    EXPECT_EQ(roomChildren(), 1u);
    EXPECT_EQ(room(0)->getStageId(), 2);
    EXPECT_FLOAT_EQ(room(0)->getPositionY(), CommonFunction::getAdHeight())
        << "scrolled down to stand above the banner strip, where the first room stood";
    // The same tilt that did nothing during the scroll starts the room now that it stands in
    // place.
    tilt(0, 0.6);
    EXPECT_TRUE(room(0)->getIsStarted());
}

TEST_F(SequencerTest, AfterTheLastRoomTheSaveIsClearedAndTheRunIsCompleteTwoPointEightSecondsLater) {
    useEmptyRooms();
    PrivateUserDefault::setClearRoomNumber(14);
    PrivateUserDefault::setClearedTime(200);
    startTowerInGame(true);
    layer->gameStart();
    tilt(0, 0.5);
    step(5);
    // Called directly in place of a walk through the last door, so the frames counted below begin
    // exactly here.
    layer->standByNextStage();
    // A save of 0 makes the next continued run begin in room 1, while the final time is kept.
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 0);
    EXPECT_NEAR(PrivateUserDefault::getClearedTime(), 200 + 5 / 60.0, 1e-3);
    int complete = 0;
    for (int f = 1; f <= 200 && !complete; ++f) {
        step();
        // Holds the first frame in which the run is over, which also ends the loop; 0 means it
        // never ended.
        complete = game->getIsGameOver() ? f : 0;
    }
    // 0.5 s of fade, then 0.2 + 1.5 + 0.6 s of the banner.
    EXPECT_EQ(complete, 168);
    EXPECT_TRUE(audio->played("Jingle_Congratulation.mp3"));
    EXPECT_FALSE(layer->isAccelerometerEnabled());
}

// No footstep over the ending: the agent walking out of the last door goes quiet with the run's end,
// however the device is still tilted.
TEST_F(SequencerTest, NoFootstepSoundsOverTheEnding) {
    useEmptyRooms();
    PrivateUserDefault::setClearRoomNumber(14);
    startTowerInGame(true);
    layer->gameStart();
    tilt(0, 0.5);
    step(150); // past the walk-in
    clearRoomInPlay();
    // The save starts at 14 and turns 0 when the last door is passed, so it marks the moment from
    // which no step may sound.
    for (int f = 0; f < 600 && PrivateUserDefault::getClearRoomNumber() != 0; ++f) {
        step();
    }
    const std::size_t played = audio->eventsOf(engine::AudioEventKind::PlayEffect).size();
    ASSERT_EQ(PrivateUserDefault::getClearRoomNumber(), 0) << "the last door was passed";
    tilt(1, 1); // held all the way through
    step(240);
    const auto effects = audio->eventsOf(engine::AudioEventKind::PlayEffect);
    // Without a later effect the loop below would check nothing and pass.
    ASSERT_GT(effects.size(), played) << "the jingle plays";
    for (std::size_t i = played; i < effects.size(); ++i) {
        // rfind from position 0 matches only at the start of the name, so this looks for the
        // prefix SE_Foot.
        EXPECT_EQ(effects[i].file.rfind("SE_Foot", 0), std::string::npos) << effects[i].file << " at " << i;
    }
}

TEST_F(SequencerTest, ACaptureEndsTheRunAsLostOnceAndSavesNothing) {
    PrivateUserDefault::setClearRoomNumber(2);
    PrivateUserDefault::setClearedTime(30);
    startTowerInGame(true);
    layer->gameStart();
    tilt(0, 0.5);
    step();
    room(0)->find();
    // The end comes 2.0 s, or 120 frames, after the capture: not yet after 119, surely after 121.
    step(119);
    EXPECT_FALSE(game->getIsGameOver());
    step(2);
    EXPECT_TRUE(game->getIsGameOver());
    // The run began in room 3 after a save of 2, and losing it leaves both the room and the time
    // of that save.
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 2);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getClearedTime(), 30);
    EXPECT_FALSE(layer->isAccelerometerEnabled());
}

TEST_F(SequencerTest, WithoutAGameSceneTheRunStillPlaysAndEnds) {
    useEmptyRooms();
    startTower(false);
    layer->gameStart();
    tilt(0, 0.5);
    step(30); // past the walk-in
    clearRoomInPlay();
    ASSERT_GT(untilHandOver(), 0);
    // Long enough for the scroll to finish, so that the capture below happens in the second room.
    step(70);
    ASSERT_EQ(rooms(), 1u);
    tilt(0, 0.5);
    room(0)->find();
    step(130);
    // With no game to ask, the accelerometer being switched off is the sign that the run has
    // ended.
    EXPECT_FALSE(layer->isAccelerometerEnabled());
}

class BrokenRoomTest : public SequencerTest {
protected:
    void breakRoom(int id) {
        useStage([id](engine::Dictionary& stage) {
            for (int r = 1; r <= 15; ++r) {
                stage.setObject(roomOf(1, {}, {}, {}), stagedef::roomKey(r));
            }
            // A room without its FLOOR entry cannot be built. The other 14 stay whole and empty,
            // so a run fails at this room and nowhere earlier.
            stage.dictionaryForKey(stagedef::roomKey(id))->removeObjectForKey("FLOOR");
        });
    }
};

TEST_F(BrokenRoomTest, AStartRoomThatCannotBeBuiltEndsTheRunAsLostOnTheFirstFrame) {
    breakRoom(3);
    PrivateUserDefault::setClearRoomNumber(2);
    PrivateUserDefault::setClearedTime(30);
    // The save of 2 leads to the broken room 3. The layer itself is still created, only with no
    // room in it.
    startTowerInGame(true);
    EXPECT_EQ(rooms(), 0u);
    step();
    EXPECT_TRUE(game->getIsGameOver());
    // Starting and tilting a tower without rooms must do no harm, and the save must stay as it
    // was.
    layer->gameStart();
    tilt(0, 0.9);
    step(5);
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 2);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getClearedTime(), 30);
}

TEST_F(BrokenRoomTest, ANextRoomThatCannotBeBuiltEndsTheRunAsLostAndKeepsTheSave) {
    breakRoom(2);
    PrivateUserDefault::setClearRoomNumber(0);
    PrivateUserDefault::setClearedTime(0);
    startTowerInGame(false);
    layer->gameStart();
    tilt(0, 0.5);
    step(30); // past the walk-in
    clearRoomInPlay();
    step(120);
    EXPECT_TRUE(game->getIsGameOver());
    // The room number and the save move on only when the next room could be built, so clearing
    // room 1 here leaves both unchanged.
    EXPECT_EQ(layer->getCurrentStageId(), 1);
    EXPECT_EQ(rooms(), 1u);
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 0);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getClearedTime(), 0);
}

} // namespace
