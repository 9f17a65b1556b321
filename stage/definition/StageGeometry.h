#pragma once

// The rules of a room as plain geometry, in room coordinates (screen units, y up, angles in degrees
// clockwise from up): the tilt that becomes a step, what blocks a step, and what a guard or a camera
// sees. The room applies them every frame; tools that reason about rooms use the same functions.

#include "engine/base/Geometry.h"

namespace stagedef {

/// Top speed of the agent, design units per second at full tilt.
inline constexpr float kTopSpeed = 300;

/// One tilt component (in units of gravity) as the share of the top speed it gives: 0 inside the
/// dead zone of ±0.1, otherwise 1.2 times the component, clamped to ±1; NaN gives 0.
float tiltOf(double component);

/// The part of a side wall that stops a sideways step: the middle 80 % of its width, full height.
engine::Rect wallBlock(const engine::Rect& wall);
/// The entry gate made 10 design units taller: no step may end inside it.
engine::Rect entryGateBlock(const engine::Rect& gate, float adjust);

/// The exit gate as the agent meets it: its box raised 6 design units, the two posts (11/32 of the
/// width each, full height) and the opening between them.
struct ExitGate {
    engine::Rect gate;
    engine::Rect leftPost;
    engine::Rect rightPost;
};
ExitGate exitGateOf(const engine::Rect& gate, float adjust);

/// The rectangle a box blocks, from its picture's box: a desk (`isDesk`) reaches a tenth of its width
/// further toward its wall (to the left when mirrored), every other box a fifth further on both sides.
engine::Rect boxBlock(const engine::Rect& box, bool isDesk, bool mirrored);

/// The edge strips of a blocking rectangle that a point lies in: horizontal 2 for the left tenth of the
/// width, 1 for the right tenth; vertical 1 for the bottom tenth of the height, 2 for the top tenth;
/// 0 for none.
struct BoxEdges {
    int horizontal = 0;
    int vertical = 0;
};
BoxEdges boxEdgesAt(const engine::Rect& block, engine::Point point);

/// A guard's sight: anyone nearer than 15 design units, or nearer than 73 and within 31 degrees of the
/// way it faces (its rotation, taken modulo 360 as a whole number of degrees).
bool guardSees(engine::Point guard, float rotation, engine::Point agent, float adjust);
/// The bearing from one point to another, from 0 to 360 (the guard's sight test).
float bearingOf(engine::Point from, engine::Point to);
/// The whole-degree angle from 0 to 359 that turns a node at `from` to face `to` (the capture's turn).
int facingToward(engine::Point from, engine::Point to);

/// A camera's sight: a disc of radius 25 design units whose centre lies 75 from the camera in the
/// direction its sector points (`sectorRotation`).
bool cameraSees(engine::Point camera, float sectorRotation, engine::Point agent, float adjust);
/// The centre of that disc.
engine::Point cameraSightCentre(engine::Point camera, float sectorRotation, float adjust);

} // namespace stagedef
