#pragma once

// Finds, for each room of the stage file, tilt input that takes the agent from the entry to the exit
// opening unseen, by playing the game's own rooms: many copies of a room play side by side in one
// scene, all at the same moment of the room's clock, each steered its own way. Guards and cameras
// move the same in every copy whatever the agent does, so a copy whose agent comes too near a sight
// takes over the place of a copy that is doing better (the agent is set down where that one stands,
// which is where its input has brought it at this very moment) and tries another way from there.
// The input of the copy that reaches the door is then played once more in a fresh room, which must
// clear it without being seen.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/desktop/DeviceProfile.h"

namespace roomplan {

/// The tilt from `frame` on (frames count from the room's building).
struct Tilt {
    long frame = 0;
    double x = 0;
    double y = 0;
};

struct PlanSettings {
    int copies = 48;               ///< rooms playing side by side
    int decisionFrames = 6;        ///< frames between two choices of direction
    long maxPlayFrames = 60 * 90;  ///< how long one search may play a room
    /// The sight margins (points) a search keeps, tried in order until one clears the room.
    std::vector<float> safeties = {12, 6, 3, 1};
    /// Waits after the walk-in before the first tilt, in frames, tried in order.
    std::vector<long> waits = {0, 45, 90, 150, 240};
    /// The first frame (from the room's building) a tilt may start the room: a room after the first
    /// of a run scrolls in for a second, and a tilt before that still goes to the room below it.
    long earliestStart = 61;
    std::uint64_t seed = 1;
};

/// What the search found for one room.
struct RoomPlan {
    int stageId = 0;
    bool cleared = false;
    std::vector<Tilt> tilts;  ///< from frame 0 (the room built) to the end of the walk out
    long startFrame = 0;      ///< the first tilt that starts the room
    long clearFrame = 0;      ///< the frame the agent reached the opening
    long endFrame = 0;        ///< the frame the room handed over to the next one
    double playSeconds = 0;   ///< the run clock's time in this room
    float minMargin = 0;      ///< the smallest distance (points) to any sight while in play
    int searches = 0;         ///< searches run
    std::string failure;      ///< why it was not cleared, and how far the search got
};

/// Plays rooms on one emulated device; owns the headless GL context and the loaded sheets while it
/// lives. The resource root holds STAGE.plist and iphonehd/ or iphone/.
class RoomPlanner {
public:
    RoomPlanner(const engine::DeviceProfile& device, const std::string& assetsDir);
    ~RoomPlanner();
    RoomPlanner(const RoomPlanner&) = delete;
    RoomPlanner& operator=(const RoomPlanner&) = delete;

    /// False (with the reason in error()) when the device could not be set up.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    RoomPlan plan(int stageId, const PlanSettings& settings);

    /// Plays `tilts` in a fresh room from its building: fills `plan` with what happened (cleared,
    /// frames, clock, smallest margin); `failure` says why it did not clear.
    void verify(int stageId, const std::vector<Tilt>& tilts, RoomPlan& plan);

private:
    struct Impl;
    Impl* impl_ = nullptr;
    std::string error_;
};

/// The plan as a script of the player's format (header and tilt lines, frames from the room's
/// building), with a comment saying what it achieves.
std::string planScript(const RoomPlan& plan, const engine::DeviceProfile& device);

} // namespace roomplan
