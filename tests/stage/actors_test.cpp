// The agent, a guard and a camera on their own, in the running scene.

#include <gmock/gmock.h>

#include <cmath>

#include "StageFixture.h"
#include "engine/actions/Speed.h"
#include "engine/scene/Sprite.h"
#include "save/PrivateUserDefault.h"
#include "stage/EnemyCamObject.h"
#include "stage/EnemyObject.h"
#include "stage/PlayerSprite.h"

using namespace game;

namespace {

using stagetest::StageFixture;

// Creates agents, guards and cameras through their own factories, hangs them on the fixture's
// tower and advances the scene with step, one frame of 1/60 s at a time. What the tests then read
// back is the shown frame, position, rotation, running actions and recorded sounds. Expected times
// are therefore written as frame counts: 0.5 s is step(30). Speeds are read from tagged Speed
// actions, and -1 stands for a tag without one, so a lost loop fails a comparison instead of
// dereferencing null.
float speedOf(engine::Node& node, int tag) {
    auto* speed = dynamic_cast<engine::Speed*>(node.getActionByTag(tag));
    return speed ? speed->getSpeed() : -1;
}

bool shows(const engine::Sprite& sprite, const char* frame) {
    return sprite.isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName(frame));
}

class ActorTest : public StageFixture {
protected:
    // Frames (from 1) in which each footstep sound started, over `frames` frames.
    std::vector<std::pair<int, std::string>> footstepsOver(int frames) {
        // Sounds recorded before the call are skipped by starting at the present count; the event
        // list keeps growing, so after each frame just its new tail is added. Two sounds in one
        // frame give two entries with the same number.
        std::vector<std::pair<int, std::string>> steps;
        std::size_t seen = audio->eventsOf(engine::AudioEventKind::PlayEffect).size();
        for (int f = 1; f <= frames; ++f) {
            step();
            auto played = audio->eventsOf(engine::AudioEventKind::PlayEffect);
            for (; seen < played.size(); ++seen) {
                steps.emplace_back(f, played[seen].file);
            }
        }
        return steps;
    }
};

TEST_F(ActorTest, AnAgentWalksFromItsCreationAtSpeedOne) {
    PlayerSprite* agent = PlayerSprite::create();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->getMoveState(), PlayerMoveStateWalk);
    EXPECT_FLOAT_EQ(speedOf(*agent, PlayerSprite::kWalkActionTag), 1);
    EXPECT_FLOAT_EQ(speedOf(*agent, PlayerSprite::kFootstepActionTag), 1);
    EXPECT_TRUE(shows(*agent, "main_player_1.png"));
    tower->addChild(agent);
    // At speed 1 the walking frames change every 0.05 s and loop without going back to frame 1.
    step(3);
    EXPECT_TRUE(shows(*agent, "main_player_2.png"));
    // 3 + 6 + 3 = 12 frames, or 0.2 s, is one full loop of the four images: image 2 from frame 3,
    // image 4 from frame 9, image 1 again from frame 12.
    step(6);
    EXPECT_TRUE(shows(*agent, "main_player_4.png"));
    step(3);
    EXPECT_TRUE(shows(*agent, "main_player_1.png"));
}

TEST_F(ActorTest, AtSpeedFactorOneFifthTheStepsFallAtAQuarterAndThreeQuartersOfASecond) {
    PlayerSprite* agent = PlayerSprite::create();
    tower->addChild(agent);
    // A factor of 0.2 stretches the loop five times: the first delay of 0.05 s becomes 0.25 s,
    // frame 15, and left and right then follow each other every 0.5 s, or 30 frames.
    agent->changeSpeedFactor(0.2f);
    const auto steps = footstepsOver(120);
    EXPECT_THAT(steps, ::testing::ElementsAre(std::pair{15, std::string("SE_FootL.mp3")},
                                              std::pair{45, std::string("SE_FootR.mp3")},
                                              std::pair{75, std::string("SE_FootL.mp3")},
                                              std::pair{105, std::string("SE_FootR.mp3")}));
    // Each step stops the one before it.
    const auto stops = audio->eventsOf(engine::AudioEventKind::StopEffect);
    // The indexing below needs two entries. The stops run one ahead of the plays: stops[0] comes
    // before any footstep could be cut off, so stops[1] is the one that ends play 0.
    ASSERT_GE(stops.size(), 2u);
    EXPECT_EQ(stops[1].id, audio->eventsOf(engine::AudioEventKind::PlayEffect)[0].id);
    EXPECT_NE(agent->getFootstepEffectId(), 0u);
}

TEST_F(ActorTest, RestartingTheWalkBringsBothLoopsBackToSpeedOneFromTheirStart) {
    PlayerSprite* agent = PlayerSprite::create();
    tower->addChild(agent);
    step(5);
    agent->changeSpeedFactor(0);
    step(10);
    EXPECT_TRUE(shows(*agent, "main_player_2.png"));
    // Setting the walk state again, even though the agent is already walking, replaces the factor
    // of 0 with 1 in both loops.
    agent->setMoveAction(PlayerMoveStateWalk);
    EXPECT_FLOAT_EQ(speedOf(*agent, PlayerSprite::kWalkActionTag), 1);
    EXPECT_FLOAT_EQ(speedOf(*agent, PlayerSprite::kFootstepActionTag), 1);
    step(1);
    EXPECT_TRUE(shows(*agent, "main_player_1.png"));
    // The footstep loop starts again with its first delay: the left step 0.05 s in.
    const auto steps = footstepsOver(3);
    // One frame was already spent on the image check, so frame 2 of this count is the third since
    // the restart: 3/60 = 0.05 s.
    EXPECT_THAT(steps, ::testing::ElementsAre(std::pair{2, std::string("SE_FootL.mp3")}));
}

TEST_F(ActorTest, OnceItsActionsAreStoppedTheSpeedFactorChangesNothing) {
    PlayerSprite* agent = PlayerSprite::create();
    tower->addChild(agent);
    agent->stopAllActions();
    // With the actions gone there is no tagged Speed to adjust; the call must tolerate that and
    // must not start the loops afresh.
    agent->changeSpeedFactor(0.5f);
    EXPECT_EQ(agent->getActionByTag(PlayerSprite::kWalkActionTag), nullptr);
    EXPECT_EQ(agent->numberOfRunningActions(), 0u);
}

TEST_F(ActorTest, WithTheSoundOffFootstepsPlayNothingAndLeaveIdZero) {
    PrivateUserDefault::setSound(false);
    PlayerSprite* agent = PlayerSprite::create();
    tower->addChild(agent);
    // At speed 1 the steps would fall in frames 3, 9, 15, 21 and 27, so 30 frames give five
    // chances to play.
    EXPECT_THAT(footstepsOver(30), ::testing::IsEmpty());
    EXPECT_EQ(agent->getFootstepEffectId(), 0u);
}

// A guard walking right 100 points at 100 points per second, pausing 0.5 s at each end.
class GuardTest : public StageFixture {
protected:
    // Takes the direction as a plain int so that a test can pass a value outside 1 to 4. The
    // starting point (200, 300) is what the position checks below count from.
    EnemyObject* guardOf(int direction, float distance, float speed, float stop = 0.5f, float delay = 0) {
        EnemyObject* guard =
            EnemyObject::createWithType(static_cast<_DirectionType>(direction), distance, speed, stop, delay);
        EXPECT_NE(guard, nullptr);
        guard->setPosition(200, 300);
        tower->addChild(guard);
        return guard;
    }
};

TEST_F(GuardTest, ItsSpritesStandAsTheRoomExpects) {
    EnemyObject* guard = guardOf(1, 100, 100);
    ASSERT_NE(guard->getSprite(), nullptr);
    ASSERT_NE(guard->getSectorSprite(), nullptr);
    EXPECT_EQ(guard->getSprite()->getZOrder(), 2);
    EXPECT_EQ(guard->getSectorSprite()->getZOrder(), 1);
    EXPECT_EQ(guard->getSectorSprite()->getAnchorPoint(), engine::Point(0.5f, 0));
    EXPECT_FLOAT_EQ(guard->getSprite()->getScale(), s());
    EXPECT_FLOAT_EQ(guard->getSectorSprite()->getScale(), s());
    // Rotation counts clockwise from facing up, so right is 90 and left 270. The first entry alone
    // spells out std::pair, since the list's element type is deduced from it.
    for (auto [direction, rotation] : {std::pair{1, 90.f}, {2, 270.f}, {3, 0.f}, {4, 180.f}}) {
        EXPECT_FLOAT_EQ(guardOf(direction, 10, 10)->getRotation(), rotation) << direction;
    }
}

TEST_F(GuardTest, AfterThreeLegsAGuardThatStartedRightFacesLeftAtRotation630) {
    EnemyObject* guard = guardOf(1, 100, 100, 0.5f, 0.25f);
    // Each leg: 1 s of walking, 0.5 s of pause, 0.5 s of turning; each leg after the first starts
    // one frame late (it is started by the previous leg's last call).
    step(15);
    // The delay of 0.25 s is exactly these 15 frames, so the walk of 100 points may not have
    // begun.
    EXPECT_FLOAT_EQ(guard->getPositionX(), 200) << "still waiting its start delay";
    step(60);
    EXPECT_NEAR(guard->getPositionX(), 300, 0.01);
    step(60);
    // A turn adds 180 to the present rotation: 90 + 180 = 270, facing left.
    EXPECT_FLOAT_EQ(guard->getRotation(), 270);
    step(2 * 120 + 1);
    // Two more turns give 270 + 180 + 180 = 630. The rotation grows without being wrapped at 360,
    // so code that wants the facing must take the remainder, as the next check does.
    EXPECT_FLOAT_EQ(guard->getRotation(), 630);
    EXPECT_EQ(static_cast<int>(guard->getRotation()) % 360, 270);
    step(2);
    // The second leg led back to 200 and the third out to 300 again, so any x below 300 shows the
    // fourth under way.
    EXPECT_LT(guard->getPositionX(), 300) << "the fourth leg walks left";
}

TEST_F(GuardTest, AFastGuardsFramesNeverChangeFasterThanEveryTenthOfASecond) {
    // 5 / (v / adjust) would be 0.01 s per frame at this speed.
    EnemyObject* guard = guardOf(1, 10000, 500 * CommonFunction::getAdjustRate());
    engine::Sprite* body = guard->getSprite();
    std::vector<int> changes;
    const engine::SpriteFrame* shown = body->displayFrame();
    for (int f = 1; f <= 40; ++f) {
        step();
        if (body->displayFrame() != shown) {
            shown = body->displayFrame();
            changes.push_back(f);
        }
    }
    // Three changes give at least two gaps to compare; with fewer, the loop below could pass
    // without checking anything.
    ASSERT_GE(changes.size(), 3u);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i] - changes[i - 1], 6) << "0.1 s per frame";
    }
}

TEST_F(GuardTest, WithDistanceZeroAGuardStaysButStillPausesAndTurnsAbout) {
    EnemyObject* guard = guardOf(3, 0, 50, 0.5f);
    // The leg of no length starts and stops its rolling in the same frame, then pauses and turns.
    step(2 + 30 + 30);
    EXPECT_FLOAT_EQ(guard->getRotation(), 180);
    // Tag 3 is looked up after the leg facing up and tag 4 after the one facing down; either one
    // left behind would mean wheels rolling on a guard that stands still.
    EXPECT_EQ(guard->getSprite()->getActionByTag(3), nullptr);
    step(1 + 60);
    EXPECT_FLOAT_EQ(guard->getRotation(), 360);
    EXPECT_EQ(guard->getSprite()->getActionByTag(4), nullptr);
    EXPECT_EQ(guard->getPosition(), engine::Point(200, 300));
}

TEST_F(GuardTest, ADirectionOutsideOneToFourFacesUpAndNeverMoves) {
    EnemyObject* guard = guardOf(7, 100, 100);
    step(300);
    EXPECT_FLOAT_EQ(guard->getRotation(), 0);
    EXPECT_EQ(guard->getPosition(), engine::Point(200, 300));
    // Beyond standing still for 5 s, the guard must have no action queued at all, so no pause or
    // turn either.
    EXPECT_EQ(guard->numberOfRunningActions(), 0u);
}

class CameraTest : public StageFixture {
protected:
    // The start delay is fixed at 0 and no position is set, since these tests look at the sector's
    // angle.
    EnemyCamObject* cameraOf(int type, float start, float move, float speed, float stop = 0.5f) {
        EnemyCamObject* camera = EnemyCamObject::createWithType(type, start, move, speed, stop, 0);
        EXPECT_NE(camera, nullptr);
        tower->addChild(camera);
        return camera;
    }
};

TEST_F(CameraTest, TheBodyHangsOnItsWallAndTheSectorRestsByType) {
    EnemyCamObject* left = cameraOf(1, 0, 30, 360);
    EnemyCamObject* right = cameraOf(2, 0, 30, 360);
    // Made without cameraOf, which expects a camera and adds it to the tower; here null is the
    // wanted result, as the type number is part of the frame name.
    EnemyCamObject* other = EnemyCamObject::createWithType(3, 20, 30, 360, 0.5f, 0);
    EXPECT_EQ(left->getSprite()->getAnchorPoint(), engine::Point(0, 0.5f));
    EXPECT_EQ(right->getSprite()->getAnchorPoint(), engine::Point(1, 0.5f));
    EXPECT_EQ(other, nullptr) << "there is no frame main_enemy3.png";
    EXPECT_FLOAT_EQ(left->getCircleSprite()->getRotation(), 90);
    EXPECT_FLOAT_EQ(right->getCircleSprite()->getRotation(), 270);
    EXPECT_EQ(left->getSprite()->getZOrder(), 3);
    EXPECT_EQ(left->getCircleSprite()->getZOrder(), 2);
}

// The speed is not in degrees per second: at such a rate 45 degrees would take an eighth of a
// second, yet each angle here takes 60 frames.
TEST_F(CameraTest, AtSpeed360ASweepTakesOneSecondWhateverTheAngle) {
    for (float move : {45.f, 120.f, -80.f}) {
        SCOPED_TRACE(move);
        EnemyCamObject* camera = cameraOf(1, 0, move, 360, 0.5f);
        step(1 + 60);
        EXPECT_NEAR(camera->getCircleSprite()->getRotation(), 90 + move, 1e-3);
        // 30 frames of pause and 30 of the way back leave half the angle: for 120 the sector goes
        // 90, 210, 150 and, after 30 more, 90.
        step(30 + 30);
        EXPECT_NEAR(camera->getCircleSprite()->getRotation(), 90 + move / 2, 1e-3);
        step(30 + 30);
        EXPECT_NEAR(camera->getCircleSprite()->getRotation(), 90, 1e-3);
        camera->removeFromParent();
    }
}

TEST_F(CameraTest, ANegativeAngleSweepsCounterClockwiseFirst) {
    EnemyCamObject* camera = cameraOf(2, 0, -60, 360);
    step(1 + 30);
    // Half a sweep from the rest angle of a right-hand camera: 270 - 60 / 2 = 240.
    EXPECT_NEAR(camera->getCircleSprite()->getRotation(), 240, 1e-3);
}

TEST_F(CameraTest, MoveAngleZeroKeepsTheSectorAtRestThroughItsCycle) {
    EnemyCamObject* camera = cameraOf(1, 15, 0, 360);
    // Sweep, pause and sweep back take 60 + 30 + 60 = 150 frames, so at 200 the cycle must have
    // gone on past its first return. The rest angle is 90 + 15 = 105.
    step(200);
    EXPECT_FLOAT_EQ(camera->getCircleSprite()->getRotation(), 105);
    EXPECT_NE(camera->getCircleSprite()->numberOfRunningActions(), 0u);
}

} // namespace
