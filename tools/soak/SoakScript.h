#pragma once

// Random input for soak runs: a timed input script of taps, drags, tilts, back and menu keys, trips
// to the background and back and lost GL surfaces at random frames, the same script for the same
// seed on every machine.

#include <cstdint>
#include <string>

namespace soak {

struct SoakSettings {
    std::uint64_t seed = 1;
    long frames = 10000;   ///< the script ends with "quit" after this many frames
    float width = 720;     ///< window size in points: touches land inside it
    float height = 1280;
};

/// The input script of one soak run (the player's input script format, one event a line).
std::string soakScript(const SoakSettings& settings);

} // namespace soak
