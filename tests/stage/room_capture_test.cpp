// Cameras and guards catching the agent, and what follows: the freeze, the turn toward the agent,
// four alarms with red flashes, and the end of the run.

#include <gmock/gmock.h>

#include "StageFixture.h"
#include "engine/base/Array.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "stage/EnemyCamObject.h"
#include "stage/EnemyObject.h"
#include "stage/PlayerSprite.h"
#include "stage/definition/StageGeometry.h"

using namespace game;

namespace {

using engine::Point;
using stagetest::entry;
using stagetest::roomOf;
using stagetest::StageFixture;

// Plays one room per test, with guards and cameras that hold still around the agent, and checks
// what a sighting sets off. playRoom swaps in the room, places the agent and starts play; the test
// then steps frames and reads the tints of sectors and discs, the nodes added to the room, the
// recorded sounds and the tower's counters. Frame numbers matter: the sighting falls in the first
// frame, and the actions it adds run from the second frame on.
constexpr engine::Color3B kRed(255, 0, 0);
constexpr engine::Color3B kYellow(255, 255, 0);

// Guards that face right and wait 10 s before walking; cameras pointing right from the left wall.
engine::Dictionary* guardAt(float x, float y) {
    // X and Y are in cells of 32a. The delay of 10 s outlasts the longest run here, 130 frames or
    // about 2.2 s, so a guard still stands at its given place when it is checked.
    return entry({{"DIRECTION", "1"}, {"X", std::to_string(x)}, {"Y", std::to_string(y)}, {"DISTANCE", "2"},
                  {"SPEED", "1"}, {"STOPTIME", "1"}, {"STARTDELAY", "10"}});
}
engine::Dictionary* cameraAt(float y) {
    // The sweep waits as long as the guards do, so the disc keeps the direction of START_ANGLE
    // until a capture turns it.
    return entry({{"START_ANGLE", "0"}, {"MOVE_ANGLE", "30"}, {"X", "0"}, {"Y", std::to_string(y)},
                  {"SPEED", "360"}, {"STOPTIME", "1"}, {"STARTDELAY", "10"}});
}

class CaptureTest : public StageFixture {
protected:
    StageLayer* playRoom(std::vector<engine::Dictionary*> guards, std::vector<engine::Dictionary*> cameras,
                         Point agentAt) {
        // The definition is swapped before addRoom, which builds the room from it, and the agent
        // is moved before start, so that the first frame of play already judges it at agentAt.
        useStage([&](engine::Dictionary& stage) { stage.setObject(roomOf(1, {}, guards, cameras), "ROOM_1"); });
        StageLayer* room = addRoom(1);
        EXPECT_NE(room, nullptr);
        agent = room->getPlayerSprite();
        agent->setPosition(agentAt);
        start(room);
        return room;
    }
    std::vector<engine::LayerColor*> flashes(StageLayer* room) {
        std::vector<engine::LayerColor*> out;
        for (engine::Node* child : room->getChildren()) {
            if (auto* flash = dynamic_cast<engine::LayerColor*>(child)) {
                out.push_back(flash);
            }
        }
        return out;
    }
    // footsteps counts each effect that is not SE_Alarm.mp3, so the difference is the number of
    // alarms: 5 effects with 3 others among them leave 2.
    std::size_t alarms() const { return audio->eventsOf(engine::AudioEventKind::PlayEffect).size() - footsteps(); }
    std::size_t footsteps() const {
        std::size_t n = 0;
        for (const auto& e : audio->eventsOf(engine::AudioEventKind::PlayEffect)) {
            n += e.file != "SE_Alarm.mp3" ? 1 : 0;
        }
        return n;
    }
    static float cell() { return 32 * a(); }

    PlayerSprite* agent = nullptr;
};

TEST_F(CaptureTest, TheAlarmSoundsFourTimesAndTheRunEndsTwoSecondsAfterTheSighting) {
    // A guard 10a below the agent: inside its near circle whatever it faces.
    StageLayer* room = playRoom({guardAt(5, 6)}, {cameraAt(3)}, {5 * 32 * a(), 6 * 32 * a() + 10 * a()});
    std::vector<int> alarmFrames;
    int gameEndFrame = 0;
    std::size_t heard = 0;
    for (int f = 1; f <= 130; ++f) {
        step();
        if (f == 1) {
            ASSERT_TRUE(room->getIsFound());
            EXPECT_EQ(tower->resets, 1);
            auto* sector = room->getEnemies()->objectAtIndexAs<EnemyObject>(0)->getSectorSprite();
            EXPECT_EQ(sector->getColor(), kRed);
            EXPECT_EQ(agent->numberOfRunningActions(), 0u) << "the agent freezes";
            ASSERT_NE(room->getChildByTag(StageLayer::kCaptureEffectTag), nullptr);
        }
        // Added in frame 1, the effect runs its 0.3 s from frame 2 on.
        if (f == 18) {
            // 0.3 s is 18 frames: after frame 18 the effect has run 17 of them, after frame 19 all
            // 18.
            EXPECT_NE(room->getChildByTag(StageLayer::kCaptureEffectTag), nullptr);
        }
        if (f == 19) {
            EXPECT_EQ(room->getChildByTag(StageLayer::kCaptureEffectTag), nullptr) << "gone after 0.3 s";
        }
        // Notes the frame once for each new alarm, so two alarms in one frame would give two
        // entries and fail the list below.
        for (; heard < alarms(); ++heard) {
            alarmFrames.push_back(f);
        }
        if (!gameEndFrame && tower->gameEnds) {
            gameEndFrame = f;
        }
    }
    // Found in frame 1; the alarm sequence steps from frame 2 on: 0, 0.6, 1.2 and 1.8 s, end at 2.0 s.
    EXPECT_THAT(alarmFrames, ::testing::ElementsAre(2, 1 + 36, 1 + 72, 1 + 108));
    // 2.0 s is 120 frames after the sighting in frame 1. The loop runs 9 frames longer, which lets
    // the next check catch a second end.
    EXPECT_EQ(gameEndFrame, 1 + 120);
    EXPECT_EQ(tower->gameEnds, 1);
    const auto lasting = flashes(room);
    ASSERT_EQ(lasting.size(), 1u) << "the last flash stays";
    EXPECT_EQ(lasting[0]->getOpacity(), 128);
    EXPECT_EQ(lasting[0]->getZOrder(), StageLayer::kAlarmFlashZ);
    EXPECT_EQ(lasting[0]->getContentSize(), room->getContentSize());
}

TEST_F(CaptureTest, AfterTheCaptureEveryoneFacesTheAgentAndTheGuardsSectorsAreDoubled) {
    const Point agentAt{5 * cell(), 6 * cell() + 10 * a()};
    StageLayer* room = playRoom({guardAt(5, 6), guardAt(2, 10)}, {cameraAt(3)}, agentAt);
    // One frame for the sighting, then 13 frames, about 0.22 s, by which the turns and the
    // doubling must be over.
    step(1 + 13);
    for (std::size_t i = 0; i < 2; ++i) {
        auto* guard = room->getEnemies()->objectAtIndexAs<EnemyObject>(i);
        // The second guard has to turn as well, though it stands 3 cells to the left of the agent
        // and nearly 4 above it.
        EXPECT_FLOAT_EQ(stagetest::heading(guard->getRotation()),
                        static_cast<float>(stagedef::facingToward(guard->getPosition(), agentAt)));
        EXPECT_FLOAT_EQ(guard->getSectorSprite()->getScale(), 2);
    }
    auto* camera = room->getCameras()->objectAtIndexAs<EnemyCamObject>(0);
    EXPECT_FLOAT_EQ(stagetest::heading(camera->getCircleSprite()->getRotation()),
                    static_cast<float>(stagedef::facingToward(camera->getPosition(), agentAt)));
    EXPECT_EQ(camera->getCircleSprite()->getColor(), engine::Color3B::white()) << "only the camera that saw";
}

TEST_F(CaptureTest, ACameraThatSeesTheAgentSparesTheGuardsTheirLook) {
    // The camera on the left wall at y 3 cells points right: its disc is centred 75a to the right.
    const Point agentAt{75 * a(), 3 * cell()};
    // The guard stands at 1.5 cells, or 48a, in the agent's row and faces right, so the agent at
    // 75a is 27a straight ahead of it.
    StageLayer* room = playRoom({guardAt(1.5f, 3)}, {cameraAt(3)}, agentAt);
    auto* guard = room->getEnemies()->objectAtIndexAs<EnemyObject>(0);
    const std::uint64_t arrival = guard->getOrderOfArrival();
    step();
    ASSERT_TRUE(room->getIsFound());
    EXPECT_EQ(room->getCameras()->objectAtIndexAs<EnemyCamObject>(0)->getCircleSprite()->getColor(), kRed);
    // White is neither the red of a sighting nor the yellow of a look that finds nobody, so it
    // shows that the guard did not look at all.
    EXPECT_EQ(guard->getSectorSprite()->getColor(), engine::Color3B::white()) << "not tinted this frame";
    EXPECT_EQ(guard->getOrderOfArrival(), arrival) << "not reordered this frame";
}

TEST_F(CaptureTest, TwoGuardsSeeingAtOnceBothTurnRedAndTheAlarmRunsTwice) {
    const Point agentAt{5 * cell(), 6 * cell()};
    // Each guard is 0.2 cells, or 6.4a, from the agent, one above it and one to its right, closer
    // than the 10a at which the first test's guard sees whatever it faces.
    StageLayer* room = playRoom({guardAt(5, 6.2f), guardAt(5.2f, 6)}, {}, agentAt);
    // The first frame holds both sightings; in the second both alarm sequences begin, each with
    // its first sound and flash.
    step(2);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(room->getEnemies()->objectAtIndexAs<EnemyObject>(i)->getSectorSprite()->getColor(), kRed);
    }
    EXPECT_EQ(tower->resets, 2);
    EXPECT_EQ(alarms(), 2u);
    EXPECT_EQ(flashes(room).size(), 2u);
    int effects = 0;
    for (engine::Node* child : room->getChildren()) {
        effects += child->getTag() == StageLayer::kCaptureEffectTag ? 1 : 0;
    }
    // The capture effect is added once, however many guards see the agent, unlike the resets,
    // alarms and flashes.
    EXPECT_EQ(effects, 1);
    // Now 127 frames have run, past frame 121 in which both sequences reach their end.
    step(125);
    EXPECT_EQ(tower->gameEnds, 2) << "each alarm ends the run; the tower ends it once";
}

TEST_F(CaptureTest, UnseenGuardsAreYellowAndAnAgentBesideACameraIsSafe) {
    // The agent is 5a from the wall, so it is 70a short of the disc's centre at 75a and outside
    // the disc.
    StageLayer* room = playRoom({guardAt(8, 12)}, {cameraAt(3)}, {5 * a(), 3 * cell()});
    step(3);
    EXPECT_FALSE(room->getIsFound());
    EXPECT_EQ(room->getEnemies()->objectAtIndexAs<EnemyObject>(0)->getSectorSprite()->getColor(), kYellow);
    EXPECT_EQ(tower->resets, 0);
}

} // namespace
