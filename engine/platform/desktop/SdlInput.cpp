/*
 * Turns raw SDL keyboard and gamepad state into values in the ranges that TiltEmulator takes.
 */
#include "engine/platform/desktop/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

TiltEmulator::Keys tiltKeysFromKeyboard(const std::uint8_t* state) {
    auto held = [state](SDL_Scancode a, SDL_Scancode b) { return state[a] != 0 || state[b] != 0; };
    TiltEmulator::Keys keys;
    keys.x = (held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) ? 1 : 0) -
             (held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A) ? 1 : 0);
    keys.y =
        (held(SDL_SCANCODE_UP, SDL_SCANCODE_W) ? 1 : 0) - (held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S) ? 1 : 0);
    keys.full = held(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
    return keys;
}

double gamepadAxis(std::int16_t value) {
    // -32768 / 32767 falls just below -1, so the low end is clamped; 32767 gives exactly 1.
    return std::max(-1.0, value / 32767.0);
}

} // namespace engine
