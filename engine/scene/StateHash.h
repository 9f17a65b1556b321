#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class Node;

/// A 64-bit fingerprint of what a node tree shows and does: for every node, in drawing order of the
/// children, its position, anchor, size, scale, rotation, flips, colour, opacity, visibility, tag,
/// z-order, the number of its running actions, the text of labels, the frame of sprites (by its name
/// in the sprite-frame cache, else by its rectangle), and, for a transition, both scenes. Two runs that step the same input in exact frames give equal
/// hashes frame by frame; any difference a player could see or that would change what follows gives
/// a different one (floats are hashed by their bits, every NaN as the same one).
std::uint64_t hashNodeTree(const Node& root);

/// The hash of the director's running scene (0 when there is none).
std::uint64_t hashRunningScene();

/// 16 lower-case hex digits, as replays write it.
std::string_view formatStateHash(std::uint64_t hash, char (&text)[17]);

} // namespace engine
