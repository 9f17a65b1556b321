/*
 * Boils a scene tree down to one 64-bit number. stageStateHash() first maps the cached sprite
 * frames to their places in a fixed name list, then addTree() walks the nodes depth first and
 * feeds one shared Hasher. The result depends on the order and width of the values added, so
 * changing either makes new hashes disagree with ones taken before.
 */
#include "stage/StageStateHash.h"

#include <bit>
#include <map>
#include <string>
#include <vector>

#include "engine/base/IndexedName.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// FNV-1a over the bytes of each value.
class Hasher {
public:
    // Bytes are taken in memory order, so the result also depends on the machine's byte order.
    void add(const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) {
            // The unsigned product wraps modulo 2^64, which the hash relies on.
            value_ = (value_ ^ p[i]) * 1099511628211ull;
        }
    }
    // Going by bits keeps even 0.0 and -0.0 apart, though they compare equal.
    void add(float v) { add(std::bit_cast<std::uint32_t>(v)); }
    void add(std::uint32_t v) { add(&v, sizeof v); }
    void add(int v) { add(static_cast<std::uint32_t>(v)); }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

// Every frame a room, its actors and the tower show, by name: a frame counts by its place in this
// list, so repacking the sheets leaves the hash alone.
std::vector<std::string> frameNames() {
    // The place in the list is what gets hashed, so a name inserted in the middle shifts those
    // after it. These ten take 0 to 9, and main_player_1.png follows at 10.
    std::vector<std::string> names = {"main_back_wall_01.png", "main_back_gate_01.png", "main_back_gate_02.png",
                                      "gate.png", "door_1.png", "door_2.png", "main_sector.png",
                                      "main_camera_sector.png", "main_player_ef.png", "main_congratulation.png"};
    const std::pair<const char*, int> numbered[] = {{"main_player_%d.png", 4}, {"main_enemy3_%d.png", 4},
                                                    {"main_enemy%d.png", 2},   {"main_box_%d.png", 3},
                                                    {"main_back_floor_%d.png", 4}, {"main_start_%d.png", 2}};
    for (const auto& [pattern, count] : numbered) {
        for (int i = 1; i <= count; ++i) {
            names.push_back(engine::formatIndexedName(pattern, i));
        }
    }
    return names;
}

// Gives -2 for a sprite with no frame and -1 for a frame outside the list; unlisted frames
// therefore all count alike.
int frameIndex(const engine::Sprite& sprite, const std::map<const engine::SpriteFrame*, int>& known) {
    const engine::SpriteFrame* frame = sprite.displayFrame();
    if (!frame) {
        return -2;
    }
    auto it = known.find(frame);
    return it == known.end() ? -1 : it->second;
}

void addTree(Hasher& h, const engine::Node& node, const std::map<const engine::SpriteFrame*, int>& known) {
    h.add(node.getPositionX());
    h.add(node.getPositionY());
    h.add(node.getRotation());
    h.add(node.getScaleX());
    h.add(node.getScaleY());
    h.add(static_cast<int>(node.getOpacity()));
    const engine::Color3B color = node.getColor();
    // Packs the colour into 24 bits: pure red becomes 0xFF0000.
    h.add(static_cast<int>(color.r << 16 | color.g << 8 | color.b));
    h.add(static_cast<int>(node.isVisible()));
    h.add(node.getZOrder());
    h.add(node.getTag());
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        h.add(frameIndex(*sprite, known));
        h.add(static_cast<int>(sprite->isFlipX()));
    }
    const std::vector<engine::Node*>& children = node.getChildren();
    // The child count marks where a subtree ends: a node with two children gives counts 2, 0, 0,
    // while a chain of three gives 1, 1, 0.
    h.add(static_cast<int>(children.size()));
    for (const engine::Node* child : children) {
        addTree(h, *child, known);
    }
}

} // namespace

std::uint64_t stageStateHash(const engine::Node& root) {
    std::map<const engine::SpriteFrame*, int> known;
    const std::vector<std::string> names = frameNames();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A name absent from the cache is skipped but still uses up its index, so the other frames
        // keep their numbers.
        if (const engine::SpriteFrame* frame = cache.spriteFrameByName(names[i])) {
            known.emplace(frame, static_cast<int>(i));
        }
    }
    Hasher h;
    addTree(h, root, known);
    return h.value();
}
