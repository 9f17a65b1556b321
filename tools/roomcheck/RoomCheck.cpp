/*
 * Judges each room as a still picture at its starting moment. checkStage first makes sure the
 * sheets hold the gate and wall frames, then sends room after room to checkRoom, which lets
 * readRoom report bad entries and measures the rest in pixels with y growing from the entry gate
 * to the exit. Boxes go first, because checkBox stores them in the Room and checkGuard tests
 * patrols against them. Faults pile up in one vector, and a faulty object does not stop the checks
 * on the others.
 */
#include "tools/roomcheck/RoomCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/storage/PlistReader.h"
#include "stage/definition/StageDefinition.h"
#include "stage/definition/StageGeometry.h"

namespace roomcheck {

namespace {

using stagedef::roomKey;

constexpr float kWidth = 640; // screen width
constexpr float kAdjust = 2;  // pixels per design unit
constexpr float kTileHeight = stagedef::kTileHeight * kAdjust;

// Edges belong to the rectangle, so two that merely touch overlap. This also lets a rectangle with
// no width or height, such as a guard's straight patrol, be tested like any other.
struct Rect {
    float x0, y0, x1, y1;

    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool overlaps(const Rect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    bool inside(const Rect& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

// The values all travel as doubles, so whole numbers need %.0f and not %d. A format may use fewer
// than three of them, and text beyond 159 characters is cut off.
std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

struct Box {
    int index;
    int type;
    Rect sprite;
    Rect block;
};

struct Room {
    int id;
    stagedef::RoomUnits units;
    float height;
    FrameSizes::Size gate, entry, wall;
    std::vector<Box> boxes;

    Rect bounds() const { return {0, 0, kWidth, height}; }
    // The entry gate's box made 10 units taller: the agent cannot step into it.
    Rect entryBlock() const { return {kWidth / 2 - entry.width / 2, 0, kWidth / 2 + entry.width / 2, entry.height + 10 * kAdjust}; }
    // The exit gate's box moved up 6 units, and its opening: the middle 10/32 of its width.
    Rect exitOpening() const {
        // A gate 320 wide is centred from 160 to 480, and its opening runs from 270 to 370. The
        // shift of 12 pixels puts the rectangle's top that far above the room's upper edge.
        const float x0 = kWidth / 2 - gate.width / 2;
        const float y0 = height - gate.height + 6 * kAdjust;
        return {x0 + gate.width * 11 / 32, y0, x0 + gate.width * 21 / 32, y0 + gate.height};
    }
    float startX() const { return kWidth / 2; }
    // This is 30 pixels above the entry gate's picture, while entryBlock ends 20 above it. With a
    // gate 100 high the block stops at 120 and the agent starts at 130.
    float startY() const { return entry.height + 15 * kAdjust; }
    engine::Point start() const { return {startX(), startY()}; }
};

void checkBox(Room& room, const stagedef::BoxDefinition& def, const FrameSizes& frames, std::vector<Fault>& faults) {
    const std::string where = roomKey(room.id) + " BOX " + std::to_string(def.number);
    // A frame the sheets lack gives a size of 0 by 0, which shrinks the sprite to its centre
    // point.
    const auto size = frames.of(stagedef::boxFrameName(def.type));
    const float cx = def.x * room.units.position;
    const float cy = def.y * room.units.position;
    const Rect sprite{cx - size.width / 2, cy - size.height / 2, cx + size.width / 2, cy + size.height / 2};
    // The box blocks a rectangle wider than its picture, as the room reckons it.
    const engine::Rect blocked = stagedef::boxBlock({sprite.x0, sprite.y0, size.width, size.height}, def.type == 1,
                                                    def.type == 1 && cx < kWidth / 2);
    const Rect block{blocked.getMinX(), blocked.getMinY(), blocked.getMaxX(), blocked.getMaxY()};
    auto fault = [&](const std::string& what) { faults.push_back({where, what}); };
    if (!sprite.inside(room.bounds())) fault(format("stands outside the room (centre %.0f,%.0f)", cx, cy));
    if (block.overlaps(room.entryBlock())) fault("stands on the entry gate");
    if (block.overlaps(room.exitOpening())) fault("stands over the exit opening");
    if (block.contains(room.startX(), room.startY())) fault("covers the start point");
    // The box is kept even when it has faults, so that guards are still tested against it.
    room.boxes.push_back({def.number, def.type, sprite, block});
}

// Degrees that match the walking direction in checkGuard: 90 goes with +x, 270 with -x, 0 with +y.
// The default serves direction 4, since checkGuard turns away other numbers before it asks.
float facingOf(int direction) {
    switch (direction) {
    case 1: return 90;
    case 2: return 270;
    case 3: return 0;
    default: return 180;
    }
}

void checkGuard(const Room& room, const stagedef::GuardDefinition& def, const std::string& where,
                std::vector<Fault>& faults) {
    auto fault = [&](const std::string& what) { faults.push_back({where, what}); };
    if (def.direction < 1 || def.direction > 4) {
        fault("direction " + std::to_string(def.direction) + " is not 1 to 4");
        // Without a direction there is neither a path nor a facing, so the guard's other values go
        // unchecked.
        return;
    }
    if (def.distance < 0) fault("DISTANCE is negative");
    if (def.distance > 0 && def.speed <= 0) fault("SPEED must be above 0 to walk its DISTANCE");
    if (def.stopTime < 0) fault("STOPTIME is negative");
    if (def.startDelay < 0) fault("STARTDELAY is negative");

    const float gx = def.x * room.units.position;
    const float gy = def.y * room.units.position;
    const float d = def.distance * room.units.position;
    const float dx = def.direction == 1 ? d : def.direction == 2 ? -d : 0;
    const float dy = def.direction == 3 ? d : def.direction == 4 ? -d : 0;
    // The patrol is a line, given as a flat rectangle. From x 100, direction 2 and 50 pixels give
    // x 50 to 100 with both y equal to gy. Taking min and max keeps the corners in order even for
    // a negative distance, which is reported above but still followed here.
    const Rect path{std::min(gx, gx + dx), std::min(gy, gy + dy), std::max(gx, gx + dx), std::max(gy, gy + dy)};
    if (!room.bounds().contains(gx, gy)) {
        fault(format("stands outside the room (%.0f,%.0f)", gx, gy));
    } else if (!path.inside(room.bounds())) {
        fault(format("patrol leaves the room (it walks to %.0f,%.0f)", gx + dx, gy + dy));
    }
    for (const auto& box : room.boxes) {
        // The blocked rectangle decides this, not the picture, so a patrol can cross a box it does
        // not appear to touch.
        if (path.overlaps(box.block)) {
            fault("patrol crosses BOX " + std::to_string(box.index) +
                  format(" (type %.0f at %.0f,%.0f)", box.type, (box.sprite.x0 + box.sprite.x1) / 2,
                         (box.sprite.y0 + box.sprite.y1) / 2));
        }
    }
    // Only the view from the guard's first position counts here, not what it sees along its
    // patrol.
    if (stagedef::guardSees({gx, gy}, facingOf(def.direction), room.start(), kAdjust)) fault("sees the start point");
}

void checkCamera(const Room& room, const stagedef::CameraDefinition& def, const std::string& where,
                 std::vector<Fault>& faults) {
    auto fault = [&](const std::string& what) { faults.push_back({where, what}); };
    if (def.speed < 0) fault("SPEED is negative");
    if (def.stopTime < 0) fault("STOPTIME is negative");
    if (def.startDelay < 0) fault("STARTDELAY is negative");
    const float cx = def.x * room.units.cameraX;
    const float cy = def.y * room.units.cameraY;
    if (!room.bounds().contains(cx, cy)) fault(format("stands outside the room (%.0f,%.0f)", cx, cy));
    // Cameras in the right half are turned half round. A start angle of 30 gives 120 on the left
    // and 300 on the right, and a camera at exactly 320 counts as right.
    const float rotation = def.startAngle + 90 + (cx < kWidth / 2 ? 0 : 180);
    if (stagedef::cameraSees({cx, cy}, rotation, room.start(), kAdjust)) fault("sees the start point");
}

// The entries' own faults (keys, frames) first, then the layout of what could be read.
void checkRoom(int id, const engine::Dictionary& stage, const FrameSizes& frames, std::vector<Fault>& faults) {
    stagedef::RoomDefinition def;
    std::vector<stagedef::StageFault> entryFaults;
    readRoom(stage, id, [&](const std::string& name) { return frames.has(name); }, def, entryFaults);
    for (auto& f : entryFaults) faults.push_back({std::move(f.where), std::move(f.what)});
    // With no floors the room would have no height and every object would seem to stand outside,
    // so only the entry faults are kept.
    if (def.floors == 0) return;

    Room room{};
    room.id = id;
    room.units = stagedef::RoomUnits::forRoom(id, kAdjust);
    room.height = kTileHeight * static_cast<float>(def.floors);
    room.gate = frames.of("gate.png");
    room.entry = frames.of(id == 1 ? "main_back_gate_01.png" : "main_back_gate_02.png");
    room.wall = frames.of("main_back_wall_01.png");
    for (const auto& box : def.boxes) checkBox(room, box, frames, faults);
    // Guards and cameras are named by their place among the entries that could be read.
    for (std::size_t i = 0; i < def.guards.size(); ++i) {
        checkGuard(room, def.guards[i], roomKey(id) + " ENEMY " + std::to_string(i + 1), faults);
    }
    for (std::size_t i = 0; i < def.cameras.size(); ++i) {
        checkCamera(room, def.cameras[i], roomKey(id) + " CAM " + std::to_string(i + 1), faults);
    }
}

// These are the frames checkRoom measures by fixed name. A new one used there belongs in this list
// too, or its absence would pass as a size of 0 by 0.
const char* const kRoomFrames[] = {"gate.png", "main_back_gate_01.png", "main_back_gate_02.png", "main_back_wall_01.png"};

} // namespace

FrameSizes::Size FrameSizes::of(const std::string& name) const {
    auto it = sizes.find(name);
    // An unknown name gives 0 by 0, so a caller that must tell the difference asks has first.
    return it == sizes.end() ? Size{} : it->second;
}

FrameSizes readFrameSizes(const std::vector<std::string>& sheetPaths, std::vector<std::string>& errors) {
    FrameSizes out;
    for (const auto& path : sheetPaths) {
        std::string error;
        auto* sheet = engine::PlistReader::dictionaryWithContentsOfFile(path, &error);
        auto* frames = sheet ? sheet->dictionaryForKey("frames") : nullptr;
        if (!frames) {
            errors.push_back(path + ": " + (error.empty() ? "no frames" : error));
            continue;
        }
        for (const auto& [name, value] : *frames) {
            auto* frame = dynamic_cast<engine::Dictionary*>(value);
            auto* size = frame ? frame->stringForKey("sourceSize") : nullptr;
            float w = 0;
            float h = 0;
            // Spaces in the pattern match any amount of white space, so "{64,32}" and "{ 64, 32 }"
            // both give 64 by 32. A frame that fails is reported and skipped, and the rest of its
            // sheet is still read.
            if (!size || std::sscanf(size->getCString(), " { %f , %f }", &w, &h) != 2) {
                errors.push_back(path + ": frame " + name + " has no sourceSize");
                continue;
            }
            // When two sheets name the same frame, the later sheet's size wins.
            out.sizes[name] = {w, h};
        }
    }
    return out;
}

std::vector<Fault> checkStage(const engine::Dictionary& stage, const FrameSizes& frames) {
    std::vector<Fault> faults;
    for (const char* name : kRoomFrames) {
        if (!frames.has(name)) faults.push_back({"sheets", std::string("frame ") + name + " is missing"});
    }
    // Gates measured as 0 by 0 would produce misleading faults in the rooms, so the missing frames
    // are reported alone.
    if (!faults.empty()) return faults;
    for (int id = 1; id <= stagedef::kRoomCount; ++id) checkRoom(id, stage, frames, faults);
    return faults;
}

} // namespace roomcheck
