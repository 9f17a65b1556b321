/*
 * Turns tilt into a share of speed, picture boxes into blocking rectangles, and positions with
 * rotations into yes or no answers about sight. The functions share no state, so their results
 * depend on the arguments alone. Lengths are written in design units and multiplied by the adjust
 * rate to match the arguments' screen units, while shares of a width or height need no such step.
 */
#include "stage/definition/StageGeometry.h"

#include <cmath>

#include "engine/base/Numbers.h"

namespace stagedef {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDegreesToRadians = 0.017453292f;

engine::Rect widthShare(const engine::Rect& r, float from, float share) {
    return {r.getMinX() + r.size.width * from, r.getMinY(), r.size.width * share, r.size.height};
}

} // namespace

float tiltOf(double component) {
    // The constants are single precision; the comparison and product are done in double precision.
    // A component that is no number (NaN) counts as level.
    float tilt = 0;
    // NaN fails both comparisons, so the negated range test alone would let it through. A
    // component of 0.5 gives 0.6, and 0.9 gives 1.08, which the clamp cuts to 1.
    if (!(component > -0.1f && component < 0.1f) && !std::isnan(component)) {
        tilt = static_cast<float>(component * 1.2f);
    }
    return tilt < -1 ? -1 : tilt > 1 ? 1 : tilt;
}

engine::Rect wallBlock(const engine::Rect& wall) { return widthShare(wall, 0.1f, 0.8f); }

engine::Rect entryGateBlock(const engine::Rect& gate, float adjust) {
    return {gate.origin, {gate.size.width, gate.size.height + 10 * adjust}};
}

ExitGate exitGateOf(const engine::Rect& gate, float adjust) {
    const engine::Rect raised{gate.getMinX(), gate.getMinY() + 6 * adjust, gate.size.width, gate.size.height};
    const float post = 0.34375f;
    return {raised, widthShare(raised, 0, post), widthShare(raised, 1 - post, post)};
}

engine::Rect boxBlock(const engine::Rect& box, bool isDesk, bool mirrored) {
    const float w = box.size.width;
    // A desk 100 wide at x 50 blocks 50 to 160, or 40 to 150 when mirrored; another kind of box
    // there blocks 30 to 170.
    if (isDesk) {
        return {box.getMinX() - (mirrored ? 0.1f * w : 0), box.getMinY(), 1.1f * w, box.size.height};
    }
    return {box.getMinX() - 0.2f * w, box.getMinY(), 1.4f * w, box.size.height};
}

BoxEdges boxEdgesAt(const engine::Rect& block, engine::Point point) {
    const float w = block.size.width;
    const float h = block.size.height;
    BoxEdges edges;
    if (engine::Rect(block.getMinX(), block.getMinY(), w * 0.1f, h).containsPoint(point)) {
        edges.horizontal = 2;
    } else if (engine::Rect(block.getMaxX() - w * 0.1f, block.getMinY(), w * 0.1f, h).containsPoint(point)) {
        edges.horizontal = 1;
    }
    if (engine::Rect(block.getMinX(), block.getMinY(), w, h * 0.1f).containsPoint(point)) {
        edges.vertical = 1;
    } else if (engine::Rect(block.getMinX(), block.getMaxY() - h * 0.1f, w, h * 0.1f).containsPoint(point)) {
        edges.vertical = 2;
    }
    return edges;
}

float bearingOf(engine::Point from, engine::Point to) {
    // The difference points backwards, and the added 180 turns it round: a target straight to the
    // right gives -90 + 180 = 90.
    return engine::atan2Float(from.x - to.x, from.y - to.y) * kRadiansToDegrees + 180;
}

int facingToward(engine::Point from, engine::Point to) {
    return static_cast<int>(engine::atan2Float(from.x - to.x, from.y - to.y) * kRadiansToDegrees + 360 + 180) % 360;
}

bool guardSees(engine::Point guard, float rotation, engine::Point agent, float adjust) {
    const float d = guard.distance(agent);
    if (d < 15 * adjust) {
        return true;
    }
    if (!(d < 73 * adjust)) {
        return false;
    }
    const int facing = static_cast<int>(rotation + 360) % 360;
    const float off = std::fabs(bearingOf(guard, agent) - static_cast<float>(facing));
    // The second test covers the wrap at 0: a bearing of 350 and a facing of 10 differ by 340 here
    // but lie only 20 degrees apart.
    return off < 31 || off > 329;
}

engine::Point cameraSightCentre(engine::Point camera, float sectorRotation, float adjust) {
    // Room angles start at up and run clockwise, hence the 90 and the negated sine: rotation 0
    // gives (0, 75) and 90 gives (75, 0), before adjusting.
    const float u = (sectorRotation - 90) * kDegreesToRadians;
    return camera + engine::Point(std::cos(u), -std::sin(u)) * (75 * adjust);
}

bool cameraSees(engine::Point camera, float sectorRotation, engine::Point agent, float adjust) {
    return agent.distance(cameraSightCentre(camera, sectorRotation, adjust)) < 25 * adjust;
}

} // namespace stagedef
