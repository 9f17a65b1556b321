/*
 * Checks the node tree in three stages: geometry and child order on free-standing nodes, lifecycle
 * calls inside a running scene, and what gets drawn. The drawing tests hand the director a
 * recording renderer, step one frame and then read the recorded quads, where the red channel
 * serves as a node's name and alpha shows its final opacity. Nodes therefore have to be in the
 * scene, and changed, before the step whose output is examined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using enginetest::FakeTexture;
using enginetest::RecordingRenderer;

namespace {

// Compares with a small tolerance because turns go through floating-point sines and cosines and
// seldom give exact values.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

TEST(NodeTest, BoundingBoxIsTheParentSpaceBoxOfTheTransformedContent) {
    struct Case {
        const char* name;
        Size size;
        Point anchor;
        Point position;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Rect expected;
    };
    // The turned box follows from the corners. About its centre, 40 by 20 becomes 20 by 40 around
    // (100, 100), so it starts at (90, 80). About the lower left corner a clockwise turn points
    // the width down and the height right, giving x 100 to 120 and y 60 to 100. Anchored right,
    // the scaled 20 by 60 box starts at (100 - 20, 100 - 30). An eighth turn widens 10 to 10 × √2
    // = 14.1421.
    const Case cases[] = {
        {"centred", {40, 20}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, false, {80, 90, 40, 20}},
        {"scaled about the anchor", {40, 20}, {0.5f, 0.5f}, {100, 100}, 2, 2, 0, false, {60, 80, 80, 40}},
        {"a quarter turn about the centre",
         {40, 20},
         {0.5f, 0.5f},
         {100, 100},
         1,
         1,
         90,
         false,
         {90, 80, 20, 40}},
        {"a quarter turn clockwise about the corner",
         {40, 20},
         {0, 0},
         {100, 100},
         1,
         1,
         90,
         false,
         {100, 60, 20, 40}},
        {"anchored right, scaled unevenly",
         {40, 20},
         {1, 0.5f},
         {100, 100},
         0.5f,
         3,
         0,
         false,
         {80, 70, 20, 60}},
        {"an eighth turn",
         {10, 10},
         {0.5f, 0.5f},
         {0, 0},
         1,
         1,
         45,
         false,
         {-7.0711f, -7.0711f, 14.1421f, 14.1421f}},
        {"placed by its corner", {40, 20}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, true, {10, 10, 40, 20}},
        {"mirrored by a negative scale", {40, 20}, {0, 0}, {100, 0}, -1, 1, 0, false, {60, 0, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node has no parent to hold it, so the RefPtr keeps it alive for the case.
        RefPtr<Node> node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        // With the anchor ignored, the position places the lower left corner. The half turn still
        // goes about the centre, which is why that case's box is the same as for an unturned node.
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectRect(node->boundingBox(), c.expected);
    }
}

TEST(NodeTest, WorldTransformChainsTheParents) {
    RefPtr<Node> root = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    parent->setPosition(100, 100);
    parent->setRotation(90);
    parent->setScale(2);
    child->setPosition(10, 0);
    // The child's origin (10, 0) is doubled to (20, 0), turned clockwise to (0, -20) and moved by
    // the parent's position to (100, 80).
    Point world = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(world.x, 100, 1e-3);
    EXPECT_NEAR(world.y, 80, 1e-3);
    Point back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The inverse undoes the steps in reverse order: (100, 60) less the position is (0, -40),
    // turned back it is (40, 0), and halved it is (20, 0).
    Point local = parent->convertToNodeSpace({100, 60});
    EXPECT_NEAR(local.x, 20, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
}

TEST(NodeTest, ChildrenAreOrderedByZThenArrivalAndFoundByTag) {
    RefPtr<Node> parent = Node::create();
    // Adds a child with the given tag and z and returns it, so that the order of these calls is
    // the order of arrival.
    auto named = [&](int tag, int z) {
        Node* n = Node::create();
        parent->addChild(n, z, tag);
        return n;
    };
    named(1, 5);
    Node* two = named(2, 0);
    named(3, -1);
    named(4, 0);
    auto tags = [&] {
        std::vector<int> t;
        for (Node* n : parent->getChildren()) {
            t.push_back(n->getTag());
        }
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<int>{3, 2, 4, 1}));
    // The z stays 0, yet the call counts as a new arrival, so tag 2 moves behind tag 4.
    parent->reorderChild(two, 0); // goes after its equals
    EXPECT_EQ(tags(), (std::vector<int>{3, 4, 2, 1}));
    // Setting z on the child itself must also re-sort the parent's list, here moving tag 2 past
    // the child at 5.
    two->setZOrder(10);
    EXPECT_EQ(tags(), (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(parent->getChildByTag(4)->getZOrder(), 0);
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
    parent->removeChildByTag(4);
    EXPECT_EQ(tags(), (std::vector<int>{3, 1, 2}));
    // A child is refused a second parent.
    RefPtr<Node> other = Node::create();
    // The call leaves both parents as they were: the child stays where it is and the other node
    // stays empty.
    other->addChild(two);
    EXPECT_EQ(two->getParent(), parent.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

/// A node that writes its lifecycle calls into a shared text.
struct Lifecycle : Node {
    std::string* log = nullptr;
    std::string name;
    // Each override logs before calling the base, which passes the call on to the children. That
    // is why a parent's entry comes before its child's in the text.
    void onEnter() override {
        *log += name + ".enter ";
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        *log += name + ".finish ";
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        *log += name + ".leave ";
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        *log += name + ".exit ";
        Node::onExit();
    }
    static Lifecycle* create(std::string name, std::string* log) {
        auto* node = createAutoreleased<Lifecycle>(&Node::init);
        node->name = std::move(name);
        // Has to be set before the node enters a running scene, since the lifecycle methods write
        // through the pointer without a check.
        node->log = log;
        return node;
    }
};

class NodeInSceneTest : public enginetest::DirectorTest {};

TEST_F(NodeInSceneTest, LifecycleCallsReachChildrenWhenTheyJoinOrLeaveTheRunningScene) {
    std::string log;
    Scene* scene = runScene();
    Lifecycle* parent = Lifecycle::create("p", &log);
    // Joined while the parent is still outside the scene, so nothing is logged yet. When the
    // parent enters, "enter" goes through the whole subtree before the first "finish"; leaving
    // works the same way with "leave" and "exit".
    parent->addChild(Lifecycle::create("c", &log));
    EXPECT_FALSE(parent->isRunning());
    scene->addChild(parent);
    EXPECT_EQ(log, "p.enter c.enter p.finish c.finish ");
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, "p.leave c.leave p.exit c.exit ");
}

class DrawTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // The director gets a pointer to the fixture's own renderer, which has to live as long as
        // frames are drawn with it.
        Director::instance().setRenderer(&renderer_);
        scene_ = runScene();
    }
    /// A 10 × 10 colour layer whose red channel names it.
    static LayerColor* square(std::uint8_t name, std::uint8_t opacity = 255) {
        return LayerColor::create(Color4B(name, 0, 0, opacity), 10, 10);
    }
    std::vector<int> drawnNames() {
        // Draws one frame. The recorded list then holds that frame's quads in drawing order, and
        // the name is read back from one corner's red value.
        step(0.01);
        std::vector<int> names;
        for (const auto& d : renderer_.drawn) {
            names.push_back(d.quad.bl.r);
        }
        return names;
    }
    RecordingRenderer renderer_;
    Scene* scene_ = nullptr;
};

TEST_F(DrawTest, ChildrenBelowZeroComeBeforeTheirParentAndHiddenNodesAreSkipped) {
    LayerColor* parent = square(1);
    scene_->addChild(parent);
    parent->addChild(square(2), 0);
    parent->addChild(square(3), -1);
    LayerColor* hidden = square(4);
    // This child is itself visible, so its absence from the result shows that hiding a node skips
    // its whole subtree.
    hidden->addChild(square(5));
    hidden->setVisible(false);
    parent->addChild(hidden, 1);
    parent->addChild(square(6), 0);
    EXPECT_EQ(drawnNames(), (std::vector<int>{3, 1, 2, 6}));
}

TEST_F(DrawTest, OpacityCascadesOnlyThroughMenusAndItems) {
    Texture2D* texture = FakeTexture::create(16, 16);
    auto sprite = [&](std::uint8_t name) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setColor({name, 0, 0});
        return s;
    };
    struct Drawn {
        int name;
        int opacity;
    };
    // A half-transparent menu whose item holds a sprite: the sprite shows at half opacity.
    Menu* menu = Menu::create({MenuItemSprite::create(sprite(1))});
    // The sprite's own 255 is scaled by 128 / 255, which gives the 128 expected below.
    menu->setOpacity(128);
    scene_->addChild(menu);
    // An invisible colour layer holding an opaque sprite: the sprite shows at full opacity.
    LayerColor* clear = square(9, 0);
    clear->addChild(sprite(2));
    scene_->addChild(clear);
    // A sprite's children keep their own opacity.
    Sprite* faded = sprite(3);
    faded->setOpacity(100);
    faded->addChild(sprite(4));
    scene_->addChild(faded);
    // The layer named 9 is missing from the expected list: at opacity 0 it adds no quad of its
    // own, but its child is still drawn.
    step(0.01);
    std::vector<std::pair<int, int>> drawn;
    for (const auto& d : renderer_.drawn) {
        drawn.push_back({d.quad.bl.r, d.quad.bl.a});
    }
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{1, 128}, {2, 255}, {3, 100}, {4, 255}}));
}

TEST_F(DrawTest, SpriteDrawsItsTextureRectTintedAtItsOpacity) {
    Texture2D* texture = FakeTexture::create(64, 32, 2, false); // 32 × 16 points
    // The rectangle is in points. At 2 pixels per point its x range of 8 to 24 covers pixels 16 to
    // 48 of the 64, hence the u values below.
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(8, 4, 16, 8));
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
    sprite->setPosition(100, 50);
    sprite->setColor({166, 166, 166});
    sprite->setOpacity(200);
    scene_->addChild(sprite);
    step(0.01);
    // Stops the test here if the count is wrong, because the next line refers to the first
    // element.
    ASSERT_EQ(renderer_.drawn.size(), 1u);
    const auto& d = renderer_.drawn[0];
    EXPECT_EQ(d.texture, texture);
    EXPECT_EQ(d.blend, BlendMode::Alpha); // straight alpha texture
    // A 16 by 8 sprite centred on (100, 50) reaches from (92, 46) to (108, 54).
    EXPECT_FLOAT_EQ(d.quad.bl.x, 92);
    EXPECT_FLOAT_EQ(d.quad.bl.y, 46);
    EXPECT_FLOAT_EQ(d.quad.tr.x, 108);
    EXPECT_FLOAT_EQ(d.quad.tr.y, 54);
    EXPECT_FLOAT_EQ(d.quad.bl.u, 16.0f / 64);
    EXPECT_FLOAT_EQ(d.quad.tr.u, 48.0f / 64);
    EXPECT_EQ(d.quad.tl.r, 166);
    EXPECT_EQ(d.quad.tl.a, 200);
    // Flipping swaps the texture coordinates of left and right and leaves the corners where they
    // are, so u changes while x stays 92.
    sprite->setFlipX(true);
    step(0.01);
    EXPECT_FLOAT_EQ(renderer_.drawn[0].quad.bl.u, 48.0f / 64);
    EXPECT_FLOAT_EQ(renderer_.drawn[0].quad.bl.x, 92);

    // A frame sets the content size to its untrimmed size; a sprite with no texture draws nothing.
    Texture2D* premultiplied = FakeTexture::create(64, 64);
    SpriteFrame* frame = SpriteFrame::create(premultiplied, Rect(0, 0, 10, 12), true, {1, 0}, {14, 16});
    sprite->setDisplayFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(14, 16));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    step(0.01);
    EXPECT_EQ(renderer_.drawn[0].blend, BlendMode::PremultipliedAlpha);
    scene_->addChild(Sprite::create());
    step(0.01);
    // Two sprites are in the scene now, and the single quad belongs to the one with a texture.
    EXPECT_EQ(renderer_.drawn.size(), 1u);
}

} // namespace
