/*
 * Folds a node tree into one 64-bit number by feeding field values, byte by byte, into a running
 * hash. The walk is depth first: a node's common fields, then what sprites, labels and transitions
 * add, then the child count and the children. The order and width of every value are part of the
 * result, so adding, removing or reordering one changes the hashes and they no longer match
 * recorded ones. The walk reads the nodes and the sprite-frame cache without changing them.
 */
#include "engine/scene/StateHash.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {

/// FNV-1a over the bytes of every value added.
class Fingerprint {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The xor comes before the multiplication, and the unsigned product wraps modulo 2^64.
            // Each byte affects all later steps, so the same bytes in another order generally give
            // another hash.
            hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
        }
    }
    void add(float value) {
        // Every NaN counts as one value: which sign and payload an invalid operation gives differs
        // between x86-64 and ARM, and a replay recorded on one must hold on the other.
        std::uint32_t bits = 0x7fc00000u;
        if (!std::isnan(value)) {
            // Copying the bits keeps values apart that compare equal: 0.0 and -0.0 hash
            // differently.
            std::memcpy(&bits, &value, sizeof bits);
        }
        add(&bits, sizeof bits);
    }
    // Bytes go in as they lie in memory, so hashes compare only between machines of the same byte
    // order.
    void add(std::uint64_t value) { add(&value, sizeof value); }
    void add(const Point& point) {
        add(point.x);
        add(point.y);
    }
    void add(const Size& size) {
        add(size.width);
        add(size.height);
    }
    void add(const Rect& rect) {
        add(rect.origin);
        add(rect.size);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

void addNode(Fingerprint& print, const Node& node) {
    print.add(node.getPosition());
    print.add(node.getAnchorPoint());
    print.add(node.getContentSize());
    print.add(node.getScaleX());
    print.add(node.getScaleY());
    print.add(node.getRotation());
    const Color3B& color = node.getColor();
    // Single bytes are gathered in an array, which has no padding whose contents could leak into
    // the hash.
    const std::uint8_t flags[] = {color.r,
                                  color.g,
                                  color.b,
                                  node.getOpacity(),
                                  static_cast<std::uint8_t>(node.isVisible()),
                                  static_cast<std::uint8_t>(node.isRunning())};
    print.add(flags, sizeof flags);
    // Going through a signed 64-bit value keeps the sign, so -1 becomes 64 set bits. The cast also
    // selects the integer overload; a plain int would be ambiguous between it and the float one.
    print.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(node.getTag())));
    print.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(node.getZOrder())));
    print.add(static_cast<std::uint64_t>(node.numberOfRunningActions()));
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        // A cached frame counts by its name, so that packing the sheets anew leaves the hash alone.
        const SpriteFrame* frame = sprite->displayFrame();
        // The frame's address is not hashed, since it can differ from run to run. A sprite with no
        // frame, or one the cache does not hold, counts by its texture rectangle.
        if (const std::string* name = frame ? SpriteFrameCache::instance().nameOf(frame) : nullptr) {
            print.add(name->data(), name->size());
        } else {
            print.add(sprite->getTextureRect());
        }
        const std::uint8_t flips[] = {static_cast<std::uint8_t>(sprite->isFlipX()),
                                      static_cast<std::uint8_t>(sprite->isFlipY()),
                                      static_cast<std::uint8_t>(sprite->isTextureRectRotated())};
        print.add(flips, sizeof flips);
    }
    if (const auto* label = dynamic_cast<const Label*>(&node)) {
        print.add(label->getString().data(), label->getString().size());
    }
    if (const auto* transition = dynamic_cast<const TransitionScene*>(&node)) {
        print.add(static_cast<float>(transition->getProgress()));
        // Both scenes are walked as full trees, the outgoing one first; a null scene adds nothing.
        for (const Scene* scene : {transition->getOutScene(), transition->getInScene()}) {
            if (scene) {
                addNode(print, *scene);
            }
        }
    }
    const std::vector<Node*>& children = node.getChildren();
    // The count keeps tree shapes apart: a chain of three nodes adds the counts 1, 1, 0, while a
    // parent with two leaves adds 2, 0, 0.
    print.add(static_cast<std::uint64_t>(children.size()));
    for (const Node* child : children) {
        addNode(print, *child);
    }
}

} // namespace

std::uint64_t hashNodeTree(const Node& root) {
    Fingerprint print;
    addNode(print, root);
    return print.value();
}

std::uint64_t hashRunningScene() {
    const Scene* scene = Director::instance().getRunningScene();
    return scene ? hashNodeTree(*scene) : 0;
}

std::string_view formatStateHash(std::uint64_t hash, char (&text)[17]) {
    // The 17 chars hold 16 digits and the terminator, so 0x1f is written as 000000000000001f. The
    // returned view leaves the terminator out and points into `text`, which must outlive it.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return {text, 16};
}

} // namespace engine
