/*
 * Runs actions on nodes in a live scene and checks where the nodes are, when call-backs fire and
 * what is still running. Time moves only through `step`, which drives the director, so each test
 * starts an action, steps a chosen time and compares the node with values worked out by hand. A
 * recurring rule is that time left over when one part ends carries into the next, so the slicing
 * of frames must not change the result. The other tests cover extreme rates, lifetimes when
 * call-backs remove nodes, tags, and pausing outside the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Ease.h"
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

// Counts its living instances, so a test can tell that a node was really destroyed and not just
// taken out of the scene. The count is shared by the whole process, so each test using it has to
// bring it back to zero.
struct Tracked : Node {
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    static Tracked* create() { return createAutoreleased<Tracked>(&Node::init); }
};

struct State {
    float x, y, rotation, scaleX, scaleY;
    int opacity;
};

State stateOf(const Node* node) {
    return {node->getPositionX(), node->getPositionY(), node->getRotation(),
            node->getScaleX(),    node->getScaleY(),    node->getOpacity()};
}

// Opacity is a whole number and may be rounded either way at a midpoint, hence the tolerance of a
// full level; the label is attached to each failure reported from here.
void expectState(const State& actual, const State& expected, const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-3);
    EXPECT_NEAR(actual.scaleX, expected.scaleX, 1e-4);
    EXPECT_NEAR(actual.scaleY, expected.scaleY, 1e-4);
    EXPECT_NEAR(actual.opacity, expected.opacity, 1);
}

/// Uneven frame times, as floats, and their running total as the engine adds them.
std::vector<float> unevenFrames(std::size_t count, unsigned seed, float low = 0.004f, float high = 0.045f) {
    // The seed is fixed, so a failure comes back on the next run. The standard does not fix the
    // distribution's algorithm, though, so another standard library may give other frame times.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> dt(low, high);
    std::vector<float> frames(count);
    for (float& frame : frames) {
        frame = dt(random);
    }
    return frames;
}

class ActionsTest : public enginetest::DirectorTest {
protected:
    // The base class empties the engine first; a scene started before that would be lost with the
    // rest.
    void SetUp() override {
        DirectorTest::SetUp();
        scene_ = runScene();
    }
    Node* addNode() {
        Node* node = Node::create();
        scene_->addChild(node);
        return node;
    }
    /// Runs frames of the given times; returns the time at the end of each.
    std::vector<double> runFrames(const std::vector<float>& frames,
                                  const std::function<void()>& afterEach = {}) {
        std::vector<double> ends;
        double now = 0;
        for (float dt : frames) {
            step(dt);
            now += dt;
            ends.push_back(now);
            if (afterEach) {
                afterEach();
            }
        }
        return ends;
    }

    Scene* scene_ = nullptr;
};

TEST_F(ActionsTest, StateAfterManySlicesEqualsTheStateAfterOneStep) {
    // `make` is a factory because every case needs two separate actions, one for each node.
    struct Case {
        const char* name;
        std::function<Action*()> make;
        double at;
        State expected;
    };
    // The expected states follow from the leftover time. At 0.85 s the three-part sequence is 0.15
    // s into its last 0.3 s, halfway from (30, 0) to (0, 60), which is (15, 30). The repeat at
    // 0.73 s has done three 0.2 s cycles and is 0.13 s into the fourth, whose move is over: 4 × 10
    // = 40. Half speed turns 1.3 s into 0.65 s, or 3.25 cycles of 36 degrees, 117.
    const Case cases[] = {
        {"move by",
         [] {
             return MoveBy::create(1, {100, 50});
         },
         0.37,
         {37, 18.5f, 0, 1, 1, 255}},
        {"sequence into its third action",
         [] {
             return Sequence::create(
                 {MoveBy::create(0.3f, {30, 0}), RotateBy::create(0.4f, 90), MoveTo::create(0.3f, {0, 60})});
         },
         0.85,
         {15, 30, 90, 1, 1, 255}},
        {"sequence in its second action",
         [] {
             return Sequence::create({MoveBy::create(0.3f, {30, 0}), RotateBy::create(0.4f, 90)});
         },
         0.55,
         {30, 0, 56.25f, 1, 1, 255}},
        {"spawn after its shorter action",
         [] {
             return Spawn::create({MoveBy::create(1, {100, 0}), ScaleTo::create(0.5f, 2)});
         },
         0.75,
         {75, 0, 0, 2, 2, 255}},
        {"repeat carries time into the next cycle",
         [] {
             return Repeat::create(Sequence::create({MoveBy::create(0.1f, {10, 0}), DelayTime::create(0.1f)}),
                                   5);
         },
         0.73,
         {40, 0, 0, 1, 1, 255}},
        {"speed around repeat forever",
         [] { return Speed::create(RepeatForever::create(RotateBy::create(0.2f, 36)), 0.5f); },
         1.3,
         {0, 0, 117, 1, 1, 255}},
        {"sine ease in",
         [] {
             return EaseSineIn::create(MoveBy::create(1, {100, 0}));
         },
         0.5,
         {static_cast<float>(100 * (1 - std::cos(std::numbers::pi / 4))), 0, 0, 1, 1, 255}},
        {"fade to", [] { return FadeTo::create(1, 55); }, 0.5, {0, 0, 0, 1, 1, 155}},
        {"rotate to the short way", [] { return RotateTo::create(1, 270); }, 0.5, {0, 0, 315, 1, 1, 255}},
        {"past the end",
         [] {
             return MoveBy::create(0.2f, {10, 10});
         },
         3.0,
         {10, 10, 0, 1, 1, 255}},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        // One node steps once; another, started afterwards, in random frames adding up to the same time.
        Node* whole = addNode();
        whole->runAction(c.make());
        step(c.at);
        expectState(stateOf(whole), c.expected, std::string(c.name) + ", one step");
        whole->removeFromParent();

        Node* sliced = addNode();
        sliced->runAction(c.make());
        double left = c.at;
        // 400 frames of 0.0155 s on average make about 6 s, well over the longest case of 3 s, so
        // the loop is meant to end at the break.
        for (float dt : unevenFrames(400, seed++, 0.001f, 0.03f)) {
            // Stops before the frame that would reach or pass the target, so that the last step
            // can take exactly what is left.
            if (left <= dt) {
                break;
            }
            step(dt);
            left -= dt;
        }
        step(left);
        expectState(stateOf(sliced), c.expected, std::string(c.name) + ", sliced");
        sliced->removeFromParent();
    }
}

TEST_F(ActionsTest, RepeatedBeatOfDelaysAndCallBacksStaysOnTheBeat) {
    // Two beats per 0.2 s cycle, 0.05 s and 0.15 s in; the same delay object stands at both ends.
    std::vector<double> fired;
    std::vector<char> feet;
    double now = 0;
    // The call-backs hold references to the locals of this test and read `now` when they fire, so
    // `now` has to be set before each step.
    auto beat = [&](char foot) {
        return CallFunc::create([&fired, &feet, &now, foot] {
            fired.push_back(now);
            feet.push_back(foot);
        });
    };
    DelayTime* edge = DelayTime::create(0.05f);
    Node* node = addNode();
    node->runAction(
        Repeat::create(Sequence::create({edge, beat('L'), DelayTime::create(0.1f), beat('R'), edge}), 100));

    std::vector<float> frames = unevenFrames(1400, 7);
    double previousEnd = 0;
    std::vector<std::pair<double, double>> frameSpans;
    for (float dt : frames) {
        now = previousEnd + dt; // the time at the end of the frame being stepped
        step(dt);
        frameSpans.push_back({previousEnd, now});
        previousEnd = now;
    }
    // The 100 cycles last 20 s, so the frames must add up to more than that for the last beats to
    // fire. The count is asserted too because the loop below relies on it.
    ASSERT_GT(previousEnd, 20.5);
    ASSERT_EQ(fired.size(), 200u);
    for (std::size_t k = 0; k < fired.size(); ++k) {
        // Two beats share a cycle, so the integer division gives the cycle and the remainder the
        // foot. For k = 5 that is 0.2 × 2 + 0.15 = 0.55 s.
        double beatTime = 0.2 * static_cast<double>(k / 2) + (k % 2 == 0 ? 0.05 : 0.15);
        // It fires in the frame whose span holds the beat.
        EXPECT_GE(fired[k], beatTime - 1e-6) << "beat " << k;
        // The longest frame `unevenFrames` makes by default; a beat can be noticed at most that
        // much after it is due.
        double dtMax = 0.045;
        EXPECT_LT(fired[k] - beatTime, dtMax + 1e-6) << "beat " << k;
        // Comparing doubles for equality works here because each fired time is a copy of the very
        // `now` stored as a span's end.
        auto span = std::find_if(frameSpans.begin(), frameSpans.end(),
                                 [&](const auto& s) { return s.second == fired[k]; });
        ASSERT_NE(span, frameSpans.end());
        EXPECT_LT(span->first, beatTime + 1e-6) << "beat " << k << " fired a frame late";
        EXPECT_EQ(feet[k], k % 2 == 0 ? 'L' : 'R');
    }
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpeedScalesTheTimeOfItsAction) {
    struct Case {
        float rate;
        double firstBeats[3]; // left, right, next left
    };
    // A beat comes at its own time divided by the rate: at 0.2 the first, due at 0.05 s, comes at
    // 0.25 s. The third beat belongs to the second cycle, 0.2 + 0.05 = 0.25 s at rate 1.
    const Case cases[] = {{1, {0.05, 0.15, 0.25}}, {0.2f, {0.25, 0.75, 1.25}}, {2, {0.025, 0.075, 0.125}}};
    const double frame = 1.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        std::vector<double> fired;
        double now = 0;
        DelayTime* edge = DelayTime::create(0.05f);
        auto record = CallFunc::create([&] { fired.push_back(now); });
        auto record2 = CallFunc::create([&] { fired.push_back(now); });
        Node* node = addNode();
        node->runAction(Speed::create(
            RepeatForever::create(Sequence::create({edge, record, DelayTime::create(0.1f), record2, edge})),
            c.rate));
        // 90 frames are 1.5 s, enough for the latest beat looked at, 1.25 s at the slowest rate.
        for (int i = 0; i < 90; ++i) {
            now += static_cast<float>(frame);
            step(frame);
        }
        ASSERT_GE(fired.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            // Each beat has to fall in the first frame that ends at or after its time, so it is
            // never early and less than one frame late.
            EXPECT_GE(fired[k], c.firstBeats[k] - 1e-6) << k;
            EXPECT_LT(fired[k], c.firstBeats[k] + frame) << k;
        }
        // The action never ends by itself and its call-backs refer to `fired` and `now`, which die
        // with this pass of the loop, so the node has to go first.
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, SpeedZeroFreezesAndANewRateAppliesFromTheNextStep) {
    int calls = 0;
    Node* node = addNode();
    auto* speed = Speed::create(RepeatForever::create(Sequence::create(
                                    {RotateBy::create(0.2f, 90), CallFunc::create([&] { ++calls; })})),
                                0);
    node->runAction(speed);
    // Ten seconds at rate zero: neither the turn nor the call-back at its end may come any nearer.
    step(1.0 / 60, 600);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    speed->setSpeed(0.5f);
    // 0.2 s at half speed is 0.1 s of the action, half of the 90 degree turn. The next 0.05 s at
    // double speed adds another 0.1 s, which completes the turn and reaches the call-back. The
    // time spent under the old rate is not scaled again.
    step(0.2);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    speed->setSpeed(2);
    step(0.05);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
    EXPECT_EQ(calls, 1);
}

// A rate from a sensor gone mad must not hold up the frame: non-numbers and infinities freeze the
// action, a finite rate however large runs a bounded number of whole cycles per step.
TEST_F(ActionsTest, ARepeatAtAnyRateFinishesItsStep) {
    struct Case {
        float rate;
        bool runs;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{1e30f, true}, Case{std::numeric_limits<float>::max(), true}, Case{inf, false},
                         Case{-inf, false}, Case{std::nanf(""), false}}) {
        SCOPED_TRACE(c.rate);
        int calls = 0;
        Node* node = addNode();
        auto* speed = Speed::create(RepeatForever::create(Sequence::create(
                                        {RotateBy::create(0.2f, 90), CallFunc::create([&] { ++calls; })})),
                                    1);
        node->runAction(speed);
        // The rate is set on an action already running at 1, so it is the setter that has to turn
        // the unusable values into zero, as the check of `getSpeed` below shows.
        speed->setSpeed(c.rate);
        step(1.0 / 60, 3);
        EXPECT_TRUE(std::isfinite(node->getRotation()));
        if (c.runs) {
            EXPECT_GE(calls, 1);
            // The limit counts per step and three steps were run. Without such a limit, a rate of
            // 1e30 would ask for more cycles than a frame could ever finish.
            EXPECT_LE(calls, 3 * static_cast<int>(RepeatForever::kMaxCyclesPerStep));
        } else {
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(speed->getSpeed(), 0);
        }
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, RotateToTurnsTheShortWayAndEndsOnTheAngle) {
    struct Case {
        float from, to, midway; // midway modulo 360
    };
    // Angles that differ by whole turns count as the same direction: 630 is 270, so that case does
    // not move at midway. From -90 to 180 the short way is a quarter turn back, passing -135,
    // which is 225.
    const Case cases[] = {
        {0, 90, 45},     {10, 350, 0},    {350, 10, 0},
        {630, 270, 270}, {-90, 180, 225}, {270, 90, 0} /* half turn: clockwise */,
        {0, 360, 0},     {45, -45, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Node* node = addNode();
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1, c.to));
        step(0.5);
        // The first remainder can be negative, so a turn is added and the remainder taken again,
        // which brings the angle into 0 to 360.
        double midway = std::fmod(std::fmod(node->getRotation(), 360.0) + 360.0, 360.0);
        // Measures the distance around the circle, so that 359.9999 counts as close to 0 and not
        // as almost a full turn away.
        EXPECT_NEAR(std::min(std::abs(midway - c.midway), 360 - std::abs(midway - c.midway)), 0, 1e-3);
        step(0.5);
        // The end is compared without the modulo: the node must hold the very number asked for,
        // such as 360 or -45, not an equal direction.
        EXPECT_FLOAT_EQ(node->getRotation(), c.to);
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, ContainersLastAsLongAsTheirParts) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        double duration;
    };
    // The nested case adds the longer branch of the spawn, 0.4 s, to two rounds of 0.25 s, giving
    // 0.9 s. Some call-backs hold an empty function and are run below as well, so `CallFunc` has
    // to cope with having nothing to call.
    const Case cases[] = {
        {"sequence sums",
         [] {
             return Sequence::create(
                 {DelayTime::create(0.3f), MoveBy::create(0.2f, {}), CallFunc::create({})});
         },
         0.5},
        {"spawn takes the longest",
         [] {
             return Spawn::create({DelayTime::create(0.3f), MoveBy::create(0.7f, {})});
         },
         0.7},
        {"repeat multiplies",
         [] {
             return Repeat::create(Sequence::create({DelayTime::create(0.1f), DelayTime::create(0.1f)}), 3);
         },
         0.6},
        {"nested",
         [] {
             return Sequence::create({Spawn::create({DelayTime::create(0.2f), DelayTime::create(0.4f)}),
                                      Repeat::create(DelayTime::create(0.25f), 2)});
         },
         0.9},
        {"ease keeps the length", [] { return EaseBounceOut::create(MoveTo::create(1.5f, {})); }, 1.5},
        {"call-backs take no time",
         [] {
             return Sequence::create({CallFunc::create({}), CallFunc::create({})});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FiniteTimeAction* action = c.make();
        EXPECT_NEAR(action->getDuration(), c.duration, 1e-6);
        // It runs exactly that long.
        Node* node = addNode();
        node->runAction(action);
        // An action without length has no moment before its end to look at, and the step would be
        // negative.
        if (c.duration > 0) {
            step(c.duration - 0.01);
            EXPECT_EQ(node->numberOfRunningActions(), 1u);
        }
        // Crosses the end by 0.01 s, so the action must be running shortly before its length is up
        // and gone shortly after.
        step(0.02);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, InstantActionsFireOnceEachInOrderWithinOneStep) {
    std::string order;
    Node* node = addNode();
    // The zero-length delay must not cost a frame, so 'a' and 'b' both fire in the first step. A
    // '?' in the order would mean that `CallFuncN` passed some other node.
    node->runAction(Sequence::create({CallFunc::create([&] { order += 'a'; }), DelayTime::create(0),
                                      CallFuncN::create([&](Node* n) { order += n == node ? 'b' : '?'; }),
                                      DelayTime::create(0.1f), CallFunc::create([&] { order += 'c'; })}));
    step(0.05);
    EXPECT_EQ(order, "ab");
    // Far longer than the time left, yet 'c' may fire just once and the earlier letters must not
    // come again.
    step(1.0);
    EXPECT_EQ(order, "abc");
}

TEST_F(ActionsTest, CallBacksMayStopOrRemoveTheirOwnNode) {
    struct Case {
        const char* name;
        std::function<void(Node*)> callback;
        bool nodeSurvives;
        float x; // where the node ends up when it survives
    };
    // The first move leaves x at 10; the second move of the sequence would make it 20, so 10 shows
    // that the rest was dropped. In the last case the new move gets three frames of 0.05 s, adding
    // 15 for a total of 25, and nothing from the frame in which it was started.
    const Case cases[] = {
        {"stops all its actions", [](Node* n) { n->stopAllActions(); }, true, 10},
        {"removes itself with clean-up", [](Node* n) { n->removeFromParentAndCleanup(true); }, false, 0},
        {"stops and runs a new move, which starts with the next frame",
         [](Node* n) {
             n->stopAllActions();
             n->runAction(MoveBy::create(1, {100, 0}));
         },
         true, 10 + 100 * 0.05f * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tracked* node = Tracked::create();
        scene_->addChild(node);
        // Turns are started both before and after the sequence, so the call-back changes the
        // node's list of actions while it has neighbours on either side.
        node->runAction(RotateBy::create(10, 360));
        node->runAction(Sequence::create(
            {MoveBy::create(0.1f, {10, 0}), CallFuncN::create(c.callback), MoveBy::create(0.1f, {10, 0})}));
        node->runAction(RotateBy::create(10, 360));
        ASSERT_EQ(Tracked::alive, 1);
        step(0.05, 2); // reaches the call-back at the end of the second frame
        // A node that removed itself is already destroyed here, so it may not be asked for its
        // rotation.
        float rotation = c.nodeSurvives ? node->getRotation() : 0;
        step(0.05, 3);
        EXPECT_EQ(Tracked::alive, c.nodeSurvives ? 1 : 0);
        if (c.nodeSurvives) {
            EXPECT_NEAR(node->getPositionX(), c.x, 1e-3);
            EXPECT_FLOAT_EQ(node->getRotation(), rotation); // the turns were stopped too
            // Brings the count back to zero for the next case.
            node->removeFromParent();
        }
        EXPECT_EQ(Tracked::alive, 0);
    }
}

TEST_F(ActionsTest, CallBackMayRemoveANodeWhoseActionsAreStillToStep) {
    Tracked* later = Tracked::create();
    Node* first = addNode();
    scene_->addChild(later);
    later->runAction(MoveBy::create(1, {100, 0}));
    // The lambda holds a plain pointer, which keeps nothing alive: once the scene lets go of
    // `later` it is destroyed, and from then on only the instance count may be checked.
    first->runAction(CallFunc::create([later] { later->removeFromParent(); }));
    step(0.1);
    EXPECT_EQ(Tracked::alive, 0);
    // A further frame, to show that stepping goes on without the destroyed node's actions.
    step(0.1);
}

TEST_F(ActionsTest, TaggedActionsAreFoundAndStopped) {
    Node* node = addNode();
    Action* walk = MoveBy::create(1, {10, 0});
    walk->setTag(2);
    Action* sound = RepeatForever::create(DelayTime::create(0.2f));
    sound->setTag(4);
    node->runAction(walk);
    node->runAction(sound);
    EXPECT_EQ(node->getActionByTag(2), walk);
    EXPECT_EQ(node->getActionByTag(4), sound);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    // Stopped before any frame has passed, so x must still be 0 after the next step, while the
    // other action goes on.
    node->stopActionByTag(2);
    EXPECT_EQ(node->getActionByTag(2), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    step(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    node->stopAction(sound);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsRunOnlyWhileTheNodeIsInTheRunningScene) {
    // The reference keeps the node alive between its spells in the scene, when no parent holds it.
    RefPtr<Node> keep = Node::create();
    Node* node = keep.get();
    node->runAction(MoveBy::create(1, {100, 0}));
    step(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0); // not in the scene yet
    scene_->addChild(node);
    // The 0.5 s spent outside the scene does not count: the move begins here, and a quarter of 100
    // is 25.
    step(0.25);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    node->removeFromParentAndCleanup(false); // paused, kept
    step(0.25);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    scene_->addChild(node);
    step(0.25);
    // It goes on from 25, where it was paused; had it kept time while away, it would be at 75.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    node->removeFromParentAndCleanup(true); // stopped
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, FadesAndEasesReachTheirEnds) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        int opacityBefore;
        int opacityMidway;
        int opacityAfter;
    };
    // Fading in and out ignore the opacity the node had: from 255 the fade in still passes 127,
    // and from 40 the fade out does too. Only `FadeTo` starts from the present value, here (64 +
    // 128) / 2 = 96.
    const Case cases[] = {
        {"fade in starts transparent", [] { return FadeIn::create(1); }, 255, 127, 255},
        {"fade out starts opaque", [] { return FadeOut::create(1); }, 40, 127, 0},
        {"fade to starts where it is", [] { return FadeTo::create(1, 128); }, 64, 96, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->setOpacity(static_cast<std::uint8_t>(c.opacityBefore));
        node->runAction(c.make());
        step(0.5);
        EXPECT_NEAR(node->getOpacity(), c.opacityMidway, 1);
        step(0.5);
        EXPECT_EQ(node->getOpacity(), c.opacityAfter);
        node->removeFromParent();
    }
    // Bounce-out touches the end at the first bounce, dips back, and ends on it.
    Node* ball = addNode();
    // The usual bounce-out curve first touches its end at 1/2.75 of the time, so a length of 2.75
    // s puts that at exactly 1 s. 1.5 s is the lowest point of the following dip, at three
    // quarters of the way.
    ball->runAction(EaseBounceOut::create(MoveTo::create(2.75f, {0, -100})));
    step(1.0);
    EXPECT_NEAR(ball->getPositionY(), -100, 1e-2);
    step(0.5);
    EXPECT_GT(ball->getPositionY(), -100);
    step(1.25);
    EXPECT_FLOAT_EQ(ball->getPositionY(), -100);
}

} // namespace
