#pragma once

#include <cstdint>

namespace engine {
class Node;
}

/// A hash of the state of play under `root` (a room, or the layer that stacks the rooms): for every
/// node in drawing order its position, rotation, scale, opacity, colour, visibility, depth and tag,
/// and for a sprite the name of the frame it shows and whether it is mirrored. Floats count by their
/// exact bits, so two runs hash alike only when they played exactly alike. Replays compare it.
std::uint64_t stageStateHash(const engine::Node& root);
