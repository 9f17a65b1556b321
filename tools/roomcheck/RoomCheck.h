#pragma once

// Checks the stage file's rooms for structural faults: what the room builder expects of every
// entry, and a few layout rules without which a room cannot be played (an object outside the room,
// a guard walking through furniture, a box on a gate, a start point already in sight).
// Lengths are pixels of the 640x960 screen, where one design unit is two pixels.

#include <map>
#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

namespace roomcheck {

/// Untrimmed sizes of sprite frames by name, as the sheets give them.
struct FrameSizes {
    struct Size {
        float width = 0;
        float height = 0;
    };
    std::map<std::string, Size> sizes;

    bool has(const std::string& name) const { return sizes.count(name) != 0; }
    Size of(const std::string& name) const;
};

/// Reads the frames of sprite-sheet property lists; a sheet that cannot be read adds a message to
/// `errors` and nothing else.
FrameSizes readFrameSizes(const std::vector<std::string>& sheetPaths, std::vector<std::string>& errors);

/// One fault: where it is ("ROOM_3", "ROOM_3 ENEMY 2") and what is wrong.
struct Fault {
    std::string where;
    std::string what;

    std::string text() const { return where + ": " + what; }
};

/// Every fault of the stage file's root dictionary, room by room (ROOM_1 to ROOM_15), in file order
/// within a room.
std::vector<Fault> checkStage(const engine::Dictionary& stage, const FrameSizes& frames);

} // namespace roomcheck
