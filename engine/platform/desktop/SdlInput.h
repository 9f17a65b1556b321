#pragma once

#include <cstdint>

#include "engine/platform/desktop/TiltEmulator.h"

namespace engine {

/// The tilt keys held on a keyboard state as SDL_GetKeyboardState returns it (indexed by scancode):
/// left/A and right/D tilt x, up/W and down/S tilt y (up is away from you), Shift tilts all the way.
/// Opposite keys held together cancel out.
TiltEmulator::Keys tiltKeysFromKeyboard(const std::uint8_t* state);

/// A gamepad axis as SDL reports it (−32768..32767) scaled to −1..1.
double gamepadAxis(std::int16_t value);

} // namespace engine
