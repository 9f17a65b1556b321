// A room in play: the tilt moves the agent, walls, gates and boxes stop it, the tower scrolls, and
// the exit opening clears the room and walks the agent out.

#include <gmock/gmock.h>

#include "StageFixture.h"
#include "engine/actions/Speed.h"
#include "engine/base/Array.h"
#include "engine/scene/Sprite.h"
#include "stage/EnemyCamObject.h"
#include "stage/EnemyObject.h"
#include "stage/PlayerSprite.h"
#include "stage/definition/StageGeometry.h"

using namespace game;

namespace {

using engine::Point;
using stagetest::entry;
using stagetest::kFrame;
using stagetest::roomOf;
using stagetest::StageFixture;

// Steps a room one frame at a time and compares how far the agent went with the step its tilt
// should give, near walls, gates and boxes and in the open. RoomPlayTest starts a one-room stage
// with the agent placed, and its move sets a tilt, steps once and returns the distance covered;
// BoxPlayTest adds a box and the block around it. walkPace reads the speed of the agent's walking
// action and gives -1 when there is none, which tells stopped loops from a pace of 0. The last
// tests follow the walk in, the clearing and the capture.
float walkPace(PlayerSprite& agent) {
    auto* speed = dynamic_cast<engine::Speed*>(agent.getActionByTag(PlayerSprite::kWalkActionTag));
    return speed ? speed->getSpeed() : -1;
}

// An empty room of `floors` tiles (or one with a box in the middle), started, with the agent placed.
class RoomPlayTest : public StageFixture {
protected:
    StageLayer* playRoom(int floors, Point agentAt, std::vector<engine::Dictionary*> boxes = {}) {
        // Only ROOM_2 is replaced, so the room must be added as number 2. The agent is moved
        // before start, so no frame of play sees it at its usual place.
        useStage([&](engine::Dictionary& stage) { stage.setObject(roomOf(floors, boxes, {}, {}), "ROOM_2"); });
        StageLayer* room = addRoom(2);
        EXPECT_NE(room, nullptr);
        agent = room->getPlayerSprite();
        agent->setPosition(agentAt);
        start(room);
        return room;
    }
    // One frame of play under a tilt; returns how far the agent went.
    Point move(double x, double y) {
        const Point before = agent->getPosition();
        tilt(x, y);
        step();
        return agent->getPosition() - before;
    }
    // The full step of one frame.
    static float full() { return 300 * static_cast<float>(kFrame) * a(); }

    PlayerSprite* agent = nullptr;
};

TEST_F(RoomPlayTest, TheTiltGivesTheStepThroughADeadZoneAndAClamp) {
    playRoom(1, {360, 540});
    EXPECT_POINT_NEAR(move(0.09, 0.09), Point(0, 0));
    // A tilt of 0.5 gives 0.6 of the full step. At that ratio 0.84 would give 1.008, which the
    // clamp holds at 1.
    EXPECT_POINT_NEAR(move(0.5, 0), Point(0.6f * 300 * static_cast<float>(kFrame) * a(), 0));
    EXPECT_POINT_NEAR(move(0.84, 0), Point(full(), 0));
    // Each axis is clamped by itself, so a diagonal tilt goes a full step both ways.
    EXPECT_POINT_NEAR(move(-1.3, 0.84), Point(-full(), full()));
}

TEST_F(RoomPlayTest, ASmallTiltTurnsTheAgentAndWalksItOnTheSpot) {
    playRoom(1, {360, 540});
    // 0.05 is inside the dead zone for moving but still turns the agent, and the walking pace
    // takes the size of the tilt.
    EXPECT_POINT_NEAR(move(0.05, 0), Point(0, 0));
    EXPECT_FLOAT_EQ(agent->getRotation(), 90);
    EXPECT_FLOAT_EQ(walkPace(*agent), 0.05f);
    move(0, -0.5);
    EXPECT_FLOAT_EQ(stagetest::heading(agent->getRotation()), 180);
    // Level: the facing stays and the walking frames freeze.
    EXPECT_POINT_NEAR(move(0.005, -0.009), Point(0, 0));
    EXPECT_FLOAT_EQ(stagetest::heading(agent->getRotation()), 180);
    EXPECT_FLOAT_EQ(walkPace(*agent), 0);
}

TEST_F(RoomPlayTest, TheAgentIsDrawnByItsDepth) {
    // The quarter tells cutting from rounding: 99459.75 is cut to 99459, where rounding would give
    // 99460.
    playRoom(1, {360, 540.25f});
    move(0, 0);
    EXPECT_EQ(agent->getZOrder(), 99459); // 100000 - 540.25, cut to a whole number
}

TEST_F(RoomPlayTest, WallsStopOnlyTheSidewaysStep) {
    StageLayer* room = playRoom(1, {0, 540});
    const engine::Rect block = stagedef::wallBlock(room->getWalls()->objectAtIndexAs<engine::Node>(0)->boundingBox());
    // The agent stands 5 points right of the block, less than a full step of 11.25, so the step
    // left would end inside it and is dropped while the step up is kept.
    agent->setPosition(block.getMaxX() + 5, 540);
    EXPECT_POINT_NEAR(move(-1, 1), Point(0, full()));
    EXPECT_POINT_NEAR(move(1, 0), Point(full(), 0));
}

TEST_F(RoomPlayTest, TheEntryGateStopsAStepDownIntoIt) {
    StageLayer* room = playRoom(1, {0, 0});
    const engine::Rect gate = room->getChildByTag(StageLayer::kEntryGateTag)->boundingBox();
    // The agent starts 5 points above a line that lies 10a over the gate. A full step down is 5a,
    // or 11.25 points, and would cross that line, so only the sideways 0.6 of a step remains.
    agent->setPosition(gate.getMidX(), gate.getMaxY() + 10 * a() + 5);
    EXPECT_POINT_NEAR(move(0.5, -1), Point(0.6f * full(), 0));
    EXPECT_POINT_NEAR(move(0, 1), Point(0, full()));
}

TEST_F(RoomPlayTest, ThePostsOfTheExitStopTheStepUpAndTheOpeningClearsTheRoomAsTheAgentMoves) {
    StageLayer* room = playRoom(1, {0, 0});
    const stagedef::ExitGate exit =
        stagedef::exitGateOf(room->getChildByTag(StageLayer::kExitGateTag)->boundingBox(), a());
    // Half a step under the gate, so that a full step up ends half a step inside it, on a post or
    // in the opening depending on x.
    const float below = exit.gate.getMinY() - full() / 2;
    agent->setPosition(exit.leftPost.getMidX(), below);
    EXPECT_POINT_NEAR(move(0, 1), Point(0, 0));
    agent->setPosition(exit.rightPost.getMidX(), below);
    EXPECT_POINT_NEAR(move(0.5, 1), Point(0.6f * full(), 0));
    EXPECT_FALSE(room->getIsCleared());

    agent->setPosition(exit.gate.getMidX(), below);
    // The step into the opening is made in full in the same frame that clears the room.
    EXPECT_POINT_NEAR(move(0, 1), Point(0, full()));
    EXPECT_TRUE(room->getIsCleared());
    // From here the fixed order 7 replaces the depth order, which would be near 100000 and draw
    // the agent over the door.
    EXPECT_EQ(agent->getZOrder(), 7) << "behind the door leaves";
}

class BoxPlayTest : public RoomPlayTest {
protected:
    void SetUp() override {
        RoomPlayTest::SetUp();
        // A filing cabinet (type 2) in the middle of the room.
        StageLayer* room = playRoom(1, {0, 0}, {entry({{"X", "5"}, {"Y", "7"}, {"TYPE", "2"}})});
        box = room->getBoxes()->objectAtIndexAs<engine::Sprite>(0);
        // The block is worked out from the box's bounding box, so the positions taken from inBlock
        // follow the box's size and place.
        block = stagedef::boxBlock(box->boundingBox(), false, false);
    }
    // A point of the block: fractions of its width and height.
    Point inBlock(float fx, float fy) const {
        // (0, 0) is the lower left corner and (1, 1) the upper right. Fractions of 0.05 and 0.95
        // fall in the edge strips, 0.5 in the middle.
        return {block.getMinX() + block.size.width * fx, block.getMinY() + block.size.height * fy};
    }
    engine::Sprite* box = nullptr;
    engine::Rect block;
};

TEST_F(BoxPlayTest, TheBoxIsDrawnByItsYUntilPlayDrawsItByItsTop) {
    EXPECT_EQ(box->getZOrder(), 99496) << "built: 100000 - 7 cells of 72";
    // The first frame of play changes the order to 100000 - (504 + 72) = 99424. An agent whose y
    // is below 576 then has the higher order and is drawn in front of the box.
    move(0, 0);
    EXPECT_EQ(box->getZOrder(), 99424) << "in play: 100000 - (504 + half of 128 pixels at 1.125)";
}

TEST_F(BoxPlayTest, AnEdgeStripStopsTheStepIntoTheBoxOnly) {
    // Into the left strip from the left: the sideways part stops, the agent still slides up.
    agent->setPosition(inBlock(0.05f, 0.5f) - Point(full(), 0));
    // The start is one full step left of the strip, so the sideways part alone would land in it;
    // only that part is dropped.
    EXPECT_POINT_NEAR(move(1, 1), Point(0, full()));
    // Into the top strip from above.
    agent->setPosition(inBlock(0.5f, 0.95f) + Point(0, full()));
    EXPECT_POINT_NEAR(move(-1, -1), Point(-full(), 0));
    // Out of the right strip: nothing stops a step away from the box.
    agent->setPosition(inBlock(0.95f, 0.5f) + Point(full(), 0));
    EXPECT_POINT_NEAR(move(-0.001, 0), Point(0, 0));
    // An agent already inside a strip can leave it, so it is never held fast at the edge of the
    // box.
    agent->setPosition(inBlock(0.98f, 0.5f));
    EXPECT_POINT_NEAR(move(1, 0), Point(full(), 0));
}

TEST_F(BoxPlayTest, ACornerStopsBothPartsAndTheMiddleStopsNothing) {
    // One step up and right would land in the left and the bottom strip at once, so each strip
    // stops its own part.
    agent->setPosition(inBlock(0.05f, 0.05f) - Point(full(), full()));
    EXPECT_POINT_NEAR(move(1, 1), Point(0, 0));
    agent->setPosition(inBlock(0.5f, 0.5f));
    EXPECT_POINT_NEAR(move(1, -1), Point(full(), -full()));
}

TEST_F(RoomPlayTest, TheTowerScrollsOnlyWhileTheAgentIsInTheBand) {
    // Two tiles: 2160 high; the band runs from c = (1280 - 100) / 2 = 590 to 2160 - 1280 + 590 + 100.
    playRoom(2, {360, 1000});
    move(0, 1);
    ASSERT_EQ(tower->scrolls.size(), 1u);
    // The agent's new y and the scroll always add up to 690: at 1011.25 the scroll is -321.25.
    EXPECT_FLOAT_EQ(tower->scrolls[0], 100 - (1000 + full()) + 590);
    // After the step these starts give 511.25, 590, 1581.25 and 1611.25. The second lands on the
    // lower edge itself, which does not scroll, and the others lie outside the band of 590 to
    // 1570.
    for (float y : {500.f, 590 - full(), 1570.f, 1600.f}) {
        SCOPED_TRACE(y);
        tower->scrolls.clear();
        agent->setPosition(360, y);
        move(0, 1);
        EXPECT_TRUE(tower->scrolls.empty());
    }
}

TEST_F(RoomPlayTest, TheWalkInGoesFromTheBottomToTheStartAndStopsOnTheFirstFrame) {
    useStage([](engine::Dictionary&) {});
    StageLayer* room = addRoom(2);
    ASSERT_NE(room, nullptr);
    PlayerSprite* walker = room->getPlayerSprite();
    const Point from = walker->getPosition();
    room->startPlayerAnimation();
    EXPECT_FLOAT_EQ(walkPace(*walker), 0.2f);
    step(24);
    EXPECT_POINT_NEAR(walker->getPosition(), from); // the 0.4 s wait
    const float walk = 75 * CommonFunction::getAdjustRate();
    // Distance over speed, in frames and rounded up: a way of 150 adjusted units at 75 a second
    // takes 2 s, or 120 frames. One more frame is stepped for the stop at the end.
    const int frames = static_cast<int>(std::ceil(from.distance(room->getStartPosition()) / walk * 60));
    step(frames + 1);
    EXPECT_POINT_NEAR(walker->getPosition(), room->getStartPosition());
    EXPECT_FLOAT_EQ(walkPace(*walker), 0);
    EXPECT_TRUE(walker->isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName("main_player_1.png")));
}

TEST_F(RoomPlayTest, ClearingStopsTheWatchersOpensTheDoorAndCallsForTheNextRoom) {
    useStage([](engine::Dictionary& stage) {
        // Guard and camera have no start delay, so both are in motion after the ten frames below
        // and their standing still later proves that clearing stopped them.
        stage.setObject(roomOf(1, {},
                               {entry({{"DIRECTION", "1"}, {"X", "1"}, {"Y", "4"}, {"DISTANCE", "3"}, {"SPEED", "1"},
                                       {"STOPTIME", "1"}, {"STARTDELAY", "0"}})},
                               {entry({{"START_ANGLE", "0"}, {"MOVE_ANGLE", "-60"}, {"X", "0"}, {"Y", "3"},
                                       {"SPEED", "360"}, {"STOPTIME", "1"}, {"STARTDELAY", "0"}})}),
                        "ROOM_1");
    });
    StageLayer* room = addRoom(1);
    ASSERT_NE(room, nullptr);
    agent = room->getPlayerSprite();
    start(room);
    EXPECT_TRUE(tower->running);
    step(10);
    const stagedef::ExitGate exit =
        stagedef::exitGateOf(room->getChildByTag(StageLayer::kExitGateTag)->boundingBox(), a());
    agent->setPosition(exit.gate.getMidX(), exit.gate.getMinY() - 1);
    tilt(0, 1);
    step();
    ASSERT_TRUE(room->getIsCleared());
    auto* guard = room->getEnemies()->objectAtIndexAs<EnemyObject>(0);
    auto* camera = room->getCameras()->objectAtIndexAs<EnemyCamObject>(0);
    // Taken after the clearing frame, so any movement in the 37 frames that follow would show.
    const Point guardAt = guard->getPosition();
    const float sweep = camera->getCircleSprite()->getRotation();
    engine::Node* left = room->getChildByTag(StageLayer::kLeftDoorTag);
    engine::Node* right = room->getChildByTag(StageLayer::kRightDoorTag);
    const Point leftAt = left->getPosition();
    const Point rightAt = right->getPosition();

    step(6 + 30 + 1); // the 0.1 s turn to the door, then the door's 0.5 s
    EXPECT_EQ(guard->getPosition(), guardAt);
    EXPECT_FLOAT_EQ(guard->getSectorSprite()->getScale(), 0);
    EXPECT_EQ(guard->getSectorSprite()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(camera->getCircleSprite()->getRotation(), sweep);
    EXPECT_TRUE(audio->played("SE_DoorOpen.mp3"));
    // Each leaf slides 0.2 of the width to its own side, which is 144 points in a window 720 wide.
    EXPECT_POINT_NEAR(left->getPosition(), leftAt - Point(0.2f * width(), 0));
    EXPECT_POINT_NEAR(right->getPosition(), rightAt + Point(0.2f * width(), 0));
    step(120);
    EXPECT_EQ(tower->standBys, 1);
    EXPECT_FALSE(tower->running);
    EXPECT_GT(agent->getPositionY(), leftAt.y) << "through the door";
}

TEST_F(RoomPlayTest, OnceSeenTheAgentStillTurnsButNeverMovesAgain) {
    StageLayer* room = playRoom(1, {360, 540});
    // Calls the capture directly, so no guard or camera is needed in the room.
    room->find();
    const Point at = agent->getPosition();
    move(1, 0);
    EXPECT_FLOAT_EQ(agent->getRotation(), 90);
    EXPECT_EQ(agent->getPosition(), at);
    EXPECT_FLOAT_EQ(walkPace(*agent), -1) << "its walking loops were stopped";
}

} // namespace
