#pragma once

// The rooms of the stage file as plain data: what every room entry holds, read once and checked
// once, for the room builder and the room checker alike. No scene graph: only the property-list
// reader of the engine core.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

namespace stagedef {

/// The stage file's asset name.
inline constexpr const char* kStageFileName = "STAGE.plist";
/// The rooms of the tower, numbered from 1.
inline constexpr int kRoomCount = 15;
/// The height of one floor tile in design units.
inline constexpr float kTileHeight = 480;

/// A box, in file units.
struct BoxDefinition {
    int number = 0; ///< its place in the room's list of boxes, from 1
    float x = 0;
    float y = 0;
    int type = 0;
};

/// A patrolling guard, in file units.
struct GuardDefinition {
    int direction = 0;
    float x = 0;
    float y = 0;
    float distance = 0;
    float speed = 0;
    float stopTime = 0;
    float startDelay = 0;
};

/// A surveillance camera, in file units.
struct CameraDefinition {
    float startAngle = 0;
    float moveAngle = 0;
    float x = 0;
    float y = 0;
    float speed = 0;
    float stopTime = 0;
    float startDelay = 0;
};

/// One room entry, in file order.
struct RoomDefinition {
    int stageId = 0;
    int floors = 0;
    std::vector<BoxDefinition> boxes;
    std::vector<GuardDefinition> guards;
    std::vector<CameraDefinition> cameras;
};

/// One fault of a room entry: where it is ("ROOM_3", "ROOM_3 ENEMY 2") and what is wrong.
struct StageFault {
    std::string where;
    std::string what;

    std::string text() const { return where + ": " + what; }
};

/// Screen units per file unit of each kind of value of one room. Rooms 1 to 7 give positions and
/// lengths in grid cells of 32 design units, later rooms in design units; a guard's speed and a
/// camera's x are in grid cells in every room.
struct RoomUnits {
    float position;   ///< box and guard x and y, guard distance
    float guardSpeed; ///< guard speed
    float cameraX;
    float cameraY;

    /// The units of room `stageId` for the adjust rate `adjust` (screen units per design unit).
    static RoomUnits forRoom(int stageId, float adjust);
};

/// Whether the loaded sprite sheets hold a frame of that name.
using FrameLookup = std::function<bool(const std::string& name)>;

/// Parses a stage file (a property list whose root is a dictionary of rooms); autoreleased, or null
/// with `error` filled when it cannot be read.
engine::Dictionary* parseStageFile(const std::string& path, std::string* error);

/// The key of a room in the stage file: "ROOM_3".
std::string roomKey(int stageId);

/// Reads room `stageId` from the stage file's root dictionary. Every value is read as decimal text:
/// "TYPE" and "DIRECTION" as whole numbers, the rest as numbers. Appends a fault for every part that
/// cannot be built: a missing room, a missing or empty "FLOOR", an object list that is not a list,
/// an object that is not a dictionary, a missing or non-numeric key, a floor tile or box type
/// without its frame (when `hasFrame` is given). `room` is complete only when no fault was added.
void readRoom(const engine::Dictionary& stage, int stageId, const FrameLookup& hasFrame, RoomDefinition& room,
              std::vector<StageFault>& faults);

/// The frame of floor tile k (from 1).
std::string floorFrameName(int tile);
/// The frame of a box type.
std::string boxFrameName(int type);

} // namespace stagedef
