#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One scripted input event.
struct ScriptEvent {
    enum class Kind {
        Down,
        Move,
        Up,
        Tilt,
        KeyBack,
        KeyMenu,
        Background,
        Foreground,
        SurfaceLost,
        Shot,
        Check,
        Quit
    };

    long frame = 0; ///< applied before this frame is stepped (shot, hash and quit: after it is drawn)
    Kind kind = Kind::Quit;
    double x = 0;           ///< touch: window points from the left; tilt: accelerometer x in g
    double y = 0;           ///< touch: window points from the bottom; tilt: accelerometer y in g
    std::string file;       ///< shot: where the PNG goes
    std::uint64_t hash = 0; ///< hash: the state hash the recorded run had after this frame
    int line = 0;           ///< line of the script it came from
};

/// What a recorded run started from, given by lines without a frame number at the top of a script.
struct ScriptHeader {
    std::string device;       ///< "device NAME": the device profile; empty when not given
    std::optional<long> seed; ///< "seed N": the random numbers' seed
    /// "start WHAT": what the run starts from, in the words of the program that plays it (such as
    /// "title"), kept as they stand, one space apart; empty when not given.
    std::string start;
    int startLine = 0; ///< the line of "start", for what the program says of its words

    /// Whether the script says what it starts from at all (a replay must).
    bool complete() const { return !device.empty() && seed && !start.empty(); }
};

/// A timed input script: one event a line, "FRAME EVENT ARGS", `#` starts a comment.
///   FRAME touch X Y      a tap: down at FRAME, up at FRAME + 1
///   FRAME down|move|up X Y
///   FRAME tilt X Y       accelerometer x, y in g, held until the next tilt line
///   FRAME key back|menu
///   FRAME background | foreground | surface-lost | quit
///   FRAME shot FILE
///   FRAME hash HEX       the state hash (16 hex digits) the recorded run had after FRAME
/// Frames count from 0; X and Y are window points with the origin at the bottom left, touches within
/// ±100000 points and tilts within ±100 g. Nothing may come after the frame of a quit. A UTF-8
/// byte-order mark at the start is skipped. A recorded
/// run (a replay) starts with the header lines "device NAME", "seed N" and "start WHAT", before its
/// first event.
class InputScript {
public:
    /// Reads a script; on failure error() says which line and why, and events() is empty.
    static InputScript parse(std::string_view text);
    /// Reads a script file (errors name the file).
    static InputScript load(const std::string& path);

    bool ok() const { return error_.empty(); }
    /// "line N: what is wrong" (prefixed with the file name when loaded from one).
    const std::string& error() const { return error_; }
    /// The events sorted by frame; events of one frame keep the order of the script.
    const std::vector<ScriptEvent>& events() const { return events_; }
    /// What is allowed but likely a mistake, such as lines out of frame order ("line N: …").
    const std::vector<std::string>& warnings() const { return warnings_; }
    /// The header lines' values (all empty for a plain script).
    const ScriptHeader& header() const { return header_; }
    /// The frame of the last event (−1 when there is none).
    long lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

private:
    std::vector<ScriptEvent> events_;
    ScriptHeader header_;
    std::string error_;
    std::vector<std::string> warnings_;
};

} // namespace engine
