/*
 * Builds small node trees, hashes them and compares the numbers: equal content must give equal
 * hashes, and a change to what a node shows or does must give another. Most tests make a fresh
 * tree for each hash, so no earlier change lingers. The rest covers values that need special care,
 * such as NaN and named sprite frames, and the hash of the running scene with its text form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "EngineTestSupport.h"
#include "engine/actions/MoveActions.h"
#include "engine/director/Transition.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/StateHash.h"

namespace {

class StateHashTest : public enginetest::DirectorTest {
protected:
    /// A small tree: a layer-like node holding a sprite and a plain child.
    static engine::Node* tree() {
        engine::Node* root = engine::Node::create();
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, 8, 8));
        sprite->setPosition(10, 20);
        // The arguments are z 3 and tag 7. The tag is how spriteOf finds the sprite again, and its
        // unchecked cast relies on tag 7 belonging to a sprite.
        root->addChild(sprite, 3, 7);
        root->addChild(engine::Node::create(), 1, 2);
        return root;
    }
    static engine::Sprite* spriteOf(engine::Node* root) { return static_cast<engine::Sprite*>(root->getChildByTag(7)); }
};

TEST_F(StateHashTest, EqualTreesHashEqualAndEveryVisibleChangeShows) {
    const std::uint64_t base = engine::hashNodeTree(*tree());
    // The second tree consists of new objects, so equality also shows that addresses play no part
    // in the hash.
    EXPECT_EQ(engine::hashNodeTree(*tree()), base);

    struct Change {
        const char* what;
        std::function<void(engine::Node*)> apply;
    };
    // Some entries are picked to be hard to notice: nextafter gives the closest float above 10,
    // and z 0 moves the sprite ahead of its sibling at 1.
    const Change changes[] = {
        {"position by a float's last bit", [](engine::Node* r) { spriteOf(r)->setPositionX(std::nextafter(10.0f, 11.0f)); }},
        {"rotation", [](engine::Node* r) { spriteOf(r)->setRotation(90); }},
        {"scale", [](engine::Node* r) { spriteOf(r)->setScaleY(2); }},
        {"opacity", [](engine::Node* r) { spriteOf(r)->setOpacity(128); }},
        {"colour", [](engine::Node* r) { spriteOf(r)->setColor({255, 0, 0}); }},
        {"visibility", [](engine::Node* r) { spriteOf(r)->setVisible(false); }},
        {"z-order", [](engine::Node* r) { r->reorderChild(spriteOf(r), 0); }},
        {"tag", [](engine::Node* r) { spriteOf(r)->setTag(8); }},
        {"sprite frame", [](engine::Node* r) { spriteOf(r)->setTextureRect(engine::Rect(8, 0, 8, 8)); }},
        {"flip", [](engine::Node* r) { spriteOf(r)->setFlipX(true); }},
        {"a running action", [](engine::Node* r) { spriteOf(r)->runAction(engine::MoveBy::create(1, {1, 0})); }},
        {"one more child", [](engine::Node* r) { spriteOf(r)->addChild(engine::Node::create()); }},
    };
    for (const Change& change : changes) {
        // A new tree for each entry keeps the changes apart, so a difference can come from this
        // change alone.
        engine::Node* root = tree();
        change.apply(root);
        EXPECT_NE(engine::hashNodeTree(*root), base) << change.what;
    }
}

// What an invalid operation gives differs between architectures (x86-64's NaN has its sign bit set,
// ARM's not): every NaN hashes alike, and a NaN still differs from any number.
TEST_F(StateHashTest, EveryNaNHashesAlike) {
    auto withRotation = [](float rotation) {
        engine::Node* root = tree();
        spriteOf(root)->setRotation(rotation);
        return engine::hashNodeTree(*root);
    };
    const float quiet = std::numeric_limits<float>::quiet_NaN();
    const std::uint64_t nan = withRotation(quiet);
    // Negating flips the sign bit, and nanf("1") asks for other payload bits, so three differing
    // bit patterns have to end in one hash.
    EXPECT_EQ(withRotation(-quiet), nan);
    EXPECT_EQ(withRotation(std::nanf("1")), nan);
    EXPECT_NE(withRotation(0), nan);
}

TEST_F(StateHashTest, RunningSceneAndTextForm) {
    // Without a running scene the hash is 0.
    EXPECT_EQ(engine::hashRunningScene(), 0u);
    engine::Scene* scene = runScene();
    scene->addChild(tree());
    step(1.0 / 60);
    EXPECT_EQ(engine::hashRunningScene(), engine::hashNodeTree(*scene));
    // Sixteen hex digits and the closing zero byte. Leading zeros are written out, so the text has
    // the same length for small values too.
    char text[17];
    EXPECT_EQ(engine::formatStateHash(0x00ab00000000cd01ull, text), "00ab00000000cd01");
}

} // namespace

namespace {

// A sprite's frame counts by its name in the cache, so packing a sheet anew (the same frame at
// another place of the texture) leaves the hash alone; another frame changes it.
TEST_F(StateHashTest, CachedFramesCountByName) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    auto spriteOfFrame = [&](const char* name, engine::Rect rect) {
        // No texture is needed, as the sprite is hashed and not drawn.
        cache.addSpriteFrame(engine::SpriteFrame::create(nullptr, rect), name);
        return engine::hashNodeTree(*engine::Sprite::createWithSpriteFrameName(name));
    };
    const std::uint64_t packed = spriteOfFrame("agent.png", engine::Rect(0, 0, 8, 8));
    EXPECT_EQ(spriteOfFrame("agent.png", engine::Rect(40, 16, 8, 8)), packed);
    // Uses the same rectangle as the first frame, so the name is the sole difference.
    EXPECT_NE(spriteOfFrame("guard.png", engine::Rect(0, 0, 8, 8)), packed);
    // The cache is a shared instance, so it is emptied to keep these frames out of other tests.
    cache.removeSpriteFrames();
}

} // namespace
