#include "tools/roomplan/SightMargin.h"

#include <algorithm>
#include <cmath>

#include "stage/definition/StageGeometry.h"

namespace roomplan {

namespace {

constexpr float kNear = 15;      // design units seen in every direction
constexpr float kReach = 73;     // design units of the view cone
constexpr float kHalfCone = 31;  // degrees each side of the facing
constexpr float kDisc = 25;      // design units: the camera's sight disc
constexpr float kDegreesToRadians = 0.017453292f;

/// Distance from `p` to the segment from `a` to `b`.
float distanceToSegment(engine::Point p, engine::Point a, engine::Point b) {
    const engine::Point ab = b - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    float t = length2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

} // namespace

float guardSightMargin(engine::Point guard, float rotation, engine::Point agent, float adjust) {
    if (stagedef::guardSees(guard, rotation, agent, adjust)) {
        return 0;
    }
    const float d = guard.distance(agent);
    const float reach = kReach * adjust;
    float margin = d - kNear * adjust;
    // The cone as the room tests it: a whole-degree facing, the bearing measured clockwise from up.
    const float facing = static_cast<float>(static_cast<int>(rotation + 360) % 360);
    float off = std::fabs(stagedef::bearingOf(guard, agent) - facing);
    off = std::min(off, 360 - off);
    if (off < kHalfCone) {
        margin = std::min(margin, d - reach);
    } else {
        for (float side : {-kHalfCone, kHalfCone}) {
            const float u = (facing + side) * kDegreesToRadians;
            const engine::Point edge = guard + engine::Point(std::sin(u), std::cos(u)) * reach;
            margin = std::min(margin, distanceToSegment(agent, guard, edge));
        }
    }
    return std::max(margin, 0.0f);
}

float cameraSightMargin(engine::Point camera, float sectorRotation, engine::Point agent, float adjust) {
    const engine::Point centre = stagedef::cameraSightCentre(camera, sectorRotation, adjust);
    return std::max(agent.distance(centre) - kDisc * adjust, 0.0f);
}

} // namespace roomplan
