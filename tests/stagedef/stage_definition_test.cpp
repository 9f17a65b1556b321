// The one reading of the stage file: typed keys, units per room, and the faults that keep a room
// from being built.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/storage/PlistReader.h"
#include "stage/definition/StageDefinition.h"

namespace {

using stagedef::RoomDefinition;
using stagedef::RoomUnits;
using stagedef::StageFault;

// Parsed stages are pooled objects that no test releases by hand. The drain in TearDown ends their
// life, so a stage pointer is good only inside the test that made it.
class StageDefinitionTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    // A stage file whose ROOM_1 holds `room` (the inside of its dictionary).
    static engine::Dictionary* stageWithRoom(const std::string& room) {
        // The XML declaration is left out, and the reader takes the text without it. An empty
        // `room` still gives a ROOM_1 dictionary, one with no keys, which is how the missing FLOOR
        // case is built.
        const std::string xml = "<plist version=\"1.0\"><dict><key>ROOM_1</key><dict>" + room + "</dict></dict></plist>";
        std::string error;
        engine::Dictionary* stage = engine::PlistReader::dictionaryWithData(xml.data(), xml.size(), "test", &error);
        // A fatal ASSERT can't be used in a function that returns a value, so a parse failure is
        // only recorded here and null is handed back. Callers need their own ASSERT_NE before they
        // dereference the stage.
        EXPECT_NE(stage, nullptr) << error;
        return stage;
    }

    // Runs readRoom and turns its faults into text, in the order they were reported. The parsed
    // values come back through `room`. With the default empty lookup no frame is reported as
    // missing, so tests that pass none can use tile and box types freely.
    static std::vector<std::string> faultsOf(const engine::Dictionary& stage, int id, RoomDefinition& room,
                                             const stagedef::FrameLookup& hasFrame = {}) {
        std::vector<StageFault> faults;
        stagedef::readRoom(stage, id, hasFrame, room, faults);
        std::vector<std::string> texts;
        for (const StageFault& f : faults) {
            texts.push_back(f.text());
        }
        return texts;
    }
};

// The smallest FLOOR the tests need to get past the floor checks: two tiles, both of value 1. It
// is a plain char pointer, so whatever is joined to it with + must already be a std::string, hence
// the parentheses and casts in the cases below.
constexpr const char* kFloor = "<key>FLOOR</key><array><integer>1</integer><integer>1</integer></array>";

TEST_F(StageDefinitionTest, ReadsEveryKeyAsDecimalTextWhateverItsElement) {
    // Numbers are spread over string, integer and real elements on purpose, and one string has
    // spaces around it: " 1.5 " must still read as 1.5. A whole number may also come from a real
    // element, as TYPE does with 2.
    engine::Dictionary* stage = stageWithRoom(
        std::string(kFloor) +
        "<key>BOX</key><array><dict><key>X</key><string> 1.5 </string><key>Y</key><integer>7</integer>"
        "<key>TYPE</key><real>2</real></dict></array>"
        "<key>ENEMY</key><array><dict><key>DIRECTION</key><string>3</string><key>X</key><real>2.25</real>"
        "<key>Y</key><integer>8</integer><key>DISTANCE</key><string>4</string><key>SPEED</key><real>1.2</real>"
        "<key>STOPTIME</key><real>0.5</real><key>STARTDELAY</key><integer>1</integer></dict></array>"
        "<key>CAM</key><array><dict><key>START_ANGLE</key><integer>-30</integer><key>MOVE_ANGLE</key><real>60</real>"
        "<key>X</key><real>0.5</real><key>Y</key><string>12</string><key>SPEED</key><integer>360</integer>"
        "<key>STOPTIME</key><real>0.25</real><key>STARTDELAY</key><real>2</real></dict></array>");
    ASSERT_NE(stage, nullptr);
    RoomDefinition room;
    EXPECT_THAT(faultsOf(*stage, 1, room), ::testing::IsEmpty());
    EXPECT_EQ(room.stageId, 1);
    // The count of FLOOR entries, not their values: both entries are 1, yet the result is 2.
    EXPECT_EQ(room.floors, 2);
    ASSERT_EQ(room.boxes.size(), 1u);
    // Numbering starts at 1 while the vector index starts at 0. The same number appears in fault
    // texts such as "ROOM_1 BOX 1".
    EXPECT_EQ(room.boxes[0].number, 1);
    EXPECT_FLOAT_EQ(room.boxes[0].x, 1.5f);
    EXPECT_FLOAT_EQ(room.boxes[0].y, 7);
    EXPECT_EQ(room.boxes[0].type, 2);
    // The list called ENEMY in the file fills `guards`, and CAM fills `cameras`. The size is
    // asserted before index 0 is used, since a failed read would leave the vector empty.
    ASSERT_EQ(room.guards.size(), 1u);
    const stagedef::GuardDefinition& g = room.guards[0];
    EXPECT_EQ(g.direction, 3);
    EXPECT_FLOAT_EQ(g.x, 2.25f);
    EXPECT_FLOAT_EQ(g.y, 8);
    EXPECT_FLOAT_EQ(g.distance, 4);
    EXPECT_FLOAT_EQ(g.speed, 1.2f);
    EXPECT_FLOAT_EQ(g.stopTime, 0.5f);
    EXPECT_FLOAT_EQ(g.startDelay, 1);
    ASSERT_EQ(room.cameras.size(), 1u);
    const stagedef::CameraDefinition& c = room.cameras[0];
    EXPECT_FLOAT_EQ(c.startAngle, -30);
    EXPECT_FLOAT_EQ(c.moveAngle, 60);
    EXPECT_FLOAT_EQ(c.x, 0.5f);
    EXPECT_FLOAT_EQ(c.y, 12);
    EXPECT_FLOAT_EQ(c.speed, 360);
    EXPECT_FLOAT_EQ(c.stopTime, 0.25f);
    EXPECT_FLOAT_EQ(c.startDelay, 2);
}

TEST_F(StageDefinitionTest, AbsentOrEmptyObjectListsGiveARoomWithoutThem) {
    // Covers both ways of having no objects: BOX is there but empty, while ENEMY and CAM are
    // absent. Neither is a fault, unlike FLOOR, which must exist and hold tiles.
    engine::Dictionary* stage = stageWithRoom(std::string(kFloor) + "<key>BOX</key><array/>");
    ASSERT_NE(stage, nullptr);
    RoomDefinition room;
    EXPECT_THAT(faultsOf(*stage, 1, room), ::testing::IsEmpty());
    EXPECT_EQ(room.floors, 2);
    EXPECT_TRUE(room.boxes.empty());
    EXPECT_TRUE(room.guards.empty());
    EXPECT_TRUE(room.cameras.empty());
}

TEST_F(StageDefinitionTest, UnitsOfEachValueByRoom) {
    // With a = 1.5 the two kinds of unit are easy to tell apart: a cell is 32 * 1.5 = 48, a design
    // unit is 1.5.
    const float a = 1.5f;
    struct Case {
        int stageId;
        float position, guardSpeed, cameraX, cameraY;
    };
    // Rooms up to 7 count in 32-unit cells; from 8 on positions are in design units, a camera's y
    // with them, while a guard's speed and a camera's x stay in cells.
    for (const Case& c : {Case{1, 48, 48, 48, 48}, Case{7, 48, 48, 48, 48}, Case{8, 1.5f, 48, 48, 1.5f},
                          Case{15, 1.5f, 48, 48, 1.5f}}) {
        // Rooms 7 and 8 sit on either side of the change of units, and the trace names the room
        // whose row failed.
        SCOPED_TRACE(c.stageId);
        const RoomUnits units = RoomUnits::forRoom(c.stageId, a);
        EXPECT_FLOAT_EQ(units.position, c.position);
        EXPECT_FLOAT_EQ(units.guardSpeed, c.guardSpeed);
        EXPECT_FLOAT_EQ(units.cameraX, c.cameraX);
        EXPECT_FLOAT_EQ(units.cameraY, c.cameraY);
    }
}

TEST_F(StageDefinitionTest, NamesTheRoomObjectAndKeyOfEveryFault) {
    // Holds all a box needs except TYPE, so each case can leave TYPE out or add a bad one, and
    // only that key is at fault.
    const std::string box = "<key>X</key><real>1</real><key>Y</key><real>2</real>";
    // A complete guard but for DIRECTION. `camRest` does the same for START_ANGLE.
    const std::string guardRest = "<key>X</key><real>1</real><key>Y</key><real>2</real><key>DISTANCE</key><real>1</real>"
                                  "<key>SPEED</key><real>1</real><key>STOPTIME</key><real>1</real>"
                                  "<key>STARTDELAY</key><real>0</real>";
    const std::string camRest = "<key>MOVE_ANGLE</key><real>1</real><key>X</key><real>1</real><key>Y</key><real>2</real>"
                                "<key>SPEED</key><real>1</real><key>STOPTIME</key><real>1</real>"
                                "<key>STARTDELAY</key><real>0</real>";
    struct Case {
        const char* name;
        std::string room;
        std::vector<std::string> faults;
    };
    // Expected texts are listed in the order the reader reports them. One bad object doesn't stop
    // the reading: the empty first box yields three faults, for X, Y and TYPE, and the second box
    // is still checked and reported as BOX 2. A fault of a whole list has no object number, as in
    // "ROOM_1: ENEMY is not an array".
    const Case cases[] = {
        {"no FLOOR", "", {"ROOM_1: key FLOOR is missing"}},
        {"FLOOR of no tiles", "<key>FLOOR</key><array/>", {"ROOM_1: FLOOR has no tiles"}},
        {"FLOOR that is no list", "<key>FLOOR</key><string>2</string>", {"ROOM_1: FLOOR is not an array"}},
        {"box without a key", kFloor + ("<key>BOX</key><array><dict>" + box + "</dict></array>"),
         {"ROOM_1 BOX 1: key TYPE is missing"}},
        {"box type that is text",
         kFloor + ("<key>BOX</key><array><dict></dict><dict>" + box + "<key>TYPE</key><string>desk</string></dict></array>"),
         {"ROOM_1 BOX 1: key X is missing", "ROOM_1 BOX 1: key Y is missing", "ROOM_1 BOX 1: key TYPE is missing",
          "ROOM_1 BOX 2: key TYPE is not a number (\"desk\")"}},
        {"box type without its frame",
         kFloor + ("<key>BOX</key><array><dict>" + box + "<key>TYPE</key><integer>9</integer></dict></array>"),
         {"ROOM_1 BOX 1: type 9 has no frame main_box_9.png"}},
        {"guard direction that is no whole number",
         kFloor + ("<key>ENEMY</key><array><dict><key>DIRECTION</key><real>2.5</real>" + guardRest + "</dict></array>"),
         {"ROOM_1 ENEMY 1: key DIRECTION is not a whole number"}},
        {"guard without a direction", kFloor + ("<key>ENEMY</key><array><dict>" + guardRest + "</dict></array>"),
         {"ROOM_1 ENEMY 1: key DIRECTION is missing"}},
        {"camera angle that is a list",
         kFloor + ("<key>CAM</key><array><dict><key>START_ANGLE</key><array/>" + camRest + "</dict></array>"),
         {"ROOM_1 CAM 1: key START_ANGLE is not a number"}},
        {"object that is no dictionary", kFloor + std::string("<key>CAM</key><array><string>1</string></array>"),
         {"ROOM_1 CAM 1: is not a dictionary"}},
        {"object list that is no list", kFloor + std::string("<key>ENEMY</key><dict/>"),
         {"ROOM_1: ENEMY is not an array"}},
    };
    // Refuses a single name, so the floor tiles in every case have their frames and the box of
    // type 9 is the only one to raise a frame fault.
    const auto hasFrame = [](const std::string& name) { return name != "main_box_9.png"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Dictionary* stage = stageWithRoom(c.room);
        ASSERT_NE(stage, nullptr);
        // A new room for each case keeps objects read by an earlier case out of this one.
        RoomDefinition room;
        // Matches count, order and full text, so an extra fault fails the case just as a missing
        // one does.
        EXPECT_THAT(faultsOf(*stage, 1, room, hasFrame), ::testing::ElementsAreArray(c.faults));
    }
}

TEST_F(StageDefinitionTest, AMissingRoomOrARoomThatIsNoDictionaryIsAFault) {
    // The helper writes ROOM_1 only, so asking for room 2 meets a key that isn't there.
    engine::Dictionary* stage = stageWithRoom(kFloor);
    ASSERT_NE(stage, nullptr);
    RoomDefinition room;
    EXPECT_THAT(faultsOf(*stage, 2, room), ::testing::ElementsAre("ROOM_2: is missing"));
    // The helper wraps its text in a dictionary, so a room of the wrong type has to be put into
    // the parsed stage by hand.
    stage->setObject(engine::Array::create(), "ROOM_4");
    EXPECT_THAT(faultsOf(*stage, 4, room), ::testing::ElementsAre("ROOM_4: is not a dictionary"));
}

TEST_F(StageDefinitionTest, FloorTilesNeedTheirFrames) {
    engine::Dictionary* stage = stageWithRoom(kFloor);
    ASSERT_NE(stage, nullptr);
    RoomDefinition room;
    // Both tiles have the value 1, yet the refused name ends in 2: the frame is chosen by the
    // tile's place in the list, counted from 1, not by its value.
    const auto oneTileOnly = [](const std::string& name) { return name != "main_back_floor_2.png"; };
    EXPECT_THAT(faultsOf(*stage, 1, room, oneTileOnly),
                ::testing::ElementsAre("ROOM_1: FLOOR tile 2 has no frame main_back_floor_2.png"));
}

} // namespace
