#pragma once

#include <string>
#include <vector>

#include "engine/platform/desktop/InputScript.h"

namespace pim {

/// Plays the game from the title (or the room a run begins in) through the rooms to the result
/// screen as a good player would, from the rooms' plans (replays/<device>/room-NN.plan, made by roomplan): it taps the
/// title's start button, taps to start the run, and in each room tilts as the room's plan says,
/// counting the plan's frames from the frame the room was built. A run begun in a room plays that
/// room alone, until the next one has scrolled in (room 15: to the result screen). With --record
/// this makes the full-run replay and the rooms' replays.
class Autopilot {
public:
    /// Reads room-01.plan to room-15.plan from `directory`; false with `error` when one is missing
    /// or unreadable.
    bool load(const std::string& directory, std::string& error);

    /// Looks at the game before `frame` is stepped and returns what to do in it.
    std::vector<engine::ScriptEvent> eventsFor(long frame);

    /// The result screen has been shown for a while: the run is over.
    bool finished() const { return finished_; }
    /// What went wrong (a room where the agent was caught), or empty.
    const std::string& failure() const { return failure_; }

private:
    engine::ScriptEvent tap(long frame, engine::ScriptEvent::Kind kind, float x, float y) const;
    void followRoom(long frame, std::vector<engine::ScriptEvent>& out);

    std::vector<engine::InputScript> plans_; ///< room 1 first
    bool startTapped_ = false;
    bool runTapped_ = false;
    long liftAt_ = -1; ///< the frame the finger goes up again
    float fingerX_ = 0, fingerY_ = 0;
    int room_ = 0;          ///< the room being followed
    int onlyRoom_ = 0;      ///< a run begun in this room plays it alone (0: from the title, all)
    long roomBase_ = 0;     ///< the game frame of the plan's frame 0
    double tiltX_ = 0, tiltY_ = 0;
    bool tilted_ = false;
    long resultSince_ = -1; ///< the first frame the result screen was seen
    bool finished_ = false;
    std::string failure_;
};

} // namespace pim
