#include "tools/roomcheck/RoomCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/storage/PlistReader.h"

namespace roomcheck {

namespace {

constexpr int kRooms = 15;
constexpr float kWidth = 640;      // screen width
constexpr float kTileHeight = 960; // one floor tile
constexpr float kAdjust = 2;       // pixels per design unit
constexpr float kCell = 32 * kAdjust;

struct Rect {
    float x0, y0, x1, y1;

    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool overlaps(const Rect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    bool inside(const Rect& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Reads the keys of one object, noting every missing or malformed one.
class Reader {
public:
    Reader(const engine::Dictionary& dict, std::string where, std::vector<Fault>& faults)
        : dict_(dict), where_(std::move(where)), faults_(faults) {}

    std::optional<double> number(const char* key) {
        auto* value = dict_.objectForKey(key);
        if (!value) {
            fault(std::string("key ") + key + " is missing");
            return std::nullopt;
        }
        auto* text = dynamic_cast<engine::String*>(value);
        if (!text || !text->isNumber() || !std::isfinite(text->doubleValue())) {
            fault(std::string("key ") + key + " is not a number" + (text ? " (\"" + text->getString() + "\")" : ""));
            return std::nullopt;
        }
        return text->doubleValue();
    }

    std::optional<int> integer(const char* key) {
        auto value = number(key);
        if (!value) return std::nullopt;
        if (*value != std::floor(*value)) {
            fault(std::string("key ") + key + " is not a whole number");
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }

    void fault(const std::string& what) { faults_.push_back({where_, what}); }
    bool ok() const { return faultsAtStart_ == faults_.size(); }
    const std::string& where() const { return where_; }

private:
    const engine::Dictionary& dict_;
    std::string where_;
    std::vector<Fault>& faults_;
    std::size_t faultsAtStart_ = faults_.size();
};

struct Box {
    int index;
    int type;
    Rect sprite;
    Rect block;
};

struct Room {
    int id;
    float height;
    FrameSizes::Size gate, entry, wall;
    std::vector<Box> boxes;

    float pos() const { return id <= 7 ? kCell : kAdjust; }
    Rect bounds() const { return {0, 0, kWidth, height}; }
    // The entry gate's box made 10 units taller: the agent cannot step into it.
    Rect entryBlock() const { return {kWidth / 2 - entry.width / 2, 0, kWidth / 2 + entry.width / 2, entry.height + 10 * kAdjust}; }
    // The exit gate's box moved up 6 units, and its opening: the middle 10/32 of its width.
    Rect exitOpening() const {
        const float x0 = kWidth / 2 - gate.width / 2;
        const float y0 = height - gate.height + 6 * kAdjust;
        return {x0 + gate.width * 11 / 32, y0, x0 + gate.width * 21 / 32, y0 + gate.height};
    }
    float startX() const { return kWidth / 2; }
    float startY() const { return entry.height + 15 * kAdjust; }
};

const engine::Array* arrayOrNull(const engine::Dictionary& room, const char* key, const std::string& where,
                                 std::vector<Fault>& faults) {
    auto* value = room.objectForKey(key);
    if (!value) return nullptr;
    auto* array = dynamic_cast<engine::Array*>(value);
    if (!array) faults.push_back({where, std::string(key) + " is not an array"});
    return array;
}

// Each element of an object array as a dictionary, with its name for messages ("BOX 2").
template <class Fn>
void eachObject(const engine::Array* list, const std::string& room, const char* kind, std::vector<Fault>& faults, Fn fn) {
    if (!list) return;
    for (std::size_t i = 0; i < list->count(); ++i) {
        const std::string where = room + " " + kind + " " + std::to_string(i + 1);
        auto* dict = list->objectAtIndexAs<engine::Dictionary>(i);
        if (!dict) {
            faults.push_back({where, "is not a dictionary"});
            continue;
        }
        fn(*dict, static_cast<int>(i + 1), where);
    }
}

void checkBox(Room& room, const engine::Dictionary& dict, int index, const std::string& where, const FrameSizes& frames,
              std::vector<Fault>& faults) {
    Reader r(dict, where, faults);
    auto x = r.number("X");
    auto y = r.number("Y");
    auto type = r.integer("TYPE");
    if (!x || !y || !type) return;
    const std::string frame = "main_box_" + std::to_string(*type) + ".png";
    if (!frames.has(frame)) {
        r.fault("type " + std::to_string(*type) + " has no frame " + frame);
        return;
    }
    const auto size = frames.of(frame);
    const float cx = static_cast<float>(*x) * room.pos();
    const float cy = static_cast<float>(*y) * room.pos();
    const Rect sprite{cx - size.width / 2, cy - size.height / 2, cx + size.width / 2, cy + size.height / 2};
    // The box blocks a rectangle wider than its picture: a desk (type 1) reaches a tenth of its width
    // further towards its wall, every other box a fifth further on both sides.
    Rect block = sprite;
    if (*type == 1 && cx < kWidth / 2) {
        block.x0 -= 0.1f * size.width;
    } else if (*type == 1) {
        block.x1 += 0.1f * size.width;
    } else {
        block.x0 -= 0.2f * size.width;
        block.x1 += 0.2f * size.width;
    }
    if (!sprite.inside(room.bounds())) r.fault(format("stands outside the room (centre %.0f,%.0f)", cx, cy));
    if (block.overlaps(room.entryBlock())) r.fault("stands on the entry gate");
    if (block.overlaps(room.exitOpening())) r.fault("stands over the exit opening");
    if (block.contains(room.startX(), room.startY())) r.fault("covers the start point");
    room.boxes.push_back({index, *type, sprite, block});
}

float facingOf(int direction) {
    switch (direction) {
    case 1: return 90;
    case 2: return 270;
    case 3: return 0;
    default: return 180;
    }
}

// What the room's sight test gives for a guard at (gx, gy) with rotation `rotation`.
bool guardSees(float gx, float gy, float rotation, float px, float py) {
    const float d = std::hypot(gx - px, gy - py);
    if (d < 15 * kAdjust) return true;
    if (d >= 73 * kAdjust) return false;
    const float bearing = std::atan2(gx - px, gy - py) * 57.29578f + 180;
    const int facing = static_cast<int>(rotation + 360) % 360;
    const float diff = std::fabs(bearing - static_cast<float>(facing));
    return diff < 31 || diff > 329;
}

void checkGuard(const Room& room, const engine::Dictionary& dict, const std::string& where, std::vector<Fault>& faults) {
    Reader r(dict, where, faults);
    auto direction = r.integer("DIRECTION");
    auto x = r.number("X");
    auto y = r.number("Y");
    auto distance = r.number("DISTANCE");
    auto speed = r.number("SPEED");
    auto stop = r.number("STOPTIME");
    auto delay = r.number("STARTDELAY");
    if (!r.ok()) return;
    if (*direction < 1 || *direction > 4) {
        r.fault("direction " + std::to_string(*direction) + " is not 1 to 4");
        return;
    }
    if (*distance < 0) r.fault("DISTANCE is negative");
    if (*distance > 0 && *speed <= 0) r.fault("SPEED must be above 0 to walk its DISTANCE");
    if (*stop < 0) r.fault("STOPTIME is negative");
    if (*delay < 0) r.fault("STARTDELAY is negative");

    const float gx = static_cast<float>(*x) * room.pos();
    const float gy = static_cast<float>(*y) * room.pos();
    const float d = static_cast<float>(*distance) * room.pos();
    const float dx = *direction == 1 ? d : *direction == 2 ? -d : 0;
    const float dy = *direction == 3 ? d : *direction == 4 ? -d : 0;
    const Rect path{std::min(gx, gx + dx), std::min(gy, gy + dy), std::max(gx, gx + dx), std::max(gy, gy + dy)};
    if (!room.bounds().contains(gx, gy)) {
        r.fault(format("stands outside the room (%.0f,%.0f)", gx, gy));
    } else if (!path.inside(room.bounds())) {
        r.fault(format("patrol leaves the room (it walks to %.0f,%.0f)", gx + dx, gy + dy));
    }
    for (const auto& box : room.boxes) {
        if (path.overlaps(box.block)) {
            r.fault("patrol crosses BOX " + std::to_string(box.index) +
                    format(" (type %.0f at %.0f,%.0f)", box.type, (box.sprite.x0 + box.sprite.x1) / 2,
                           (box.sprite.y0 + box.sprite.y1) / 2));
        }
    }
    if (guardSees(gx, gy, facingOf(*direction), room.startX(), room.startY())) r.fault("sees the start point");
}

void checkCamera(const Room& room, const engine::Dictionary& dict, const std::string& where, std::vector<Fault>& faults) {
    Reader r(dict, where, faults);
    auto start = r.number("START_ANGLE");
    auto move = r.number("MOVE_ANGLE");
    auto x = r.number("X");
    auto y = r.number("Y");
    auto speed = r.number("SPEED");
    auto stop = r.number("STOPTIME");
    auto delay = r.number("STARTDELAY");
    if (!r.ok()) return;
    (void)move;
    if (*speed < 0) r.fault("SPEED is negative");
    if (*stop < 0) r.fault("STOPTIME is negative");
    if (*delay < 0) r.fault("STARTDELAY is negative");
    // X is in grid cells in every room; Y in the room's position units.
    const float cx = static_cast<float>(*x) * kCell;
    const float cy = static_cast<float>(*y) * room.pos();
    if (!room.bounds().contains(cx, cy)) r.fault(format("stands outside the room (%.0f,%.0f)", cx, cy));
    const float rotation = static_cast<float>(*start) + 90 + (cx < kWidth / 2 ? 0 : 180);
    const float u = (rotation - 90) * 0.017453292f;
    const float discX = cx + 75 * kAdjust * std::cos(u);
    const float discY = cy - 75 * kAdjust * std::sin(u);
    if (std::hypot(discX - room.startX(), discY - room.startY()) < 25 * kAdjust) r.fault("sees the start point");
}

void checkRoom(int id, const engine::Dictionary& dict, const FrameSizes& frames, std::vector<Fault>& faults) {
    const std::string where = "ROOM_" + std::to_string(id);
    Room room{};
    room.id = id;
    auto* floorValue = dict.objectForKey("FLOOR");
    auto* floor = dynamic_cast<engine::Array*>(floorValue);
    if (!floorValue) {
        faults.push_back({where, "key FLOOR is missing"});
        return;
    }
    if (!floor) {
        faults.push_back({where, "FLOOR is not an array"});
        return;
    }
    if (floor->empty()) {
        faults.push_back({where, "FLOOR has no tiles"});
        return;
    }
    for (std::size_t k = 1; k <= floor->count(); ++k) {
        const std::string tile = "main_back_floor_" + std::to_string(k) + ".png";
        if (!frames.has(tile)) faults.push_back({where, "FLOOR tile " + std::to_string(k) + " has no frame " + tile});
    }
    room.height = kTileHeight * static_cast<float>(floor->count());
    room.gate = frames.of("gate.png");
    room.entry = frames.of(id == 1 ? "main_back_gate_01.png" : "main_back_gate_02.png");
    room.wall = frames.of("main_back_wall_01.png");

    eachObject(arrayOrNull(dict, "BOX", where, faults), where, "BOX", faults,
               [&](const engine::Dictionary& box, int index, const std::string& name) {
                   checkBox(room, box, index, name, frames, faults);
               });
    eachObject(arrayOrNull(dict, "ENEMY", where, faults), where, "ENEMY", faults,
               [&](const engine::Dictionary& guard, int, const std::string& name) { checkGuard(room, guard, name, faults); });
    eachObject(arrayOrNull(dict, "CAM", where, faults), where, "CAM", faults,
               [&](const engine::Dictionary& cam, int, const std::string& name) { checkCamera(room, cam, name, faults); });
}

const char* const kRoomFrames[] = {"gate.png", "main_back_gate_01.png", "main_back_gate_02.png", "main_back_wall_01.png"};

} // namespace

FrameSizes::Size FrameSizes::of(const std::string& name) const {
    auto it = sizes.find(name);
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
            if (!size || std::sscanf(size->getCString(), " { %f , %f }", &w, &h) != 2) {
                errors.push_back(path + ": frame " + name + " has no sourceSize");
                continue;
            }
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
    if (!faults.empty()) return faults;
    for (int id = 1; id <= kRooms; ++id) {
        const std::string key = "ROOM_" + std::to_string(id);
        auto* value = stage.objectForKey(key);
        auto* room = dynamic_cast<engine::Dictionary*>(value);
        if (!value) {
            faults.push_back({key, "is missing"});
        } else if (!room) {
            faults.push_back({key, "is not a dictionary"});
        } else {
            checkRoom(id, *room, frames, faults);
        }
    }
    return faults;
}

} // namespace roomcheck
