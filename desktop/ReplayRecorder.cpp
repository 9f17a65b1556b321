/*
 * Writes a run as text, one "FRAME words" line for each recorded input or hash. open() comes
 * first, then the inputs of a frame, then frameDone() once it is drawn, and finish() closes the
 * file. Without an open file line() drops what it is given, so the input methods need no check of
 * their own.
 */
#include "desktop/ReplayRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/scene/StateHash.h"

namespace pim {

ReplayRecorder::~ReplayRecorder() {
    // Still open only when finish() did not run; the file then lacks the closing hash and quit.
    if (file_) {
        std::fclose(file_);
    }
}

bool ReplayRecorder::open(const std::string& path, const engine::ScriptHeader& header, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = path + ": cannot write the replay: " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::fputs("# A recorded run of pim: pim --replay FILE plays it again.\n", file_);
    std::fprintf(file_, "device %s\nseed %ld\n", header.device.c_str(), header.seed.value_or(0));
    std::fprintf(file_, "start %s\n", header.start.c_str());
    return true;
}

// Write errors are not looked at here: the stream remembers them until finish() asks.
void ReplayRecorder::line(long frame, const char* text) {
    if (file_) {
        std::fprintf(file_, "%ld %s\n", frame, text);
    }
}

void ReplayRecorder::tilt(long frame, double x, double y) {
    // hasTilt_ gets the first tilt written even when it is 0, 0 and equals the initial fields.
    if (hasTilt_ && x == tiltX_ && y == tiltY_) {
        return;
    }
    hasTilt_ = true;
    tiltX_ = x;
    tiltY_ = y;
    char text[80];
    // 17 significant digits bring a double back exactly; the 9 used for touches do so for a float.
    std::snprintf(text, sizeof text, "tilt %.17g %.17g", x, y);
    line(frame, text);
}

void ReplayRecorder::touch(long frame, engine::ScriptEvent::Kind phase, double x, double y) {
    using Kind = engine::ScriptEvent::Kind;
    const char* name = phase == Kind::Down ? "down" : phase == Kind::Move ? "move" : "up";
    char text[80];
    std::snprintf(text, sizeof text, "%s %.9g %.9g", name, x, y);
    line(frame, text);
}

void ReplayRecorder::event(long frame, engine::ScriptEvent::Kind kind) {
    using Kind = engine::ScriptEvent::Kind;
    switch (kind) {
    case Kind::KeyBack:
        line(frame, "key back");
        break;
    case Kind::KeyMenu:
        line(frame, "key menu");
        break;
    case Kind::Background:
        line(frame, "background");
        break;
    case Kind::Foreground:
        line(frame, "foreground");
        break;
    case Kind::SurfaceLost:
        line(frame, "surface-lost");
        break;
    default:
        break;
    }
}

void ReplayRecorder::frameDone(long frame, std::uint64_t stateHash) {
    // Frames count from 0, so hashes fall on frames 59, 119, 179.
    if ((frame + 1) % kHashInterval != 0) {
        return;
    }
    char hex[17];
    line(frame, ("hash " + std::string(engine::formatStateHash(stateHash, hex))).c_str());
    lastHashFrame_ = frame;
}

bool ReplayRecorder::finish(long lastFrame, std::uint64_t stateHash) {
    if (!file_) {
        return false;
    }
    // A run ending on frame 59 already has its hash from frameDone(). With no frame drawn (−1)
    // there is none, and quit goes to frame 0.
    if (lastFrame >= 0 && lastHashFrame_ != lastFrame) {
        char hex[17];
        line(lastFrame, ("hash " + std::string(engine::formatStateHash(stateHash, hex))).c_str());
    }
    line(lastFrame < 0 ? 0 : lastFrame, "quit");
    bool written = std::ferror(file_) == 0;
    // fclose() stands left of && so that it runs even after an earlier error; it also flushes, so
    // its own result counts.
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    if (!written) {
        std::fprintf(stderr, "pim: %s: the replay could not be written whole\n", path_.c_str());
    }
    return written;
}

} // namespace pim
