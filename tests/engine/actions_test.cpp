#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/IntervalAction.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/Speed.h"

using namespace engine;

namespace {

class ActionsTest : public enginetest::DirectorTest {
protected:
    Node* addNode() {
        Node* node = Node::create();
        scene_->addChild(node);
        return node;
    }
    void SetUp() override {
        DirectorTest::SetUp();
        scene_ = runScene();
    }
    Scene* scene_ = nullptr;
};

TEST_F(ActionsTest, SequenceMovesThenTurns) {
    Node* node = addNode();
    node->runAction(Sequence::create({MoveBy::create(1, {10, 0}), RotateBy::create(1, 90)}));
    step(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    step(1.0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 45);
    step(1.0);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

} // namespace
