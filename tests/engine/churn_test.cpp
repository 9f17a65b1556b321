/*
 * Stresses the scene tree by letting running actions change it from inside their own call-backs.
 * Each spawned node repeats a short sequence whose call-back picks one of eight changes at random:
 * removing, restarting, reordering, scheduling or spawning nodes. The test steps 600 frames, tops
 * the tree up when it runs low, and checks after each frame that the children still belong to the
 * running scene. A count of living nodes shows at the end that nothing leaked.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/IntervalAction.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Speed.h"

using namespace engine;

namespace {

struct Counted : Node {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    static Counted* create() { return createAutoreleased<Counted>(&Node::init); }
};

class ChurnTest : public enginetest::DirectorTest {};

// Call-backs and updates that tear down and rebuild the tree while the managers step it: the run
// must stay consistent (the sanitizers catch any use of a dead node, action or timer).
TEST_F(ChurnTest, CallBacksThatRebuildTheTreeWhileItStepsLeaveItConsistent) {
    Scene* scene = runScene();
    // A fixed seed gives the same run of numbers each time, so a failure can be repeated.
    std::mt19937 random(42);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Declared ahead of its body because spawnNode and act call each other; it must be assigned
    // before the first spawn, since calling an empty std::function throws.
    std::function<void(Node*)> act;
    auto anyChild = [&]() -> Node* {
        const auto& children = scene->getChildren();
        return children.empty() ? nullptr
                                : children[static_cast<std::size_t>(pick(static_cast<int>(children.size())))];
    };
    auto spawnNode = [&] {
        Node* node = Counted::create();
        scene->addChild(node, pick(5));
        act(node);
    };
    act = [&](Node* node) {
        auto chaos = CallFuncN::create([&](Node* self) {
            switch (pick(8)) {
            case 0:
                self->removeFromParentAndCleanup(true);
                break;
            case 1:
                self->stopAllActions();
                act(self);
                break;
            case 2:
                if (Node* other = anyChild()) {
                    other->removeFromParent();
                }
                break;
            case 3:
                spawnNode();
                break;
            case 4:
                self->scheduleOnce([&, self](float) { self->removeFromParent(); }, 0.05f, "leave");
                break;
            case 5:
                if (Node* other = anyChild()) {
                    other->stopAllActions();
                    scene->reorderChild(other, pick(5));
                }
                break;
            case 6: {
                // Removal may drop the last reference to the node, which addChild still needs on
                // the next line.
                RefPtr<Node> keep(self);
                self->removeFromParentAndCleanup(false);
                scene->addChild(self);
                break;
            }
            default:
                act(self);
                break;
            }
        });
        // One round lasts 0.01 to 0.07 s: a move of 0.01 to 0.05 and a delay of 0 to 0.02. The
        // shortest is less than a frame of 1/60 s.
        auto* loop = RepeatForever::create(
            Sequence::create({MoveBy::create(0.01f * static_cast<float>(1 + pick(5)), {1, 0}), chaos,
                              DelayTime::create(0.01f * static_cast<float>(pick(3)))}));
        node->runAction(pick(2) == 0 ? static_cast<Action*>(loop) : Speed::create(loop, 0.5f + pick(3)));
    };
    for (int i = 0; i < 100; ++i) {
        spawnNode();
    }
    for (int frame = 0; frame < 600; ++frame) {
        step(1.0 / 60);
        if (scene->getChildrenCount() < 20) {
            for (int i = 0; i < 20; ++i) {
                spawnNode();
            }
        }
        for (Node* child : scene->getChildren()) {
            ASSERT_EQ(child->getParent(), scene);
            ASSERT_TRUE(child->isRunning());
        }
    }
    // Only spawnNode adds children, so a node that was removed but is still held somewhere would
    // make the count larger than the number of children.
    EXPECT_EQ(Counted::alive, static_cast<int>(scene->getChildrenCount()));
    reset();
    EXPECT_EQ(Counted::alive, 0);
}

} // namespace
