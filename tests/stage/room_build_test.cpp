// Rooms built from the stage file: every child in place, scaled, tagged and in depth order, and the
// entries that cannot be built refused with a message that names what is wrong.

#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <tuple>

#include "StageFixture.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Sprite.h"
#include "play/GameLayer.h"
#include "stage/EnemyCamObject.h"
#include "stage/EnemyObject.h"
#include "stage/PlayerSprite.h"
#include "stage/definition/StageDefinition.h"

using namespace game;

namespace {

using stagetest::Device;
using stagetest::entry;
using stagetest::roomOf;
using stagetest::StageFixture;

// Builds rooms through the fixture, either from the stage file as it stands or from one whose
// entries a test has replaced through useStage, and compares the children with numbers worked out
// by hand. The small makers below write entries as text values, and roomOf joins them into a room.
// Faulty entries must give a null room and one log line, which a log sink collects. The last test
// builds all fifteen rooms on each listed device and then plays their tilt plans through a
// GameLayer. A null or non-sprite node counts here as not showing the frame, so a missing child
// fails a check instead of crashing.
bool shows(const engine::Node* node, const char* frame) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName(frame));
}

// X and Y are in cells when the entry goes into room 1, as in these tests. TYPE picks the frame
// main_box_TYPE.png and must have one.
engine::Dictionary* box(const std::string& x, const std::string& y, const std::string& type) {
    return entry({{"X", x}, {"Y", y}, {"TYPE", type}});
}

// A complete, valid guard that walks right; just the position varies. Tests for faults spoil one
// key of it, so that the message can concern that key alone.
engine::Dictionary* guard(const std::string& x, const std::string& y) {
    return entry({{"DIRECTION", "1"}, {"X", x}, {"Y", y}, {"DISTANCE", "2"}, {"SPEED", "1.5"}, {"STOPTIME", "1"},
                  {"STARTDELAY", "0"}});
}

// The entry holds no type: which wall the camera hangs on follows from its X.
engine::Dictionary* camera(const std::string& x, const std::string& y) {
    return entry({{"START_ANGLE", "0"}, {"MOVE_ANGLE", "30"}, {"X", x}, {"Y", y}, {"SPEED", "360"},
                  {"STOPTIME", "1"}, {"STARTDELAY", "0"}});
}

/// A device's numbers, worked out by hand. Android 720 x 1280 has a = 2.25 and s = 1.125; the iPhone
/// 320 x 480 at two pixels a point has a = s = 1 and halves the sheets' pixels. The entry gate
/// (main_back_gate_01.png) is 80 pixels high, the exit gate (gate.png) 150; room 9 has three tiles.
struct Worked {
    float entryTop;      ///< 80 s (android) or 40 (iPhone)
    int entryDepth;      ///< 100000 - entryTop
    engine::Point start; ///< (W/2, entryTop + 15a)
    float tile;          ///< 480a
    float nineHeight;    ///< three tiles
    int exitDepth;       ///< 100000 - nineHeight, the exit gate's top
    float doorY;         ///< the exit gate's bottom + 33/200 of its height (168.75 on android, 75 on iPhone)
};
// The door's height, traced: the exit gate is 150 x 1.125 = 168.75 high, so its bottom is at 3240
// - 168.75 = 3071.25; 33/200 of 168.75 is 27.84375, which gives 3099.09375.
constexpr Worked kAndroidWorked{90, 99910, {360, 123.75f}, 1080, 3240, 96760, 3099.09375f};
// Here the gate's 150 pixels are 75 points: 1440 - 75 = 1365, plus 33/200 of 75 = 12.375, gives
// 1377.375.
constexpr Worked kIPhoneWorked{40, 99960, {160, 55}, 480, 1440, 98560, 1377.375f};

class RoomBuildTest : public StageFixture, public ::testing::WithParamInterface<Device> {
protected:
    // The base fixture is set up first; the device under test is then started before any room is
    // added, since sizes and scales depend on it.
    void SetUp() override {
        StageFixture::SetUp();
        startDevice(GetParam());
    }
    // Any platform other than the iPhone gets the android row, so a further device in this suite
    // needs its own numbers and its own case here.
    static const Worked& worked() {
        return GetParam().platform == engine::TargetPlatform::IPhone ? kIPhoneWorked : kAndroidWorked;
    }
};

TEST_P(RoomBuildTest, RoomOneShowsItsOwnGateAndTheAgentAlreadyAtItsStart) {
    StageLayer* room = addRoom(1);
    ASSERT_NE(room, nullptr);
    engine::Node* gate = room->getChildByTag(StageLayer::kEntryGateTag);
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(shows(gate, "main_back_gate_01.png"));
    EXPECT_EQ(gate->getAnchorPoint(), engine::Point(0.5f, 0));
    EXPECT_FLOAT_EQ(gate->getScale(), s());
    const engine::Rect box = gate->boundingBox();
    EXPECT_FLOAT_EQ(box.getMidX(), width() / 2);
    EXPECT_FLOAT_EQ(box.getMinY(), 0);
    EXPECT_FLOAT_EQ(box.getMaxY(), worked().entryTop);
    // Depth falls as an object's edge rises, here measured at the gate's top: 100000 - 90 = 99910
    // on android.
    EXPECT_EQ(gate->getZOrder(), worked().entryDepth);
    EXPECT_EQ(room->getStartPosition(), worked().start);

    PlayerSprite* agent = room->getPlayerSprite();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->getPosition(), room->getStartPosition());
    EXPECT_EQ(agent->getZOrder(), 7);
    EXPECT_FLOAT_EQ(agent->getScale(), s());
    EXPECT_EQ(agent->getMoveState(), PlayerMoveStateWalk);
    EXPECT_EQ(room->getStageId(), 1);
    // The agent already stands at its start position although the room has not been started; being
    // placed and being started are separate steps.
    EXPECT_FALSE(room->getIsStarted());
}

TEST_P(RoomBuildTest, OtherRoomsStartTheAgentAtTheBottomCentre) {
    StageLayer* room = addRoom(2);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(shows(room->getChildByTag(StageLayer::kEntryGateTag), "main_back_gate_02.png"));
    PlayerSprite* agent = room->getPlayerSprite();
    // Without room 1's raised start above the gate, the agent's centre line is a third of its own
    // height above the floor's lower edge.
    EXPECT_EQ(agent->getPosition(), engine::Point(width() / 2, agent->boundingBox().size.height / 3));
}

TEST_P(RoomBuildTest, ARoomOfNTilesIsNTilesHighWithTwoWallsPerTile) {
    StageLayer* room = addRoom(9); // three tiles
    ASSERT_NE(room, nullptr);
    EXPECT_FLOAT_EQ(room->getContentSize().height, worked().nineHeight);
    EXPECT_FLOAT_EQ(room->getContentSize().width, width());
    engine::Array* walls = room->getWalls();
    // Three tiles with a left and a right wall each. The list alternates left, right from the
    // bottom tile up, and the loop relies on that order.
    ASSERT_EQ(walls->count(), 6u);
    for (std::size_t i = 0; i < walls->count(); ++i) {
        SCOPED_TRACE(i);
        auto* wall = walls->objectAtIndexAs<engine::Sprite>(i);
        const bool right = i % 2 == 1;
        EXPECT_FLOAT_EQ(wall->getPositionX(), right ? width() : 0);
        // The whole-number division turns the index into the tile: wall 5 is the right one of tile
        // 5 / 2 = 2, at y 2 x 1080 = 2160 on android.
        EXPECT_FLOAT_EQ(wall->getPositionY(), worked().tile * static_cast<float>(i / 2));
        EXPECT_EQ(wall->isFlipX(), right);
        EXPECT_EQ(wall->getZOrder(), 3);
    }
    // The exit gate hangs from the top edge; the door leaves stand a third of the way up its opening.
    engine::Node* exit = room->getChildByTag(StageLayer::kExitGateTag);
    ASSERT_NE(exit, nullptr);
    EXPECT_FLOAT_EQ(exit->boundingBox().getMaxY(), worked().nineHeight);
    EXPECT_EQ(exit->getZOrder(), worked().exitDepth);
    const engine::Rect gate = exit->boundingBox();
    for (int tag : {StageLayer::kLeftDoorTag, StageLayer::kRightDoorTag}) {
        engine::Node* leaf = room->getChildByTag(tag);
        ASSERT_NE(leaf, nullptr);
        // A door leaf uses one number as both tag and depth, so changing the tag constant also
        // changes what the leaf is drawn in front of.
        EXPECT_EQ(leaf->getZOrder(), tag);
        EXPECT_FLOAT_EQ(leaf->getPositionX(), gate.getMidX());
        EXPECT_FLOAT_EQ(leaf->getPositionY(), worked().doorY);
    }
}

TEST_P(RoomBuildTest, RoomsUpToSevenCountInCellsAndLaterRoomsInDesignUnitsCameraYIncluded) {
    // Room 7: guard (5, 10.5) cells, speed 1.3; cameras (0, 9.04) and (10, 21.04) cells.
    StageLayer* seven = addRoom(7);
    ASSERT_NE(seven, nullptr);
    // A cell is 32 design units, 72 on android: the guard of room 7 stands at (360, 756) and walks
    // at 1.3 x 72 = 93.6.
    const float cell = 32 * a();
    auto* guard7 = seven->getEnemies()->objectAtIndexAs<EnemyObject>(0);
    EXPECT_EQ(guard7->getPosition(), engine::Point(5 * cell, 10.5f * cell));
    EXPECT_FLOAT_EQ(guard7->getDistance(), 5 * cell);
    EXPECT_FLOAT_EQ(guard7->getSpeed(), 1.3f * cell);
    auto* camera7 = seven->getCameras()->objectAtIndexAs<EnemyCamObject>(1);
    EXPECT_EQ(camera7->getPosition(), engine::Point(10 * cell, 21.04f * cell));

    // Room 8: guard (160, 432) units, distance 121.5, speed 1.5 cells; camera x 10 cells, y 689.5 units.
    StageLayer* eight = addRoom(8);
    ASSERT_NE(eight, nullptr);
    auto* guard8 = eight->getEnemies()->objectAtIndexAs<EnemyObject>(0);
    EXPECT_EQ(guard8->getPosition(), engine::Point(160 * a(), 432 * a()));
    // The distance is now in design units, 121.5 x 2.25 = 273.375 on android, whereas the speed
    // checked next is still counted in cells: 1.5 x 72 = 108.
    EXPECT_FLOAT_EQ(guard8->getDistance(), 121.5f * a());
    EXPECT_FLOAT_EQ(guard8->getSpeed(), 1.5f * cell);
    auto* camera8 = eight->getCameras()->objectAtIndexAs<EnemyCamObject>(0);
    // The two coordinates use different units: x stays in cells, 10 x 72 = 720 on android, while y
    // is in design units, 689.5 x 2.25 = 1551.375.
    EXPECT_EQ(camera8->getPosition(), engine::Point(10 * cell, 689.5f * a()));
    auto* box8 = eight->getBoxes()->objectAtIndexAs<engine::Node>(0);
    EXPECT_EQ(box8->getPosition(), engine::Point(44 * a(), 256 * a()));
}

// Test names must be unique within a suite, and this one tells devices apart by platform alone, so
// two devices of one platform would clash.
INSTANTIATE_TEST_SUITE_P(Devices, RoomBuildTest, ::testing::Values(stagetest::kAndroid, stagetest::kIPhone),
                         [](const auto& info) { return std::string(info.param.platform == engine::TargetPlatform::IPhone ? "IPhone" : "Android"); });

class RoomObjectsTest : public StageFixture {};

TEST_F(RoomObjectsTest, DesksLeftOfTheMiddleAreMirroredAndEveryBoxIsTaggedByType) {
    // The android window is 720 wide, 10 cells of 72: x 5 cells is the middle. A box's depth is
    // 100000 - y cut to a whole number: y 12.005 cells is 864.36, depth 99135.64, so 99135.
    useStage([](engine::Dictionary& stage) {
        stage.setObject(roomOf(1, {box("2", "6", "1"), box("5", "6", "1"), box("4.99", "8", "1"), box("2", "10", "2"),
                                   box("3", "12.005", "3")},
                               {}, {}),
                        "ROOM_1");
    });
    StageLayer* room = addRoom(1);
    ASSERT_NE(room, nullptr);
    engine::Array* boxes = room->getBoxes();
    ASSERT_EQ(boxes->count(), 5u);
    // Mirroring needs type 1 and an x strictly below the middle: 4.99 cells is mirrored and 5 is
    // not, nor are the boxes of types 2 and 3, although they stand to the left.
    const bool mirrored[] = {true, false, true, false, false};
    // A box's tag is its type plus 3.
    const int tags[] = {4, 4, 4, 5, 6};
    // With 72 to the cell, y 6 is 432 and gives 99568, y 8 is 576 and gives 99424, y 10 is 720 and
    // gives 99280.
    const int depths[] = {99568, 99568, 99424, 99280, 99135};
    for (std::size_t i = 0; i < boxes->count(); ++i) {
        SCOPED_TRACE(i);
        auto* b = boxes->objectAtIndexAs<engine::Sprite>(i);
        EXPECT_EQ(b->isFlipX(), mirrored[i]);
        EXPECT_EQ(b->getTag(), tags[i]);
        EXPECT_EQ(b->getZOrder(), depths[i]);
        EXPECT_FLOAT_EQ(b->getScale(), s());
        EXPECT_EQ(b->getAnchorPoint(), engine::Point(0.5f, 0.5f));
    }
}

TEST_F(RoomObjectsTest, TheLowerOfTwoObjectsIsDrawnInFront) {
    useStage([](engine::Dictionary& stage) {
        // The higher object is listed first in both lists. For the boxes, y 9 is 648 and gives
        // depth 99352, y 8 is 576 and gives 99424, so the lower one gets the greater depth.
        stage.setObject(roomOf(1, {box("2", "9", "2"), box("2", "8", "2")}, {guard("6", "9"), guard("6", "8")}, {}),
                        "ROOM_1");
    });
    StageLayer* room = addRoom(1);
    ASSERT_NE(room, nullptr);
    auto z = [](engine::Array* list, std::size_t i) { return list->objectAtIndexAs<engine::Node>(i)->getZOrder(); };
    EXPECT_GT(z(room->getBoxes(), 1), z(room->getBoxes(), 0));
    EXPECT_GT(z(room->getEnemies(), 1), z(room->getEnemies(), 0));
    const std::vector<engine::Node*>& drawn = room->getChildren();
    // A place in the children's list stands for the drawing order, a later one being drawn on top.
    // This shows that the depths checked above really order the list.
    auto at = [&](engine::Node* node) { return std::find(drawn.begin(), drawn.end(), node) - drawn.begin(); };
    EXPECT_GT(at(room->getBoxes()->objectAtIndexAs<engine::Node>(1)), at(room->getBoxes()->objectAtIndexAs<engine::Node>(0)));
}

TEST_F(RoomObjectsTest, ACameraOnTheMiddleLineHangsOnTheRightWall) {
    useStage([](engine::Dictionary& stage) {
        // 4.99 cells is 359.28, just left of the middle at 360, and 5 cells is exactly on it; the
        // tie goes to the right wall, whose sector points left at 270.
        stage.setObject(roomOf(1, {}, {}, {camera("4.99", "8"), camera("5", "8")}), "ROOM_1");
    });
    StageLayer* room = addRoom(1);
    ASSERT_NE(room, nullptr);
    auto* left = room->getCameras()->objectAtIndexAs<EnemyCamObject>(0);
    auto* middle = room->getCameras()->objectAtIndexAs<EnemyCamObject>(1);
    EXPECT_FLOAT_EQ(left->getCircleSprite()->getRotation(), 90);
    EXPECT_FLOAT_EQ(middle->getCircleSprite()->getRotation(), 270);
    // Unlike boxes, a camera has a constant depth that does not depend on its y.
    EXPECT_EQ(middle->getZOrder(), StageLayer::kCameraZ);
}

// Lines logged while a room is built.
class RoomFaultTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // Messages are copied into strings, because a string_view need not outlive the call. Other
        // tags are dropped so that the tests can demand an exact list of lines.
        engine::setLogSink([this](engine::LogPriority, std::string_view tag, std::string_view message) {
            if (tag == "STAGE") {
                logged.emplace_back(message);
            }
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be taken out before the fixture goes away.
        // Doing it first also keeps lines logged by the base's teardown out of the list.
        engine::setLogSink({});
        StageFixture::TearDown();
    }
    std::vector<std::string> logged;
};

TEST_F(RoomFaultTest, AnEntryThatCannotBeBuiltGivesNoRoomAndSaysWhy) {
    struct Case {
        const char* name;
        engine::Dictionary* room;
        std::string message;
    };
    // The cases are all built before the first one runs. The messages count entries from 1 within
    // their own list, which is why the second guard is reported as ENEMY 2 after a good first one.
    const Case cases[] = {
        {"no FLOOR", [] { auto* r = roomOf(1, {}, {}, {}); r->removeObjectForKey("FLOOR"); return r; }(),
         "STAGE.plist: ROOM_1: key FLOOR is missing; the room is not built"},
        {"a box without its Y", roomOf(1, {entry({{"X", "2"}, {"TYPE", "2"}})}, {}, {}),
         "STAGE.plist: ROOM_1 BOX 1: key Y is missing; the room is not built"},
        {"a guard speed that is text", roomOf(1, {}, {guard("2", "3"), [] {
             auto* g = guard("2", "5");
             // The key is present but its text is no number, which must be told apart from a
             // missing key; the message quotes the text.
             g->setObject(engine::String::create("fast"), "SPEED");
             return g;
         }()}, {}),
         "STAGE.plist: ROOM_1 ENEMY 2: key SPEED is not a number (\"fast\"); the room is not built"},
        {"a camera without its X", [] {
             auto* c = camera("0", "8");
             c->removeObjectForKey("X");
             return roomOf(1, {}, {}, {c});
         }(),
         "STAGE.plist: ROOM_1 CAM 1: key X is missing; the room is not built"},
        {"a box type without its frame", roomOf(1, {box("2", "6", "5")}, {}, {}),
         "STAGE.plist: ROOM_1 BOX 1: type 5 has no frame main_box_5.png; the room is not built"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        // Holds the room while useStage runs the lambda that puts it into the stage; the matching
        // release follows once it is in there.
        c.room->retain();
        useStage([&](engine::Dictionary& stage) { stage.setObject(c.room, "ROOM_1"); });
        c.room->release();
        EXPECT_EQ(StageLayer::createWithStageID(1), nullptr);
        // Exactly one line is demanded, so a refused room must not log a second complaint or
        // anything else under this tag.
        EXPECT_THAT(logged, ::testing::ElementsAre(c.message));
    }
}

TEST_F(RoomFaultTest, ARoomMissingFromTheFileIsNotBuilt) {
    useStage([](engine::Dictionary& stage) { stage.removeObjectForKey("ROOM_4"); });
    EXPECT_EQ(StageLayer::createWithStageID(4), nullptr);
    EXPECT_EQ(StageLayer::createWithStageID(16), nullptr);
    EXPECT_THAT(logged, ::testing::ElementsAre("STAGE.plist: ROOM_4: is missing; the room is not built",
                                               "STAGE.plist: ROOM_16: is missing; the room is not built"));
    // Taking out ROOM_4 must not affect its neighbours. Room 16 needs no removal, as the file ends
    // at fifteen.
    EXPECT_NE(StageLayer::createWithStageID(5), nullptr);
}

// On every device the whole room stands in one column as wide as its floor: each child of each of
// the fifteen rooms lies within it (the side walls stand centred on its edges), and the tower
// centres the column in the window. In portrait the column is the window.
class RoomColumnTest : public StageFixture, public ::testing::WithParamInterface<Device> {};

TEST_P(RoomColumnTest, EveryChildOfEveryRoomStandsInTheCentredColumn) {
    startDevice(GetParam());
    const engine::Size window = engine::Director::instance().getWinSize();
    const float column = StageLayer::columnWidth();
    if (window.width < window.height) {
        // In portrait the widths must be equal to the bit, not merely near; in a wider window the
        // column has to be narrower, leaving a margin on both sides.
        EXPECT_EQ(column, window.width) << "portrait: the column is the window";
    } else {
        EXPECT_LT(column, window.width);
    }
    constexpr float kNear = 0.01f;
    for (int id = 1; id <= 15; ++id) {
        SCOPED_TRACE("room " + std::to_string(id));
        StageLayer* room = addRoom(id);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getContentSize().width, column);
        // Walls are gathered first because they are centred on the column's edges and so reach
        // half outside it; the bounds check for the other children would reject them.
        std::vector<engine::Node*> walls;
        for (std::size_t i = 0; i < room->getWalls()->count(); ++i) {
            walls.push_back(room->getWalls()->objectAtIndexAs<engine::Node>(i));
        }
        int floors = 0;
        for (engine::Node* child : room->getChildren()) {
            const engine::Rect box = child->boundingBox();
            if (std::find(walls.begin(), walls.end(), child) != walls.end()) {
                EXPECT_TRUE(std::abs(box.getMidX()) < kNear || std::abs(box.getMidX() - column) < kNear)
                    << "a wall at " << box.getMidX();
                continue;
            }
            // Floor tiles are recognised by their depth of 2 and must fill the column from edge to
            // edge, as well as pass the bounds check below.
            if (child->getZOrder() == 2) { // a floor tile: the column itself
                ++floors;
                EXPECT_NEAR(box.getMinX(), 0, kNear);
                EXPECT_NEAR(box.getMaxX(), column, kNear);
            }
            EXPECT_GE(box.getMinX(), -kNear) << "tag " << child->getTag() << " z " << child->getZOrder();
            EXPECT_LE(box.getMaxX(), column + kNear) << "tag " << child->getTag() << " z " << child->getZOrder();
        }
        // Without this, a room with no child at depth 2 would pass, since the floor checks would
        // never have run.
        EXPECT_GT(floors, 0);
        room->removeFromParent();
    }
    // The tower stands the column in the middle of the window and keeps it there, and wherever the
    // committed plan of a room (what its replay plays) takes the agent, the agent stays in it.
    tower->removeFromParent();
    // The margin at either side; in portrait it is 0.
    const float left = (window.width - column) / 2;
    for (int id = 1; id <= 15; ++id) {
        char path[256];
        std::snprintf(path, sizeof path, "%s/replays/%s/room-%02d.plan", PIM_SOURCE_DIR, GetParam().name, id);
        std::ifstream plan(path);
        ASSERT_TRUE(plan) << path;
        std::vector<std::tuple<long, double, double>> tilts;
        for (std::string line; std::getline(plan, line);) {
            long frame = 0;
            double x = 0, y = 0;
            // A line such as "120 tilt 0 1" fills all three values and is kept; lines of any other
            // form are passed over.
            if (std::sscanf(line.c_str(), "%ld tilt %lf %lf", &frame, &x, &y) == 3) {
                tilts.emplace_back(frame, x, y);
            }
        }
        // The play loop below takes its length from the last entry, so the list must not be empty.
        ASSERT_FALSE(tilts.empty()) << path;
        GameLayer* layer = GameLayer::createFromStage(id);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        layer->gameStart();
        // The extra reference keeps the room alive for the checks even if the layer lets go of it
        // once it is cleared and moves on to the next one.
        engine::RefPtr<StageLayer> room(layer->getStageLayers()->objectAtIndexAs<StageLayer>(0));
        std::size_t next = 0;
        // Plays 60 frames, one second, beyond the last tilt so that the agent has time to reach
        // the exit.
        for (long frame = 0; frame <= std::get<0>(tilts.back()) + 60; ++frame) {
            // Tilts are set before the step of their own frame. The entries must be in ascending
            // order: one that names an earlier frame would hold up all those after it.
            for (; next < tilts.size() && std::get<0>(tilts[next]) == frame; ++next) {
                tilt(std::get<1>(tilts[next]), std::get<2>(tilts[next]));
            }
            step();
            const float x = room->getPlayerSprite()->getPositionX();
            // An assertion rather than an expectation, so a fault ends the test at its first frame
            // instead of repeating for the rest of the play.
            ASSERT_TRUE(x >= 0 && x <= column) << "the agent at x " << x << " in frame " << frame << " of " << path;
            ASSERT_FLOAT_EQ(room->getPositionX(), left) << "frame " << frame << " of " << path;
        }
        // A plan that no longer clears its room would have left part of the way unchecked, so the
        // result of the play is required too.
        EXPECT_TRUE(room->getIsCleared()) << path;
        layer->removeFromParent();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, RoomColumnTest, ::testing::ValuesIn(stagetest::kEveryDevice),
                         [](const auto& info) { return stagetest::testNameOf(info.param); });

} // namespace
