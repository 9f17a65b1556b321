/*
 * Steps the director by chosen frame times and checks when per-frame updates and interval timers
 * fire. Nodes log their updates into a text shared through the fixture, so both order and number
 * can be read from one string. Scheduling belongs to a node: it waits while the node is paused or
 * outside the running scene, and ends with unscheduling, cleanup or removal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

/// A node that logs its updates into a shared text.
struct Updating : Node {
    std::string* log = nullptr;
    char name = '?';
    std::vector<float> dts;
    std::function<void(Updating*)> onUpdate;
    void update(float dt) override {
        dts.push_back(dt);
        if (log) {
            *log += name;
        }
        // The hook comes last, so a hook that removes the node leaves nothing in this method that
        // touches it afterwards.
        if (onUpdate) {
            onUpdate(this);
        }
    }
    static Updating* create(char name, std::string* log) {
        auto* node = createAutoreleased<Updating>(&Node::init);
        node->name = name;
        node->log = log;
        return node;
    }
};

struct Dies : Updating {
    // Static, so it can still be read once the object is gone.
    static inline bool destroyed = false;
    ~Dies() override { destroyed = true; }
};

class SchedulerTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        scene_ = runScene();
    }
    Updating* add(char name) {
        Updating* node = Updating::create(name, &log_);
        scene_->addChild(node);
        return node;
    }
    Scene* scene_ = nullptr;
    std::string log_;
};

TEST_F(SchedulerTest, UpdatesRunEveryFrameByPriorityThenOrderOfScheduling) {
    Updating* a = add('a');
    Updating* b = add('b');
    Updating* c = add('c');
    b->scheduleUpdate();
    // The lower priority puts c first although it was scheduled second. Then b comes before a,
    // because b was scheduled earlier, even though a joined the scene first.
    c->scheduleUpdateWithPriority(-1);
    a->scheduleUpdate();
    step(0.02, 2);
    EXPECT_EQ(log_, "cbacba");
    EXPECT_EQ(a->dts, (std::vector<float>{0.02f, 0.02f}));
    a->unscheduleUpdate();
    step(0.02);
    EXPECT_EQ(log_, "cbacbacb");
}

TEST_F(SchedulerTest, IntervalTimersKeepExactTime) {
    struct Case {
        const char* name;
        float interval;
        double frame;
        int frames;
        int expectedFires;
    };
    // The first case needs the time left over after each call to be carried on: 1.02 s hold ten
    // intervals of 0.1, but restarting from zero would fire every fourth frame, eight times in
    // all. The last case would owe 50 calls in one frame, so the cap decides.
    const Case cases[] = {
        {"slower than the frames", 0.1f, 0.03, 34, 10}, // 1.02 s
        {"every frame of 1/60", 1.0f / 60, 1.0 / 60, 60, 60},
        {"catches up after a long frame", 0.01f, 0.05, 2, 10},
        {"catch-up is capped", 0.001f, 0.05, 1, static_cast<int>(Scheduler::maxCatchUpPerTick)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        scene_->addChild(node);
        std::vector<float> dts;
        node->schedule([&](float dt) { dts.push_back(dt); }, c.interval, "tick");
        step(c.frame, c.frames);
        EXPECT_EQ(static_cast<int>(dts.size()), c.expectedFires);
        for (float dt : dts) {
            EXPECT_FLOAT_EQ(dt, c.interval); // each call stands for one interval
        }
        // Ends the timer, whose function refers to a list that goes away with this pass of the
        // loop.
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, OnceAndRepeatedTimersStopByThemselves) {
    Node* node = Node::create();
    scene_->addChild(node);
    std::string fired;
    node->scheduleOnce([&](float) { fired += 'o'; }, 0.25f, "once");
    // The 2 counts repeats after the first call, so it fires three times: at 0.05, 0.15 and 0.25.
    // At 0.25 the once timer, scheduled first, fires before it, which gives "rror".
    node->schedule([&](float) { fired += 'r'; }, 0.1f, 2, 0.05f, "thrice");
    step(0.05); // 0.05: the first of three after its delay
    step(0.1);  // 0.15
    step(0.1);  // 0.25: the once timer too
    step(0.1);  // 0.35: the repeated one is done
    step(1.0);
    EXPECT_EQ(fired, "rror");
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_FALSE(node->isScheduled("thrice"));
}

TEST_F(SchedulerTest, PausedTargetsWaitAndResumeWhereTheyWere) {
    Updating* node = add('n');
    int ticks = 0;
    node->scheduleUpdate();
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    step(0.05);
    node->pauseSchedulerAndActions();
    // These 0.5 seconds must not count towards the timer, which keeps the 0.05 it had gathered
    // before the pause.
    step(0.1, 5);
    EXPECT_EQ(log_, "n");
    EXPECT_EQ(ticks, 0);
    node->resumeSchedulerAndActions();
    step(0.05); // 0.1 of the timer's own time
    EXPECT_EQ(log_, "nn");
    EXPECT_EQ(ticks, 1);
    // A node outside the running scene is paused too, and resumes when it enters.
    RefPtr<Updating> outside = Updating::create('o', &log_);
    outside->scheduleUpdate();
    step(0.05);
    EXPECT_EQ(log_, "nnn");
    scene_->addChild(outside.get());
    step(0.05);
    EXPECT_EQ(log_, "nnnno");
}

TEST_F(SchedulerTest, CallBacksMayChangeTheSchedulingOfTheirOwnNode) {
    Updating* node = add('n');
    std::string fired;
    node->schedule(
        [&](float) {
            fired += 'a';
            // Drops the timer whose function is running, and the next line still uses that
            // function's captures, so it has to stay alive until it returns.
            node->unschedule("a");
            node->schedule([&](float) { fired += 'b'; }, 0, "b"); // starts with the next tick
        },
        0, "a");
    step(0.02, 3);
    // The first frame gives 'a'. An interval of 0 fires once a frame, so the two remaining frames
    // give 'b' each.
    EXPECT_EQ(fired, "abb");

    // An update that removes its own node: the node is destroyed once the call returns.
    auto* dying = createAutoreleased<Dies>(&Node::init);
    dying->onUpdate = [](Updating* self) {
        self->removeFromParent();
        EXPECT_FALSE(Dies::destroyed); // still alive during its own call
    };
    scene_->addChild(dying);
    dying->scheduleUpdate();
    step(0.02, 2);
    EXPECT_TRUE(Dies::destroyed);
}

TEST_F(SchedulerTest, CleanupStopsEverythingOfTheNodeAndItsChildren) {
    Updating* parent = add('p');
    Updating* child = Updating::create('c', &log_);
    parent->addChild(child);
    parent->scheduleUpdate();
    child->scheduleUpdate();
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    step(0.02);
    EXPECT_EQ(log_, "pc");
    // Both nodes stay in the scene, so the silence in the next frame comes from the cleanup and
    // not from leaving. It also reaches the child's timer.
    parent->cleanup();
    step(0.02);
    EXPECT_EQ(log_, "pc");
    EXPECT_EQ(ticks, 1);
}

} // namespace
