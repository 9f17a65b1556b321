#pragma once

// How far the agent is from being seen: the distance from its position to the nearest place a guard
// or camera would see it, with the same sight rules as the room (stage/definition/StageGeometry).

#include "engine/base/Geometry.h"

namespace roomplan {

/// Distance from `agent` to a guard's sight (the near circle and the view cone), 0 when it is seen.
float guardSightMargin(engine::Point guard, float rotation, engine::Point agent, float adjust);
/// Distance from `agent` to a camera's sight disc, 0 when it is seen.
float cameraSightMargin(engine::Point camera, float sectorRotation, engine::Point agent, float adjust);

} // namespace roomplan
