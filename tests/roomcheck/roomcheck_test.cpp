/*
 * Tests the stage checker by damaging a freshly read stage file in memory and comparing the fault
 * texts it returns with the expected ones. The fixture reads the sprite frame sizes first, because
 * the checker takes them along with the stage dictionary. Small builders make boxes, guards and
 * cameras as dictionaries of text, and a table pairs each damage with its full list of faults. The
 * stage and the built objects belong to the autorelease pool, so a stage is valid only until the
 * next drain.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/storage/PlistReader.h"
#include "tools/roomcheck/RoomCheck.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::String;

class RoomCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        frames_ = roomcheck::readFrameSizes({std::string(PIM_ASSETS) + "/iphonehd/main_gameimage.plist",
                                            std::string(PIM_ASSETS) + "/iphonehd/main_gameimage2.plist"},
                                           errors);
        // A fatal failure in SetUp keeps the test body from running, so no check works on
        // incomplete frame sizes.
        ASSERT_THAT(errors, ::testing::IsEmpty());
    }
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    Dictionary* committedStage() {
        std::string error;
        auto* stage = engine::PlistReader::dictionaryWithContentsOfFile(std::string(PIM_ASSETS) + "/STAGE.plist", &error);
        // ASSERT_NE cannot be used in a function that returns a value, so a failed read is
        // recorded here and each caller tests for null itself.
        EXPECT_NE(stage, nullptr) << error;
        return stage;
    }

    std::vector<std::string> faultsOf(const Dictionary& stage) {
        std::vector<std::string> out;
        for (const auto& f : roomcheck::checkStage(stage, frames_)) out.push_back(f.text());
        return out;
    }

    roomcheck::FrameSizes frames_;
};

// Values stay text so that a case can hold "abc" or "2.5", and a pair left out of the list becomes
// a missing key.
Dictionary* object(std::vector<std::pair<std::string, std::string>> values) {
    auto* d = Dictionary::create();
    for (auto& [k, v] : values) d->setObject(String::create(v), k);
    return d;
}

Dictionary* box(std::string x, std::string y, std::string type) { return object({{"X", x}, {"Y", y}, {"TYPE", type}}); }

Dictionary* guard(std::string direction, std::string x, std::string y, std::string distance) {
    return object({{"DIRECTION", direction}, {"X", x}, {"Y", y}, {"DISTANCE", distance}, {"SPEED", "1.5"},
                   {"STOPTIME", "1"}, {"STARTDELAY", "0"}});
}

Dictionary* camera(std::string x, std::string y, std::string start) {
    return object({{"START_ANGLE", start}, {"MOVE_ANGLE", "60"}, {"X", x}, {"Y", y}, {"SPEED", "360"},
                   {"STOPTIME", "0.5"}, {"STARTDELAY", "0"}});
}

Array* list(std::vector<Dictionary*> items) {
    auto* a = Array::create();
    for (auto* d : items) a->addObject(d);
    return a;
}

// Replaces a room's objects by the given ones; the room keeps its floors.
void setObjects(Dictionary& stage, int room, std::vector<Dictionary*> boxes, std::vector<Dictionary*> guards,
                std::vector<Dictionary*> cameras) {
    auto* r = stage.dictionaryForKey("ROOM_" + std::to_string(room));
    // An empty list is stored as an empty array, so the key stays present and is not itself
    // reported as missing.
    r->setObject(list(boxes), "BOX");
    r->setObject(list(guards), "ENEMY");
    r->setObject(list(cameras), "CAM");
}

TEST_F(RoomCheckTest, CommittedStageHasNoFault) {
    auto* stage = committedStage();
    ASSERT_NE(stage, nullptr);
    // The cases below start from this same file, so a fault in a room they leave alone would turn
    // up in their lists too.
    EXPECT_THAT(faultsOf(*stage), ::testing::IsEmpty());
}

// Positions in the fault texts are in pixels: a guard in room 1 at cell (8, 8) that walks 3 cells
// in direction 1 ends at (8 + 3) * 64 = 704 and 8 * 64 = 512. Two camera cases share the Y value
// 55, which is 55 * 2 = 110 in room 8 but 55 * 64 = 3520, outside the room, in room 7.
struct Case {
    const char* name;
    std::function<void(Dictionary&)> damage;
    // The complete list in the checker's order; an empty one means the edited stage must pass.
    std::vector<std::string> faults;
};

// Rooms 1 to 7 are in grid cells of 64 px, rooms 8 and up in design units of 2 px; room 1 is one
// floor high (960 px), its start point is (320, 110) and its exit opening spans x 220 to 420 at the top.
const Case kCases[] = {
    {"missing key", [](Dictionary& s) { setObjects(s, 1, {object({{"Y", "6"}, {"TYPE", "2"}})}, {}, {}); },
     {"ROOM_1 BOX 1: key X is missing"}},
    {"text that is no number", [](Dictionary& s) { setObjects(s, 1, {box("abc", "6", "2")}, {}, {}); },
     {"ROOM_1 BOX 1: key X is not a number (\"abc\")"}},
    {"box type without a frame", [](Dictionary& s) { setObjects(s, 1, {box("2", "12", "4")}, {}, {}); },
     {"ROOM_1 BOX 1: type 4 has no frame main_box_4.png"}},
    {"guard walking through a box",
     [](Dictionary& s) { setObjects(s, 1, {box("2", "12", "2"), box("5", "8", "2")}, {guard("1", "1.5", "8", "7")}, {}); },
     {"ROOM_1 ENEMY 1: patrol crosses BOX 2 (type 2 at 320,512)"}},
    {"guard standing in a box", [](Dictionary& s) { setObjects(s, 1, {box("5", "8", "3")}, {guard("3", "5", "8", "0")}, {}); },
     {"ROOM_1 ENEMY 1: patrol crosses BOX 1 (type 3 at 320,512)"}},
    {"direction outside 1 to 4", [](Dictionary& s) { setObjects(s, 1, {}, {guard("5", "5", "8", "2")}, {}); },
     {"ROOM_1 ENEMY 1: direction 5 is not 1 to 4"}},
    {"direction that is no whole number", [](Dictionary& s) { setObjects(s, 1, {}, {guard("2.5", "5", "8", "2")}, {}); },
     {"ROOM_1 ENEMY 1: key DIRECTION is not a whole number"}},
    {"patrol leaving the room", [](Dictionary& s) { setObjects(s, 1, {}, {guard("1", "8", "8", "3")}, {}); },
     {"ROOM_1 ENEMY 1: patrol leaves the room (it walks to 704,512)"}},
    {"box outside the room", [](Dictionary& s) { setObjects(s, 1, {box("8", "16", "2")}, {}, {}); },
     {"ROOM_1 BOX 1: stands outside the room (centre 512,1024)"}},
    {"box on the entry gate", [](Dictionary& s) { setObjects(s, 1, {box("8", "1.5", "2")}, {}, {}); },
     {"ROOM_1 BOX 1: stands on the entry gate"}},
    {"box over the exit opening", [](Dictionary& s) { setObjects(s, 1, {box("5", "14", "2")}, {}, {}); },
     {"ROOM_1 BOX 1: stands over the exit opening"}},
    {"guard that sees the start point", [](Dictionary& s) { setObjects(s, 1, {}, {guard("4", "5", "3.5", "2")}, {}); },
     {"ROOM_1 ENEMY 1: sees the start point"}},
    {"guard facing away from the start point", [](Dictionary& s) { setObjects(s, 1, {}, {guard("3", "5", "3.5", "2")}, {}); },
     {}},
    {"camera whose disc holds the start point", [](Dictionary& s) { setObjects(s, 1, {}, {}, {camera("3", "1.72", "0")}); },
     {"ROOM_1 CAM 1: sees the start point"}},
    // From room 8 on, a camera's Y is in design units like every other position.
    {"camera Y in design units from room 8",
     [](Dictionary& s) { setObjects(s, 8, {}, {}, {camera("3", "55", "0")}); }, {"ROOM_8 CAM 1: sees the start point"}},
    {"camera Y in grid cells up to room 7",
     [](Dictionary& s) { setObjects(s, 7, {}, {}, {camera("3", "55", "0")}); },
     {"ROOM_7 CAM 1: stands outside the room (192,3520)"}},
    {"missing room", [](Dictionary& s) { s.removeObjectForKey("ROOM_15"); }, {"ROOM_15: is missing"}},
    {"missing floor", [](Dictionary& s) { s.dictionaryForKey("ROOM_3")->removeObjectForKey("FLOOR"); },
     {"ROOM_3: key FLOOR is missing"}},
    {"more floors than floor frames",
     [](Dictionary& s) {
         auto* floors = Array::create();
         // All tiles carry the text "1", yet the expected fault names frame 5: the frame number
         // follows the tile's place in the list, and the first four places have a frame.
         for (int i = 0; i < 5; ++i) floors->addObject(String::create("1"));
         s.dictionaryForKey("ROOM_1")->setObject(floors, "FLOOR");
         // Clears room 1 of its objects so that the tile is the one fault left to report.
         setObjects(s, 1, {}, {}, {});
     },
     {"ROOM_1: FLOOR tile 5 has no frame main_back_floor_5.png"}},
};

TEST_F(RoomCheckTest, ReportsEachFaultWithItsRoomAndObject) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto* stage = committedStage();
        ASSERT_NE(stage, nullptr);
        c.damage(*stage);
        // Count and order must match too, so an extra fault fails the case as much as a missing
        // one.
        EXPECT_THAT(faultsOf(*stage), ::testing::ElementsAreArray(c.faults));
        // Frees this case's stage before the next one is read; `stage` must not be used past this
        // point.
        engine::AutoreleasePool::instance().drain();
    }
}

} // namespace
