// The room's rules as geometry: the tilt that becomes a step, what blocks it, and what guards and
// cameras see.

#include <gtest/gtest.h>

#include <cmath>

#include "stage/definition/StageGeometry.h"

namespace {

using engine::Point;
using engine::Rect;

// Not 1, so that a distance left unscaled shows up as a failure: 14a is 28 here and 73a is 146.
constexpr float kA = 2; // adjust rate

// The gain is 1.2: 0.5 becomes 0.6, while 0.84 gives 1.008 and is cut to 1. The sign is kept,
// infinities end at the clamp, and NaN gives 0 rather than passing into a position.
TEST(StageGeometryTest, TiltHasADeadZoneAGainAndAClamp) {
    struct Case {
        double component;
        float tilt;
    };
    for (const Case c : {Case{0, 0}, Case{0.09, 0}, Case{-0.09, 0}, Case{0.5, 0.6f}, Case{-0.5, -0.6f},
                         Case{0.84, 1}, Case{0.9, 1}, Case{-1.5, -1},
                         // Whatever a sensor says, the step stays within the top speed.
                         Case{1e30, 1}, Case{-1e300, -1}, Case{HUGE_VAL, 1}, Case{-HUGE_VAL, -1}, Case{NAN, 0}}) {
        SCOPED_TRACE(c.component);
        EXPECT_FLOAT_EQ(stagedef::tiltOf(c.component), c.tilt);
    }
    // 0.1 as a float lies just above 0.1: a component of exactly 0.1 is still in the dead zone.
    EXPECT_FLOAT_EQ(stagedef::tiltOf(0.1), 0);
    // Just past the dead zone the result is the full product, 0.1000001 * 1.2, or about 0.12. It
    // jumps there from 0, since the dead zone isn't subtracted first.
    EXPECT_GT(stagedef::tiltOf(0.1000001), 0.12f);
}

// Agent positions at a distance and bearing (degrees clockwise from up) from a guard at the origin.
Point at(float distance, float bearing) {
    // Degrees to radians. Sine goes to x and cosine to y, so bearing 0 is straight up and 90 is to
    // the right, the reverse of the usual angle from the x axis.
    const float r = bearing * 0.017453292f;
    return {distance * std::sin(r), distance * std::cos(r)};
}

TEST(StageGeometryTest, AGuardSeesAllAroundUpCloseAndInItsConeFurtherOut) {
    struct Case {
        const char* name;
        float rotation;
        float distance;
        float bearing;
        bool seen;
    };
    // Pairs of rows fix each limit from both sides. Up close the bearing doesn't matter: 14a
    // behind is seen, 15a behind is not. Further out the cone reaches 30 degrees to each side,
    // edges included, and ends short of 73a. Facing 340 it runs from 310 through 0 to 10, so
    // angles must wrap. A rotation of 630 counts as 630 - 360 = 270.
    const Case cases[] = {
        {"14a behind", 0, 14 * kA, 180, true},
        {"15a behind", 0, 15 * kA, 180, false},
        {"15a ahead", 0, 15 * kA, 0, true},
        {"straight up", 0, 50 * kA, 0, true},
        {"330 when facing up", 0, 50 * kA, 330, true},
        {"329 when facing up", 0, 50 * kA, 329, false},
        {"31 when facing up", 0, 50 * kA, 31, false},
        {"30 when facing up", 0, 50 * kA, 30, true},
        {"310 when facing 340", 340, 50 * kA, 310, true},
        {"10 when facing 340", 340, 50 * kA, 10, true},
        {"309 when facing 340", 340, 50 * kA, 309, false},
        {"11 when facing 340", 340, 50 * kA, 11, false},
        {"60 when facing right", 90, 50 * kA, 60, true},
        {"59 when facing right", 90, 50 * kA, 59, false},
        {"120 when facing right", 90, 50 * kA, 120, true},
        {"121 when facing right", 90, 50 * kA, 121, false},
        {"right after the third leg (630)", 630, 50 * kA, 270, true},
        {"72.9a ahead", 0, 72.9f * kA, 0, true},
        {"73a ahead", 0, 73 * kA, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guard has to stand at the origin, because at() gives positions relative to it.
        EXPECT_EQ(stagedef::guardSees({0, 0}, c.rotation, at(c.distance, c.bearing), kA), c.seen);
    }
}

TEST(StageGeometryTest, ACameraSeesADiscAheadButNotBesideItself) {
    const Point camera{0, 100};
    // Sector rotation 90 points right.
    EXPECT_TRUE(stagedef::cameraSees(camera, 90, {75 * kA, 100}, kA));
    // These points fit a disc centred 75a ahead, at x = 150, with a radius just under 25a = 50.
    // This one is 49.8 from the centre and is seen; the next is exactly 50 away and is not.
    EXPECT_TRUE(stagedef::cameraSees(camera, 90, {75 * kA + 24.9f * kA, 100}, kA));
    EXPECT_FALSE(stagedef::cameraSees(camera, 90, {75 * kA + 25 * kA, 100}, kA));
    // At 5a the agent is 70a short of the disc's centre, far outside its radius.
    EXPECT_FALSE(stagedef::cameraSees(camera, 90, {5 * kA, 100}, kA)) << "right next to the camera";
    // Rotation 180 points down, 0 up.
    EXPECT_TRUE(stagedef::cameraSees(camera, 180, {0, 100 - 75 * kA}, kA));
    // y grows upward, so rotation 0 puts the disc above the camera, at y = 250.
    EXPECT_TRUE(stagedef::cameraSees(camera, 0, {0, 100 + 75 * kA}, kA));
}

TEST(StageGeometryTest, TheCaptureTurnFacesTheAgentInWholeDegrees) {
    EXPECT_EQ(stagedef::facingToward({0, 0}, {0, 10}), 0);
    EXPECT_EQ(stagedef::facingToward({0, 0}, {10, 0}), 90);
    EXPECT_EQ(stagedef::facingToward({0, 0}, {0, -10}), 180);
    // Left comes out as 270, not -90.
    EXPECT_EQ(stagedef::facingToward({0, 0}, {-10, 0}), 270);
    EXPECT_EQ(stagedef::facingToward({0, 0}, {10, 10}), 45);
}

TEST(StageGeometryTest, BlocksOfWallsGatesAndBoxes) {
    // Rectangles are x, y, width, height. The wall loses 10 on its left and right, so its width
    // goes from 100 to 80, and keeps its full height.
    EXPECT_EQ(stagedef::wallBlock({0, 0, 100, 400}), Rect(10, 0, 80, 400));
    EXPECT_EQ(stagedef::entryGateBlock({100, 0, 200, 50}, kA), Rect(100, 0, 200, 70));
    // The whole gate moves up by 12 and its posts stand inside it. Each is 110 wide, which leaves
    // an opening from x = 110 to 210.
    const stagedef::ExitGate gate = stagedef::exitGateOf({0, 900, 320, 60}, kA);
    EXPECT_EQ(gate.gate, Rect(0, 912, 320, 60));
    EXPECT_EQ(gate.leftPost, Rect(0, 912, 110, 60));
    EXPECT_EQ(gate.rightPost, Rect(210, 912, 110, 60));
    // With the first flag set the block grows by 10 on one side only, and the second flag moves
    // that growth from right to left. With both clear it grows by 20 on both sides.
    EXPECT_EQ(stagedef::boxBlock({100, 0, 100, 50}, true, false), Rect(100, 0, 110, 50));
    EXPECT_EQ(stagedef::boxBlock({100, 0, 100, 50}, true, true), Rect(90, 0, 110, 50));
    EXPECT_EQ(stagedef::boxBlock({100, 0, 100, 50}, false, false), Rect(80, 0, 140, 50));
}

TEST(StageGeometryTest, TheEdgeStripsOfABox) {
    const Rect block{0, 0, 100, 100};
    struct Case {
        Point point;
        int horizontal;
        int vertical;
    };
    // The codes run opposite ways on the two axes: low x gives 2 and high x gives 1, but low y
    // gives 1 and high y gives 2. Corners set both, and the middle sets neither.
    for (const Case c : {Case{{5, 50}, 2, 0}, Case{{95, 50}, 1, 0}, Case{{50, 5}, 0, 1}, Case{{50, 95}, 0, 2},
                         Case{{5, 95}, 2, 2}, Case{{95, 5}, 1, 1}, Case{{50, 50}, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        const stagedef::BoxEdges edges = stagedef::boxEdgesAt(block, c.point);
        EXPECT_EQ(edges.horizontal, c.horizontal);
        EXPECT_EQ(edges.vertical, c.vertical);
    }
}

} // namespace
