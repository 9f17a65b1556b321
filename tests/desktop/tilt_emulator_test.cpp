/*
 * Checks how the desktop build turns keys, a gamepad stick or a directly held tilt into
 * accelerometer-like samples. The tests feed one `TiltEmulator` input and then step it in fixed
 * 1/60 s frames, since a sample comes out only of `step`. A held tilt is shown to win over keys,
 * and so is a stick outside its dead zone. The last test covers the two conversions from raw SDL
 * values that lie in front of the emulator.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/platform/desktop/SdlInput.h"
#include "engine/platform/desktop/TiltEmulator.h"

using engine::TiltEmulator;
using engine::TiltSample;

namespace {

constexpr double kFrame = 1.0 / 60;

TiltSample run(TiltEmulator& tilt, int frames) {
    TiltSample sample;
    for (int i = 0; i < frames; ++i) {
        sample = tilt.step(kFrame);
    }
    return sample;
}

} // namespace

TEST(TiltEmulatorTest, KeysRampTowardTheHeldDirectionAndLevelOut) {
    // The phases run one after another on the same emulator, so each expected value starts from
    // where the phase before it ended, and the order of the rows matters.
    struct Phase {
        TiltEmulator::Keys keys;
        int frames;
        double x, y;
    };
    // Growing and levelling out have different rates. In the fifth row 6 frames (0.1 s) raise y by
    // 0.2, which is 2 g/s, while the released x falls from 1.0 to 0.6, which is 4 g/s.
    const Phase phases[] = {
        {{.x = 1}, 6, 0.2, 0},                // 0.1 s of 2 g/s
        {{.x = 1}, 9, 0.5, 0},                // 0.5 g after 0.25 s
        {{.x = 1}, 30, 0.5, 0},               // and no further
        {{.x = 1, .full = true}, 15, 1.0, 0}, // Shift goes all the way
        {{.x = 0, .y = 1}, 6, 0.6, 0.2},      // released x levels out while y grows
        {{.x = 0, .y = 1}, 30, 0, 0.5},
        {{.x = -1, .y = -1}, 40, -0.5, -0.5}, // left and down are negative
        {{}, 15, 0, 0},                       // level again
    };
    TiltEmulator tilt;
    int frame = 0;
    for (const Phase& phase : phases) {
        tilt.setKeys(phase.keys);
        TiltSample sample = run(tilt, phase.frames);
        frame += phase.frames;
        EXPECT_NEAR(sample.x, phase.x, 1e-9) << "frame " << frame;
        EXPECT_NEAR(sample.y, phase.y, 1e-9) << "frame " << frame;
        // x, y and z form a vector of length 1, with z negative when the device lies level.
        EXPECT_NEAR(sample.z, -std::sqrt(1 - sample.x * sample.x - sample.y * sample.y), 1e-12);
        EXPECT_NEAR(sample.timestamp, frame * kFrame, 1e-9);
    }
}

TEST(TiltEmulatorTest, StickSetsTheTiltAtOnceOutsideItsDeadZone) {
    struct Case {
        double stickX, stickY; // gamepad convention: y down
        double x, y;
    };
    const Case cases[] = {
        {1, 0, 1, 0},        {-1, 0, -1, 0},     {0, -1, 0, 1}, // pushing the stick away tilts the top away
        {0, 1, 0, -1},       {0.575, 0, 0.5, 0},                // halfway between the dead zone and the edge
        {0.1, -0.1, 0.5, 0}, // inside the dead zone the held keys rule (right held, ramped in)
    };
    // A fresh emulator for each case, with right held for 30 frames, so x stands at 0.5 before the
    // stick is read. One step must then reach the stick's value without a ramp. A stick at 0.575
    // giving 0.5 implies a dead zone of 0.15: (0.575 - 0.15) / 0.85 = 0.5.
    for (const Case& c : cases) {
        TiltEmulator tilt;
        tilt.setKeys({.x = 1});
        run(tilt, 30);
        tilt.setStick(c.stickX, c.stickY);
        TiltSample sample = tilt.step(kFrame);
        EXPECT_NEAR(sample.x, c.x, 1e-9) << c.stickX << "," << c.stickY;
        EXPECT_NEAR(sample.y, c.y, 1e-9) << c.stickX << "," << c.stickY;
    }
}

TEST(TiltEmulatorTest, HeldTiltWinsUntilCleared) {
    TiltEmulator tilt;
    tilt.setKeys({.y = 1});
    tilt.hold(-0.3, 0.7);
    TiltSample sample = tilt.step(kFrame);
    EXPECT_DOUBLE_EQ(sample.x, -0.3);
    EXPECT_DOUBLE_EQ(sample.y, 0.7);
    tilt.clearHeld();
    // Three frames are 0.05 s, or 0.2 g at the levelling rate. x goes from -0.3 to -0.1, and y
    // comes down from 0.7 to 0.5, the most the held key allows without Shift.
    sample = run(tilt, 3); // ramps on from where the held tilt left it
    EXPECT_NEAR(sample.x, -0.1, 1e-9);
    EXPECT_NEAR(sample.y, 0.5, 1e-9);
}

TEST(TiltEmulatorTest, KeyboardKeysMapToDirections) {
    struct Case {
        std::vector<SDL_Scancode> held;
        int x, y;
        bool full;
    };
    const Case cases[] = {
        {{}, 0, 0, false},
        {{SDL_SCANCODE_LEFT}, -1, 0, false},
        {{SDL_SCANCODE_A}, -1, 0, false},
        {{SDL_SCANCODE_RIGHT}, 1, 0, false},
        {{SDL_SCANCODE_D, SDL_SCANCODE_LSHIFT}, 1, 0, true},
        {{SDL_SCANCODE_UP}, 0, 1, false},
        {{SDL_SCANCODE_W, SDL_SCANCODE_RSHIFT}, 0, 1, true},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_A}, -1, -1, false},
        {{SDL_SCANCODE_S}, 0, -1, false},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_D}, 0, 0, false}, // opposites cancel
    };
    for (const Case& c : cases) {
        // SDL's keyboard state is indexed by scancode, so the array has to span all of them even
        // though few are set.
        std::vector<std::uint8_t> state(SDL_NUM_SCANCODES, 0);
        for (SDL_Scancode code : c.held) {
            state[code] = 1;
        }
        engine::TiltEmulator::Keys keys = engine::tiltKeysFromKeyboard(state.data());
        EXPECT_EQ(keys.x, c.x) << c.held.size();
        EXPECT_EQ(keys.y, c.y) << c.held.size();
        EXPECT_EQ(keys.full, c.full) << c.held.size();
    }
    // The raw range is lopsided, yet both ends must give exactly one in size.
    EXPECT_DOUBLE_EQ(engine::gamepadAxis(-32768), -1);
    EXPECT_DOUBLE_EQ(engine::gamepadAxis(32767), 1);
    EXPECT_DOUBLE_EQ(engine::gamepadAxis(0), 0);
}
