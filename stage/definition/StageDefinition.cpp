/*
 * Turns a parsed stage file into the definition of one room and collects what is wrong with it.
 * readRoom() picks the room's dictionary, and eachObject() hands each entry of a list to a read
 * function through a KeyReader. Faults go into one shared vector instead of ending the read, so a
 * single pass can report many. A box, guard or camera joins the room only if its own reader noted
 * no fault.
 */
#include "stage/definition/StageDefinition.h"

#include <cmath>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/storage/PlistReader.h"

namespace stagedef {

namespace {

// Reads the keys of one object, noting every missing or malformed one under the object's name.
class KeyReader {
public:
    // The dictionary and the fault list are held by reference and must outlive the reader. The
    // size of the list at this moment is the baseline for ok().
    KeyReader(const engine::Dictionary& dict, std::string where, std::vector<StageFault>& faults)
        : dict_(dict), where_(std::move(where)), faults_(faults), faultsAtStart_(faults.size()) {}

    // A failed read returns 0, which looks like a real value, so callers check ok() before they
    // use the object.
    float number(const char* key) {
        const engine::String* text = numericText(key);
        return text ? static_cast<float>(text->doubleValue()) : 0;
    }

    int integer(const char* key) {
        const engine::String* text = numericText(key);
        if (!text) {
            return 0;
        }
        const double value = text->doubleValue();
        // 2.5 fails the floor test and 3000000000 the size test; the bound keeps the cast below
        // within the range of a 32-bit int.
        if (value != std::floor(value) || std::fabs(value) > 1e9) {
            fault(std::string("key ") + key + " is not a whole number");
            return 0;
        }
        return static_cast<int>(value);
    }

    void fault(const std::string& what) { faults_.push_back({where_, what}); }
    // Compares sizes, so it holds only while objects are read one after another. With three faults
    // noted earlier, a box missing its X makes four and is not ok; the next reader starts from
    // four.
    bool ok() const { return faults_.size() == faultsAtStart_; }

private:
    const engine::String* numericText(const char* key) {
        const engine::Ref* value = dict_.objectForKey(key);
        if (!value) {
            fault(std::string("key ") + key + " is missing");
            return nullptr;
        }
        const auto* text = dynamic_cast<const engine::String*>(value);
        // The cast gives null for a nested list or dictionary, so those are reported here too,
        // without quoted text.
        if (!text || !text->isNumber()) {
            fault(std::string("key ") + key + " is not a number" +
                  (text ? " (\"" + text->getString() + "\")" : ""));
            return nullptr;
        }
        return text;
    }

    const engine::Dictionary& dict_;
    std::string where_;
    std::vector<StageFault>& faults_;
    std::size_t faultsAtStart_;
};

// Calls `read` with a reader of every object of the list `key` of a room and its number from 1
// ("BOX 2" names the second box); an absent list is an empty one.
template <class Read>
void eachObject(const engine::Dictionary& room, const char* key, const std::string& roomName,
                std::vector<StageFault>& faults, Read read) {
    const engine::Ref* value = room.objectForKey(key);
    if (!value) {
        return;
    }
    const auto* list = dynamic_cast<const engine::Array*>(value);
    if (!list) {
        faults.push_back({roomName, std::string(key) + " is not an array"});
        return;
    }
    for (std::size_t i = 0; i < list->count(); ++i) {
        std::string where = roomName + " " + key + " " + std::to_string(i + 1);
        const auto* dict = list->objectAtIndexAs<engine::Dictionary>(i);
        // A bad entry is skipped but still counted, so the entries after it keep the numbers they
        // have in the file.
        if (!dict) {
            faults.push_back({where, "is not a dictionary"});
            continue;
        }
        read(KeyReader(*dict, std::move(where), faults), static_cast<int>(i + 1));
    }
}

// The number is the box's place in the file, not in room.boxes: if the first box is faulty, the
// first one stored has number 2.
void readBox(KeyReader r, int number, const FrameLookup& hasFrame, RoomDefinition& room) {
    BoxDefinition box;
    box.number = number;
    box.x = r.number("X");
    box.y = r.number("Y");
    box.type = r.integer("TYPE");
    // ok() is tested first so that a type of 0 left by a failed read does not add a second,
    // misleading fault. An empty lookup skips the frame check.
    if (r.ok() && hasFrame && !hasFrame(boxFrameName(box.type))) {
        r.fault("type " + std::to_string(box.type) + " has no frame " + boxFrameName(box.type));
    }
    if (r.ok()) {
        room.boxes.push_back(box);
    }
}

// All keys are read before ok() is asked, so a guard lacking both X and SPEED gets both faults in
// one pass.
void readGuard(KeyReader r, RoomDefinition& room) {
    GuardDefinition guard;
    guard.direction = r.integer("DIRECTION");
    guard.x = r.number("X");
    guard.y = r.number("Y");
    guard.distance = r.number("DISTANCE");
    guard.speed = r.number("SPEED");
    guard.stopTime = r.number("STOPTIME");
    guard.startDelay = r.number("STARTDELAY");
    if (r.ok()) {
        room.guards.push_back(guard);
    }
}

void readCamera(KeyReader r, RoomDefinition& room) {
    CameraDefinition camera;
    camera.startAngle = r.number("START_ANGLE");
    camera.moveAngle = r.number("MOVE_ANGLE");
    camera.x = r.number("X");
    camera.y = r.number("Y");
    camera.speed = r.number("SPEED");
    camera.stopTime = r.number("STOPTIME");
    camera.startDelay = r.number("STARTDELAY");
    if (r.ok()) {
        room.cameras.push_back(camera);
    }
}

// The floor count; 0 (with a fault) when the room has no usable "FLOOR".
int readFloors(const engine::Dictionary& dict, const std::string& where, const FrameLookup& hasFrame,
               std::vector<StageFault>& faults) {
    const engine::Ref* value = dict.objectForKey("FLOOR");
    const auto* floor = dynamic_cast<const engine::Array*>(value);
    if (!value || !floor || floor->empty()) {
        // The tests run from absent to wrong type to empty, so the message names the first that
        // applies.
        faults.push_back({where, !value ? "key FLOOR is missing" : !floor ? "FLOOR is not an array" : "FLOOR has no tiles"});
        return 0;
    }
    const int floors = static_cast<int>(floor->count());
    // A tile without a frame is noted as a fault, yet it still counts in the number returned.
    for (int k = 1; hasFrame && k <= floors; ++k) {
        if (!hasFrame(floorFrameName(k))) {
            faults.push_back({where, "FLOOR tile " + std::to_string(k) + " has no frame " + floorFrameName(k)});
        }
    }
    return floors;
}

} // namespace

// Up to room 7 positions are scaled by cells of 32, from room 8 by the adjust rate alone. With
// adjust 2, position is 64 in room 7 and 2 in room 8. Guard speed and camera x stay at 64 in both,
// while camera y follows position, so a later room's camera has different units on its two axes.
RoomUnits RoomUnits::forRoom(int stageId, float adjust) {
    const float cell = 32 * adjust;
    const float position = stageId <= 7 ? cell : adjust;
    return {.position = position, .guardSpeed = cell, .cameraX = cell, .cameraY = position};
}

engine::Dictionary* parseStageFile(const std::string& path, std::string* error) {
    return engine::PlistReader::dictionaryWithContentsOfFile(path, error);
}

std::string roomKey(int stageId) { return "ROOM_" + std::to_string(stageId); }

std::string floorFrameName(int tile) { return "main_back_floor_" + std::to_string(tile) + ".png"; }

std::string boxFrameName(int type) { return "main_box_" + std::to_string(type) + ".png"; }

void readRoom(const engine::Dictionary& stage, int stageId, const FrameLookup& hasFrame, RoomDefinition& room,
              std::vector<StageFault>& faults) {
    const std::string where = roomKey(stageId);
    // Clearing the room first means a missing or malformed entry leaves it empty apart from its
    // stageId, with nothing kept from an earlier read. The faults are added to, not cleared.
    room = RoomDefinition{};
    room.stageId = stageId;
    const engine::Ref* value = stage.objectForKey(where);
    const auto* dict = dynamic_cast<const engine::Dictionary*>(value);
    if (!dict) {
        faults.push_back({where, value ? "is not a dictionary" : "is missing"});
        return;
    }
    room.floors = readFloors(*dict, where, hasFrame, faults);
    // The reader is passed by value and moved on, and the lambda adds to the caller's room
    // directly. Unlike FLOOR, these three lists may be absent without a fault.
    eachObject(*dict, "BOX", where, faults, [&](KeyReader r, int number) { readBox(std::move(r), number, hasFrame, room); });
    eachObject(*dict, "ENEMY", where, faults, [&](KeyReader r, int) { readGuard(std::move(r), room); });
    eachObject(*dict, "CAM", where, faults, [&](KeyReader r, int) { readCamera(std::move(r), room); });
}

} // namespace stagedef
