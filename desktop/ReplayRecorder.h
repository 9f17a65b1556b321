#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/platform/desktop/InputScript.h"

namespace pim {

/// Writes a replay while a run is played: the header, then every input the game got, frame by
/// frame, in the input script's format, with the state hash every 60 frames and at the end. Tilts
/// keep every digit, so that replaying hands the game the very accelerometer values it had.
class ReplayRecorder {
public:
    /// Frames between two state hashes.
    static constexpr long kHashInterval = 60;

    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Creates the file and writes the header; false (with `error`) when it cannot be written.
    bool open(const std::string& path, const engine::ScriptHeader& header, std::string& error);
    bool isOpen() const { return file_ != nullptr; }

    /// The tilt of this frame; written only when it differs from the last one written.
    void tilt(long frame, double x, double y);
    /// A touch in window points from the bottom left.
    void touch(long frame, engine::ScriptEvent::Kind phase, double x, double y);
    /// An event without arguments: a key, background, foreground or surface-lost.
    void event(long frame, engine::ScriptEvent::Kind kind);
    /// After drawing `frame`: its state hash when it is due (every kHashInterval frames).
    void frameDone(long frame, std::uint64_t stateHash);
    /// Ends the replay after `lastFrame` with its state hash and a quit, and closes the file;
    /// false (said on stderr) when the file could not be written whole.
    bool finish(long lastFrame, std::uint64_t stateHash);

private:
    void line(long frame, const char* text);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool hasTilt_ = false;
    double tiltX_ = 0, tiltY_ = 0;
    long lastHashFrame_ = -1;
};

} // namespace pim
